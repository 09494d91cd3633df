/*
 * Draws the upgrade cards, badge and weapon icon from stored levels, gold and chapter, and turns
 * clicks into upgrades. Awake binds the buttons, then start subscribes to the gold balance and
 * fills everything once. A gold click pays first and an ad click waits for its result; both paths
 * end in AfterUpgrade, which redraws the prices. UpdatePrice also stores the prices that the click
 * handlers charge, so it has to run before a click. Update watches an opened shop for its end.
 */
#include "src/app/home_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "src/app/game_application.h"
#include "src/app/popup_tips_panel.h"
#include "src/archive/currency_manager.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/config/game_setting.h"
#include "src/config/string_template.h"
#include "src/platform/ads_manager.h"
#include "src/platform/sample_sound_2d.h"
#include "src/shooting/sk_tools.h"
#include "src/timers/timer_manager.h"
#include "src/ui/panel_manager.h"
#include "src/ui/ugui_atlas.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(HomePanel)

namespace {

constexpr const char* kWeaponLevel = "WeaponLevel";
constexpr const char* kCharacterLevel = "CharacterLevel";

// The integer part of base^power x scale, to the nearest ten (5 rounds up). Held below
// the int range so a runaway stored level never wraps to a cheap price.
int TenPrice(int level, double power, double scale) {
    // Weapon level 1 gives 2^1.3 x 40 = 98.49, floored to 98; (98 + 5) / 10 floors to 10, so the
    // price is 100. A negative level costs the same as level 0.
    const double raw = std::floor(std::pow(std::max(level, 0) + 1.0, power) * scale);
    const double tens = std::floor((raw + 5.0) / 10.0) * 10.0;
    // The limit comes before the cast, because converting a double beyond the int range is
    // undefined.
    return static_cast<int>(std::min(tens, 2.0e9));
}

// A key without a row comes back as the text itself, so the screen shows the key instead of a
// blank.
std::string Text(const std::string& key) {
    const auto row = StringTemplate::Tem(key);
    return row ? row->text : key;
}

// Replaces the first "{0}" alone: "Level {0}" with 3 becomes "Level 3". A text without the mark
// comes back unchanged.
std::string Fill(const std::string& key, int value) {
    std::string t = Text(key);
    const size_t at = t.find("{0}");
    if (at != std::string::npos) t.replace(at, 3, std::to_string(value));
    return t;
}

int Gold() {
    return CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count;
}

// Switches the button's whole object, and skips a reference that was left unset.
void Show(const engine::Ref<engine::Button>& b, bool on) {
    if (b) b->gameObject()->SetActive(on);
}

}  // namespace

int HomePanel::WeaponUpPrice(int level) {
    return TenPrice(level, 1.3, 40.0);
}

int HomePanel::CharacterUpPrice(int level) {
    return TenPrice(level, 1.4, 50.0);
}

void HomePanel::SuperOnAwake() {
    b_CloseOnBack = false;  // the home screen is the bottom of the stack
    if (btn_shop) btn_shop->onClick.AddFor(this, [this] { OnClickShop(); });
    if (btn_WeaponUp) btn_WeaponUp->onClick.AddFor(this, [this] { OnClickUpWeaponLevel(); });
    if (btn_Ads_WeaponUp)
        btn_Ads_WeaponUp->onClick.AddFor(this, [this] { OnClickAdsUpWeaponLevel(); });
    if (btn_CharacterUp)
        btn_CharacterUp->onClick.AddFor(this, [this] { OnClickUpCharacterLevel(); });
    if (btn_Ads_CharacterUp)
        btn_Ads_CharacterUp->onClick.AddFor(this, [this] { OnClickAdsUpCharacterLevel(); });
    if (btn_task) btn_task->onClick.AddFor(this, [this] { OnClickTask(); });
    if (btn_dev) {
        btn_dev->gameObject()->SetActive(engine::Application::developerMode());
        btn_dev->onClick.AddFor(this, [this] { OnClickDev(); });
    }
}

