/*
 * Runs the screen after a won level, from saving the win to leaving it. SuperOnStart commits the
 * gold, the chapter and a weapon fragment at once; a delayed bar tween then ends in OnTweenEnd,
 * which shows the buttons that fit the fragment count. The ways out meet in OnClickNext, which
 * flies the coins, and PayAndLeave then pays and raises ED_OnClickNext. b_Next and paid_ let
 * leaving and paying happen once, while i_GetGold carries the amount from start to end.
 */
#include "src/app/win_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/store/preferences.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "src/app/game_application.h"
#include "src/app/game_scene.h"
#include "src/app/get_weapon_panel.h"
#include "src/app/gold_fly_panel.h"
#include "src/app/loading_scene.h"
#include "src/app/popup_tips_panel.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/archive/win_reward.h"
#include "src/config/game_setting.h"
#include "src/config/skin_template.h"
#include "src/config/string_template.h"
#include "src/platform/ads_manager.h"
#include "src/platform/sample_sound_2d.h"
#include "src/ui/panel_manager.h"
#include "src/ui/ugui_atlas.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(WinPanel)

namespace {

// Looks up a string-table text and falls back to the key itself, so a lacking row shows up on
// screen instead of an empty label.
std::string Text(const std::string& key) {
    const auto row = StringTemplate::Tem(key);
    return row ? row->text : key;
}

// The skin held by the running scene goes before the stored one in use. Without a scene, or with
// no skin set there, the stored key is looked up; if that has no row either, there is no bonus.
bool WornSkinIsGe() {
    SkinTemplate::Ptr skin;
    if (GameScene* scene = GameScene::Instance()) skin = scene->temp_Skin;
    if (!skin) skin = SkinTemplate::Tem(GoodsManager::GetUseGoods(GoodsType::Skin, ""));
    return skin && skin->en_PropertyType == PropertyType::GE;
}

// TextConditions is the number of fragments the weapon needs. A count above it is complete too.
bool Complete(const WeaponTemplate& w) {
    return GoodsManager::GetCount(GoodsType::WeaponDebris, w.key) >= w.TextConditions;
}

void Show(const engine::Ref<engine::Button>& b, bool on) {
    if (b) b->gameObject()->SetActive(on);
}

}  // namespace

void WinPanel::SuperOnAwake() {
    if (btn_free) btn_free->onClick.AddFor(this, [this] { OnClickFree(); });
    if (btn_next) btn_next->onClick.AddFor(this, [this] { OnClickNext(); });
    // Declining the weapon leaves by the same path as the next button.
    if (btn_no) btn_no->onClick.AddFor(this, [this] { OnClickNext(); });
    if (btn_adsgold) btn_adsgold->onClick.AddFor(this, [this] { OnClickGetDoubleGold(); });
    if (btn_ads) btn_ads->onClick.AddFor(this, [this] { OnClickGetWeapon(); });
    if (sGetWeaponPanel) sGetWeaponPanel->gameObject()->SetActive(false);
    // The bonus badge stays invisible unless SuperOnStart finds a GE skin and fades it in.
    if (cg_buffadd) cg_buffadd->alpha = 0.0f;
}

// Saves the whole result first and animates afterwards, so the animations show what is already
// stored. The inner block limits the preferences group to the saving part.
void WinPanel::SuperOnStart() {
    const std::string& waitKey = GameSetting::Instance().DefaultWaitLevelUpKey;
    WeaponTemplate::Ptr target;
    int count = 0;
    {
        // The style counter goes in with the chapter advance, so a kill cannot count a
        // win twice or lose one.
        engine::Preferences::Group group;
        // Comes before any way out can be used, because it may swap the ED_OnClickNext handlers
        // for the scene change.
        UpdateLoadScene();
        SampleSound2D::PlayEffect("victory");
        // The chapter is still the one just won. The commit below advances it, so this label and
        // the rating check have to stay above it.
        if (tx_level) tx_level->SetText(LevelText(GameArchives::ChapterIndex()));
        ShowGold(i_GetGold);
        if (WornSkinIsGe()) {
            const int before = i_GetGold;
            // The cast drops the fraction: 26 gold gives 26 * 0.4 = 10.4, so 10 is added and the
            // panel pays 36.
            i_GetGold += static_cast<int>(i_GetGold * kGeBonus);
            const int after = i_GetGold;
            if (engine::CanvasGroup* badge = cg_buffadd.Get()) {
                badge->transform()->SetLocalScale({5, 5, 5});
                engine::tweens::Scale(badge->transform(), 1.0f, 0.3f);
                engine::tweens::To(
                    badge, [badge] { return badge->alpha; }, [badge](float a) { badge->alpha = a; },
                    1.0f, 0.3f);
            }
            // The tween holds a Ref and asks it at each step, since the panel may be gone by then.
            // Only the label counts up; i_GetGold already has the full sum, so leaving early loses
            // nothing.
            engine::Ref<WinPanel> self(this);
            engine::tweens::Value(before, after, 0.8f,
                                  [self](int g) {
                                      if (WinPanel* me = self.Get()) me->ShowGold(g);
                                  })
                .SetDelay(0.3f)
                .SetTarget(this);
        }
        if (GameArchives::ChapterIndex() == kRateChapter) {
            if (GameApplication* app = GameApplication::Instance(); app && app->CanRateInGame())
                app->RateInGame();
        }
        // Gets the gold with the skin bonus included, so it must follow the block above. The
        // callback fills target and count by reference, and both are read after the call.
        WinReward::Commit(i_GetGold, [&] {
            GameArchives::AddChapterIndex();
            target = ChooseTarget();
            if (!target) return;
            count =
                GoodsManager::AddGoodsCount(GoodsType::WeaponDebris, target->key, 1, "winpanel");
            // The default weapon is granted and put to use here as soon as its fragments are
            // complete. Any other completed weapon waits for the ad in OnClickGetWeapon.
            if (target->key == waitKey && count >= target->TextConditions) {
                GoodsManager::AddGoods(GoodsType::Weapon, target->key, "winpanel");
                GoodsManager::UseGoods(GoodsType::Weapon, target->key);
            }
        });
    }
    // Without a weapon to work toward there is no bar to wait for, so the buttons show at once.
    if (!target) {
        ShowGoldOnly();
        return;
    }
    if (go_Weapon) go_Weapon->SetActive(true);
    if (go_Gold) go_Gold->SetActive(true);
    // No button shows until OnTweenEnd picks the set that fits the result.
    SetButtons(false, false, false, false, false);
    const auto place = [](const engine::Ref<engine::Image>& img, const std::string& name) {
        if (!img) return;
        img->sprite = UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::Weapon, name);
        if (img->sprite) img->SetNativeSize();
    };
    place(img_fill, "wep_fill_" + target->key);
    place(img_bg, "wep_bg_" + target->key);
    if (UGUISlider* bar = slider_WeaponExp.Get()) {
        bar->MaxValue = static_cast<float>(target->TextConditions);
        // Starts one fragment back so that the bar visibly gains the new one: with a stored count
        // of 3 it begins at 2 and moves to 3.
        bar->SetValue(static_cast<float>(count - 1));
    }
    // Input stays locked until OnTweenEnd unlocks it, so each path below has to reach that call
    // while the panel lives.
    if (mCanvasGroup) mCanvasGroup->interactable = false;
    engine::Ref<WinPanel> self(this);
    engine::tweens::DelayedCall(kBarDelay, [self, target, count] {
        WinPanel* me = self.Get();
        if (!me) return;
        if (UGUISlider* bar = me->slider_WeaponExp.Get()) {
            bar->TweenAdd(static_cast<float>(count), [self, target, count] {
                if (WinPanel* m = self.Get()) m->OnTweenEnd(target, count);
            });
        } else {
            // Without a slider no tween would report its end, so the end step is called directly.
            me->OnTweenEnd(target, count);
        }
    }).SetTarget(this);
}

std::string WinPanel::LevelText(int chapter) {
    std::string text = Text("@1004");
    const auto at = text.find("{0}");
    // A text without the placeholder still shows the chapter, added after a space. Otherwise the
    // three characters of "{0}" are replaced: "A {0}" with chapter 7 gives "A 7".
    if (at == std::string::npos) return text + " " + std::to_string(chapter);
    return text.replace(at, 3, std::to_string(chapter));
}