void HomePanel::SuperOnStart() {
    const int chapter = GameArchives::ChapterIndex();
    if (tx_level) tx_level->SetText(Fill("@1004", chapter));
    // Registered with this panel as the owner, which is how OnDestroy finds it again.
    CurrencyManager::GetCurrency(CurrencyType::Gold)
        .ED_OnBalanceChanged.AddFor(this, [this](int gold) { UpdatePrice(gold); });
    // Tells OnDestroy there is a listener to remove; a panel destroyed before its start has none.
    listening_ = true;
    // Nothing in this class switches the two cards back on, so later chapters rely on the active
    // state they were built with.
    if (chapter <= 1) {
        if (go_WeaponUp) go_WeaponUp->SetActive(false);
        if (go_CharacterUp) go_CharacterUp->SetActive(false);
    }
    UpdateWeaponIcon();
    UpdatePrice();
    UpdateNewWeapon();
    UpdateGuide();
    // Instance() would create an application where none is running, so HasInstance is asked first.
    if (GameApplication::HasInstance())
        if (GameApplication* app = GameApplication::Instance()) app->ShowBannerNoRemote(false);
}

void HomePanel::UpdatePrice(int) {
    UpdatePrice();
    UpdateNewWeapon();  // a gold skin comes into reach or out of it with the balance
}

// Reads the levels and the gold again, stores both prices, and shows either the gold or the ad
// button for each upgrade. An exact balance is enough: at weapon level 0 the price is 40, so 40
// gold shows the gold button and 39 the ad button.
void HomePanel::UpdatePrice() {
    const int gold = Gold();
    const int w = GoodsManager::GetCount(GoodsType::AttributeLevel, kWeaponLevel);
    i_WeaponUp_Price = WeaponUpPrice(w);
    // The stored count starts at 0 but the player sees level 1, hence the + 1 here and for the
    // character.
    if (tx_WeaponUp_level) tx_WeaponUp_level->SetText(Fill("@1013", w + 1));
    const bool weaponByGold = gold >= i_WeaponUp_Price;
    Show(btn_WeaponUp, weaponByGold);
    Show(btn_Ads_WeaponUp, !weaponByGold);
    if (tx_WeaponUp_price) tx_WeaponUp_price->SetText(std::to_string(i_WeaponUp_Price));

    const int c = GoodsManager::GetCount(GoodsType::AttributeLevel, kCharacterLevel);
    i_CharacterUp_price = CharacterUpPrice(c);
    if (tx_CharacterUp_level) tx_CharacterUp_level->SetText(Fill("@1013", c + 1));
    const bool characterByGold = gold >= i_CharacterUp_price;
    Show(btn_CharacterUp, characterByGold);
    Show(btn_Ads_CharacterUp, !characterByGold);
    if (tx_CharacterUp_price) tx_CharacterUp_price->SetText(std::to_string(i_CharacterUp_price));
    UpdateGuide();
}

// Shows the weapon hint while no weapon upgrade is stored and the chapter is the one from the
// settings. UpdatePrice calls this, so the first weapon upgrade hides the hint.
void HomePanel::UpdateGuide() {
    const bool on = GoodsManager::GetCount(GoodsType::AttributeLevel, kWeaponLevel) == 0 &&
                    GameArchives::ChapterIndex() == GameSetting::Instance().i_Guide_Weapon;
    if (go_Guide_Weapon) go_Guide_Weapon->SetActive(on);
    if (go_Guide_Weapon_Bg) go_Guide_Weapon_Bg->SetActive(on);
}

// Looks through weapons, then skins, and stops at the first match. Empty rows and goods already
// owned are skipped.
bool HomePanel::HasNewItem() {
    for (const auto& w : GameArchives::WeaponTemp()) {
        if (!w || w->Conditions != UnlockConditions::Level) continue;
        if (GoodsManager::IsHaveGoods(GoodsType::Weapon, w->key)) continue;
        // Debris has to reach the full condition: of 10 pieces, 9 leave the badge off and 10 light
        // it.
        if (GoodsManager::GetCount(GoodsType::WeaponDebris, w->key) >= w->TextConditions)
            return true;
    }
    const int gold = Gold();
    for (const auto& s : GameArchives::SkinTemp()) {
        if (!s || GoodsManager::IsHaveGoods(GoodsType::Skin, s->key)) continue;
        // A skin that has not dropped yet is not offered by the shop at all.
        if (!GoodsManager::IsHaveGoods(GoodsType::SkinDropOut, s->key)) continue;
        if (s->en_UnclockType == UnclockType::Gold && gold >= s->Condition) return true;
        // An ad skin counts when at most one more ad is needed: with a condition of 3, two watched
        // leave 1 and light the badge, while one watched leaves 2 and does not.
        if (s->en_UnclockType == UnclockType::Ads &&
            s->Condition - GoodsManager::GetCount(GoodsType::SkinAds, s->key) <= 1)
            return true;
    }
    return false;
}