// Keeps the signed weapon while it is neither owned nor complete, and otherwise searches upward
// from the default weapon. The choice is written back as the WaitLevelUp sign, so calling this
// changes stored state.
WeaponTemplate::Ptr WinPanel::ChooseTarget() {
    const std::string& waitKey = GameSetting::Instance().DefaultWaitLevelUpKey;
    const std::string key =
        GoodsManager::GetSignGoods(GoodsType::Weapon, SignActionType::WaitLevelUp, waitKey);
    WeaponTemplate::Ptr k = WeaponTemplate::Tem(key);
    if (k && !GoodsManager::IsHaveGoods(GoodsType::Weapon, k->key) && !Complete(*k)) return k;
    // Resets the sign before the search. If nothing is found it stays on the default key, and a
    // later call searches again from there.
    GoodsManager::SignGoods(GoodsType::Weapon, SignActionType::WaitLevelUp, waitKey);
    const auto base = WeaponTemplate::Tem(waitKey);
    if (!base) {
        engine::Log::Error("WeaponTemplate has no row for the default wait weapon \"{}\"", waitKey);
        return nullptr;
    }
    // The chain ascends by level: the first unfinished weapon of the next levels, or none
    // (never the stale target the sign held).
    int wanted = base->Level + 1;
    for (const auto& row : GameArchives::WeaponTemp()) {
        if (row->Level != wanted) continue;
        if (!GoodsManager::IsHaveGoods(GoodsType::Weapon, row->key) && !Complete(*row)) {
            GoodsManager::SignGoods(GoodsType::Weapon, SignActionType::WaitLevelUp, row->key);
            return row;
        }
        ++wanted;
    }
    return nullptr;
}

// Ends the bar animation: unlocks the panel and picks the buttons. temp_Weapon is set here because
// OnClickGetWeapon reads it to know what to grant.
void WinPanel::OnTweenEnd(WeaponTemplate::Ptr temp_weapon, int count) {
    temp_Weapon = temp_weapon;
    if (mCanvasGroup) mCanvasGroup->interactable = true;
    if (!temp_weapon) return;
    // Still short of fragments: the player may go on or watch the ad for more gold.
    if (count < temp_weapon->TextConditions) {
        SetButtons(true, true, false, false, false);
        return;
    }
    // The default weapon was already granted in SuperOnStart, so its button just leaves. For the
    // others the choice is between the ad and declining.
    if (temp_weapon->key == GameSetting::Instance().DefaultWaitLevelUpKey)
        SetButtons(false, false, false, false, true);
    else
        SetButtons(false, false, true, true, false);
    if (GetWeaponPanel* view = sGetWeaponPanel.Get()) {
        view->gameObject()->SetActive(true);
        view->UpdateWeapon(temp_weapon);
        view->OpenForAnimation<GetWeaponPanel>("open", 1.0f);
    }
    // The finished weapon must stop being the target. The sign is cleared first and then moved to
    // the weapon one level up; with no such row it stays empty.
    GoodsManager::SignGoods(GoodsType::Weapon, SignActionType::WaitLevelUp, "");
    for (const auto& row : GameArchives::WeaponTemp())
        if (row->Level == temp_weapon->Level + 1)
            GoodsManager::SignGoods(GoodsType::Weapon, SignActionType::WaitLevelUp, row->key);
}

// Grants the completed weapon after a finished ad, then leaves. The answer may come after the
// panel is gone, which is why it goes through a Ref, and an unfinished ad leaves the buttons as
// they were for another try.
void WinPanel::OnClickGetWeapon() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    engine::Ref<WinPanel> self(this);
    ads->PlayIncentivizedAdForTag("WinPanel_getWeapon", "weapon", [self](bool completed) {
        WinPanel* me = self.Get();
        if (!me) return;
        if (!completed) {
            me->AdFailed();
            return;
        }
        // The stored flag makes this registration happen on the first finished weapon ad and not
        // again.
        if (!PlayerPrefsManager::GetBool(PrefsKeys::kRegisterLocalNotification)) {
            if (GameApplication* app = GameApplication::Instance())
                app->RegisterLocalNotification();
            PlayerPrefsManager::SetBool(PrefsKeys::kRegisterLocalNotification, true);
        }
        if (me->temp_Weapon) {
            // Groups the grant and its use, so that the two changes are stored together.
            engine::Preferences::Group group;
            GoodsManager::AddGoods(GoodsType::Weapon, me->temp_Weapon->key, "winpanel");
            GoodsManager::UseGoods(GoodsType::Weapon, me->temp_Weapon->key);
        }
        GetWeaponPanel* view = me->sGetWeaponPanel.Get();
        PanelManager* pm = PanelManager::Instance();
        // Lets the weapon view close first and leaves from its callback. Without the view or the
        // panel manager it leaves directly.
        if (view && pm) {
            pm->ClosePanel(
                view, PanelManager::CloseType::Animator,
                [self] {
                    if (WinPanel* m = self.Get()) m->OnClickNext();
                },
                1.0f, Ease::Linear);
        } else {
            me->OnClickNext();
        }
    });
}

void WinPanel::OnClickGetDoubleGold() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    engine::Ref<WinPanel> self(this);
    ads->PlayIncentivizedAdForTag("WinPanel_DoubleGold", "doublegold", [self](bool completed) {
        WinPanel* me = self.Get();
        if (!me) return;
        if (!completed) {
            me->AdFailed();
            return;
        }
        if (me->b_Next) return;  // already left: the gold is on its way
        // The base amount was committed in SuperOnStart, so just the difference is owed: 26 gold
        // adds 26 * 4 = 104, and i_GetGold becomes 130 for the label and the coin flight.
        WinReward::Owe(me->i_GetGold * (kDoubleGold - 1));
        me->i_GetGold *= kDoubleGold;
        me->ShowGold(me->i_GetGold);
        me->OnClickNext();
    });
}

// Several buttons, both ad callbacks and outside callers end here, so b_Next lets the first call
// through and drops the rest.
void WinPanel::OnClickNext() {
    if (b_Next) return;
    b_Next = true;
    if (GameScene* scene = GameScene::Instance()) {
        // Reloads what the scene shows, since a weapon may have been put to use while this panel
        // was open.
        scene->LoadWeapon();
        scene->LoadSkin();
    }
    engine::GameObject* top = engine::GameObject::Find("UICanva/Canvas_Top");
    PanelManager* pm = PanelManager::Instance();
    GoldFlyPanel* fly = nullptr;
    if (top && pm) {
        const engine::Vector3 from =
            tx_gold ? tx_gold->transform()->position() : transform()->position();
        // One coin stands for ten gold, rounded down: 26 gold flies as 2 coins. The paid amount
        // does not depend on it.
        const int coins = i_GetGold / 10;
        engine::Ref<WinPanel> self(this);
        fly = pm->Create<GoldFlyPanel>("UI/Prefabs/GoldFlyPanel", top->transform(),
                                       [self, from, coins](GoldFlyPanel* p) {
                                           p->StartPoint = from;
                                           p->GoldCount = coins;
                                           // Payment waits for the end of the flight. If this
                                           // panel is destroyed by then, the gold is still paid,
                                           // but ED_OnClickNext is not raised.
                                           p->ED_OnPlayEnd.Add([self] {
                                               if (WinPanel* me = self.Get())
                                                   me->PayAndLeave();
                                               else
                                                   WinReward::Pay("winpanel");
                                           });
                                       });
    }
    // No flight could be started, so nothing would call back; pay and leave now.
    if (!fly) PayAndLeave();
}

// Pays before raising the event, because a handler may load another scene. paid_ keeps a repeated
// call from paying or leaving twice.
void WinPanel::PayAndLeave() {
    if (paid_) return;
    paid_ = true;
    WinReward::Pay("winpanel");
    ED_OnClickNext();
}

// Counts wins toward the next change of scene style. With an interval of 3 the stored counter goes
// 0, 1, 2; the third win finds 2 + 1 not below 3, resets it to 0 and makes leaving this panel
// change the scene.
void WinPanel::UpdateLoadScene() {
    using P = PlayerPrefsManager;
    const GameSetting& setting = GameSetting::Instance();
    const int n = P::GetInt(PrefsKeys::kSceneStyleChange, 0);
    if (n + 1 < setting.i_SceneStyleChangeInterval) {
        P::SetInt(PrefsKeys::kSceneStyleChange, n + 1);
        return;
    }
    const int styles = static_cast<int>(setting.lis_SceneStyle.size());
    const int last =
        GoodsManager::GetSignGoods(GoodsType::SceneStyle, SignActionType::LastSceneStyle, 1);
    // Raises the highest style reached by one, but never past the number of styles in the
    // settings.
    if (styles >= last + 1)
        GoodsManager::SignGoods(GoodsType::SceneStyle, SignActionType::LastSceneStyle, last + 1);
    P::SetInt(PrefsKeys::kSceneStyleChange, 0);
    // The scene change replaces the handlers added so far, so they do not run beside it.
    ED_OnClickNext.Clear();
    ED_OnClickNext.Add(this, &WinPanel::OnClickChangeSceneStyle);
}