// The sprite name is "weapon_icon_" plus the key of the weapon in use. If the atlas has no such
// sprite, the previous picture stays.
void HomePanel::UpdateWeaponIcon() {
    engine::Image* icon = img_WeaponIcon.Get();
    if (!icon) return;
    const std::string weapon =
        GoodsManager::GetUseGoods(GoodsType::Weapon, GameSetting::Instance().DefaultWeaponKey);
    if (auto sprite = UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::Game, "weapon_icon_" + weapon))
        icon->sprite = sprite;
}

void HomePanel::UpdateNewWeapon() {
    if (go_NewWeapon) go_NewWeapon->SetActive(HasNewItem());
}

// The balance is read again at the click, while the price is the one UpdatePrice last stored.
void HomePanel::OnClickUpWeaponLevel() {
    if (Gold() < i_WeaponUp_Price) {
        PopupTipsPanel::PopupTips(Text("@1028"));
        return;
    }
    // Has to come before UpWeaponLevel, which ends by overwriting i_WeaponUp_Price with the next
    // step: from level 0, 40 is paid and 100 is stored afterwards.
    CurrencyManager::Use(CurrencyType::Gold, i_WeaponUp_Price, "HomeUpWeaponLevel");
    UpWeaponLevel();
}

void HomePanel::OnClickUpCharacterLevel() {
    if (Gold() < i_CharacterUp_price) {
        PopupTipsPanel::PopupTips(Text("@1028"));
        return;
    }
    // Same order as for the weapon: from level 0, 50 is paid before the stored price moves on to
    // 130.
    CurrencyManager::Use(CurrencyType::Gold, i_CharacterUp_price, "HomeUpCharacterLevel");
    UpCharacterLevel();
}

void HomePanel::OnClickAdsUpWeaponLevel() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    // The ad may end after the panel is gone, so the callback holds a Ref and does nothing when
    // that no longer yields a panel.
    engine::Ref<HomePanel> self(this);
    ads->PlayIncentivizedAdForTag("HomeUpWeaponLevel", "main", [self](bool completed) {
        if (HomePanel* p = self.Get()) p->CallBackAdsUpWeaponLevel(completed);
    });
}

void HomePanel::OnClickAdsUpCharacterLevel() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    engine::Ref<HomePanel> self(this);
    ads->PlayIncentivizedAdForTag("HomeUpCharacterLevel", "main", [self](bool completed) {
        if (HomePanel* p = self.Get()) p->CallBackAdsUpCharacterLevel(completed);
    });
}

// Takes no gold: a completed ad is the payment, and any other end leaves the level as it was and
// shows a tip.
void HomePanel::CallBackAdsUpWeaponLevel(bool completed) {
    if (completed)
        UpWeaponLevel();
    else
        PopupTipsPanel::PopupTips(Text("@adsfail"));
}

void HomePanel::CallBackAdsUpCharacterLevel(bool completed) {
    if (completed)
        UpCharacterLevel();
    else
        PopupTipsPanel::PopupTips(Text("@adsfail"));
}

// Shared by the gold and ad paths. It charges nothing itself, so the caller must have settled the
// payment.
void HomePanel::UpWeaponLevel() {
    GoodsManager::AddGoodsCount(GoodsType::AttributeLevel, kWeaponLevel, 1, "HomeUpWeaponLevel");
    AfterUpgrade(particle_Weapon.Get());
}

void HomePanel::UpCharacterLevel() {
    GoodsManager::AddGoodsCount(GoodsType::AttributeLevel, kCharacterLevel, 1,
                                "HomeUpCharacterLevel");
    AfterUpgrade(particle_Character.Get());
}