void WinPanel::OnClickChangeSceneStyle() {
    const auto& styles = GameSetting::Instance().lis_SceneStyle;
    const int count = static_cast<int>(styles.size());
    if (count == 0) {
        engine::Log::Error("GameSetting lis_SceneStyle is empty: no style to change to");
        return;
    }
    int now = GoodsManager::GetSignGoods(GoodsType::SceneStyle, SignActionType::NowSceneStyle, 0);
    // The list may have become shorter since the index was stored. With 3 styles a stored 5 counts
    // as 2, and the next style is then 0.
    if (now < 0 || now >= count) {
        const int clamped = now < 0 ? 0 : count - 1;
        engine::Log::Warning("stored scene style {} is outside the {} styles; counted from {}", now,
                             count, clamped);
        now = clamped;
    }
    const int next = now + 1 >= count ? 0 : now + 1;
    GoodsManager::SignGoods(GoodsType::SceneStyle, SignActionType::NowSceneStyle, next);
    GoodsManager::CleanAllEvent();
    // The index was already advanced when the panel started, so this compares the chapter to be
    // played next.
    if (GameArchives::ChapterIndex() > 4) {
        if (AdsManager* ads = AdsManager::Instance())
            ads->PlayInterstitialAd(AnalyticsParams{{"from", "chapter_end"}});
    }
    LoadingScene::GotoScene(styles[static_cast<size_t>(next)].SceneStyleName, "LoadingScene");
}

void WinPanel::ShowGoldOnly() {
    if (go_Weapon) go_Weapon->SetActive(false);
    if (go_Gold) go_Gold->SetActive(true);
    SetButtons(true, true, false, false, false);
}

// Sets all five buttons on each call, so none stays visible from an earlier state. Buttons not
// assigned in the prefab are skipped.
void WinPanel::SetButtons(bool next, bool adsgold, bool no, bool ads, bool free) {
    Show(btn_next, next);
    Show(btn_adsgold, adsgold);
    Show(btn_no, no);
    Show(btn_ads, ads);
    Show(btn_free, free);
}

void WinPanel::ShowGold(int gold) {
    if (tx_gold) tx_gold->SetText("+ " + std::to_string(gold));
}

void WinPanel::AdFailed() {
    PopupTipsPanel::PopupTips(Text("@adsfail"));
}

void WinPanel::Update() {
    const UGUISlider* bar = slider_WeaponExp.Get();
    // A bar without a range is skipped, which avoids dividing by zero. At 2 of 5 fragments the
    // picture is filled to 0.4.
    if (img_fill && bar && bar->MaxValue > 0) img_fill->fillAmount = bar->Value() / bar->MaxValue;
}

// Stops the count-up and the delayed bar start, which carry this panel as their target.
void WinPanel::OnDestroy() {
    if (auto* tweens = engine::TweenManager::Current()) tweens->KillTarget(this, false);
}

// Lists the fields under their stored names, so renaming a string here loses the value set under
// the old one. temp_Weapon and paid_ belong to one showing and are left out.
void WinPanel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("tx_level", tx_level)("tx_gold", tx_gold)("btn_next", btn_next)("btn_ads", btn_ads)(
        "btn_no", btn_no)("btn_adsgold", btn_adsgold)("btn_free", btn_free)("go_Weapon", go_Weapon)(
        "go_Gold", go_Gold)("cg_buffadd", cg_buffadd)("img_fill", img_fill)("img_bg", img_bg)(
        "slider_WeaponExp", slider_WeaponExp)("sGetWeaponPanel", sGetWeaponPanel)(
        "i_GetGold", i_GetGold)("b_Next", b_Next);
}

}  // namespace game