// Call it after the new level is stored, since UpdatePrice reads the counts again. A null particle
// just skips the burst.
void HomePanel::AfterUpgrade(engine::ParticleSystem* particle) {
    // Listeners run before UpdatePrice below, so the price fields may still hold the step just
    // taken.
    ED_OnLevelUp();
    SKTools::TapticImpact(SKTools::TapticImpactType::Medium);
    SampleSound2D::PlayEffect("clickbutton");
    if (particle) particle->Play();
    UpdatePrice();
}

// Gives null when the panel manager or the canvas is missing; OnClickShop takes that as no shop
// opened.
EffectWidget* HomePanel::OpenOnCanvas(const char* path) {
    PanelManager* pm = PanelManager::Instance();
    engine::GameObject* canvas = engine::GameObject::Find("UICanva/Canvas");
    if (!pm || !canvas) return nullptr;
    return pm->Create<EffectWidget>(path, canvas->transform(), {}, PanelManager::OpenType::Animator,
                                    0.3f, Ease::InOutSine);
}

void HomePanel::OnClickShop() {
    EffectWidget* shop = OpenOnCanvas(kItemPanel);
    // The shop's own close hook is its engineer's; its end is seen here instead.
    shopPanel_.Reset(shop ? shop->gameObject() : nullptr);
    // An empty shopPanel_ alone could mean never opened or already destroyed; the flag tells the
    // two apart for Update.
    shopOpen_ = shop != nullptr;
}

void HomePanel::OnClickTask() {
    OpenOnCanvas(kTaskPanel);
}

void HomePanel::OnClickDev() {
    // The mode is tested at the click too, not just when the button was shown or hidden.
    if (engine::Application::developerMode()) OpenOnCanvas(kDevMenuPanel);
}

void HomePanel::Update() {
    // The shop has ended when its reference is empty or its destruction is pending. Clearing the
    // flag makes the refresh run once per opening.
    if (shopOpen_ && (!shopPanel_ || shopPanel_->IsDestroyPending())) {
        shopOpen_ = false;
        shopPanel_.Reset();
        // The shop may have changed the weapon in use as well as what is new.
        UpdateNewWeapon();
        UpdateWeaponIcon();
    }
}

void HomePanel::OnDestroy() {
    // The removal needs both a subscription made in SuperOnStart and a currency manager that still
    // exists.
    if (listening_ && CurrencyManager::HasInstance()) {
        if (auto data = CurrencyManager::ShareCurrency(CurrencyType::Gold))
            data->ED_OnBalanceChanged.RemoveObject(static_cast<engine::Object*>(this));
    }
    listening_ = false;
    if (TimerManager::HasInstance())
        if (TimerManager* timers = TimerManager::Instance()) timers->DoKill(TimerTag(this));
}

// The level-up event and the private shop and listener state are left out; they are set up again
// at run time.
void HomePanel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("go_WeaponUp", go_WeaponUp)("go_CharacterUp", go_CharacterUp)("go_NewWeapon", go_NewWeapon)(
        "go_Guide_Weapon", go_Guide_Weapon)("go_Guide_Weapon_Bg", go_Guide_Weapon_Bg)(
        "tx_level", tx_level)("tx_WeaponUp_level", tx_WeaponUp_level)(
        "tx_WeaponUp_price", tx_WeaponUp_price)("tx_CharacterUp_level", tx_CharacterUp_level)(
        "tx_CharacterUp_price", tx_CharacterUp_price)("btn_WeaponUp", btn_WeaponUp)(
        "btn_Ads_WeaponUp", btn_Ads_WeaponUp)("btn_CharacterUp", btn_CharacterUp)(
        "btn_Ads_CharacterUp", btn_Ads_CharacterUp)("btn_shop", btn_shop)("btn_task", btn_task)(
        "btn_dev", btn_dev)("particle_Weapon", particle_Weapon)(
        "particle_Character", particle_Character)("img_WeaponIcon", img_WeaponIcon)(
        "i_WeaponUp_Price", i_WeaponUp_Price)("i_CharacterUp_price", i_CharacterUp_price);
}

}  // namespace game
