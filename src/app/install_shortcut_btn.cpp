/*
 * Removes the button at start when there is no application or the shortcut exists; otherwise it
 * passes taps on and waits for the application's success event. A tap pays nothing: the event
 * leads to PayInstallGold, and the button then destroys itself.
 */
#include "src/app/install_shortcut_btn.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/store/preferences.h"
#include "src/app/game_application.h"
#include "src/app/gold_fly_panel.h"
#include "src/archive/currency_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/shooting/sk_tools.h"
#include "src/ui/panel_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(InstallShortcutBtn)

bool InstallShortcutBtn::PayInstallGold() {
    // Opened before the mark is read and held until the return, so both writes fall inside the
    // group.
    engine::Preferences::Group group;
    if (PlayerPrefsManager::GetBool(PrefsKeys::kFirstInstall)) return false;
    PlayerPrefsManager::SetBool(PrefsKeys::kFirstInstall, true);
    CurrencyManager::Add(CurrencyType::Gold, kGold, "install");
    return true;
}

void InstallShortcutBtn::Start() {
    // Asking for the application would make one, and that one starts the game over.
    GameApplication* app = GameApplication::HasInstance() ? GameApplication::Instance() : nullptr;
    if (!app || app->IsInstallShortcut()) {
        engine::Destroy(gameObject());
        return;
    }
    // References already set are kept; the object's own components fill in the empty ones.
    if (!mCanvasGroup) mCanvasGroup.Reset(GetComponent<engine::CanvasGroup>());
    if (!mClothBtn) mClothBtn.Reset(GetComponent<engine::Button>());
    if (mClothBtn) mClothBtn->onClick.AddFor(this, [this] { OnClick(); });
    app->onInstallShortcutSuccess.AddFor(this, [this] { OnInstallShortcutSuccess(); });
    // Set past the early return, so a button removed there leaves the application alone in
    // OnDestroy.
    subscribed_ = true;
}

void InstallShortcutBtn::OnClick() {
    if (!SKTools::CanClick("cloth", kThrottle)) return;
    if (GameApplication::HasInstance())
        if (GameApplication* app = GameApplication::Instance()) app->InstallShortcut();
}

void InstallShortcutBtn::OnInstallShortcutSuccess() {
    // The gold is already paid at this point, so a missing panel manager or canvas loses just the
    // flight.
    if (PayInstallGold()) {
        PanelManager* pm = PanelManager::Instance();
        engine::GameObject* top = engine::GameObject::Find("UICanva/Canvas_Top");
        if (pm && top) {
            // Copied by value because the button is destroyed below, and the callback must not
            // depend on it.
            const engine::Vector3 from = transform()->position();
            pm->Create<GoldFlyPanel>("UI/Prefabs/GoldFlyPanel", top->transform(),
                                     ED_1Param<GoldFlyPanel*>([from](GoldFlyPanel* p) {
                                         p->StartPoint = from;
                                         p->GoldCount = kGold;
                                     }));
        }
    }
    if (engine::Alive(gameObject())) engine::Destroy(gameObject());
}

void InstallShortcutBtn::OnDestroy() {
    // HasInstance comes first here too, so that tearing down does not start a new application.
    if (!subscribed_ || !GameApplication::HasInstance()) return;
    if (GameApplication* app = GameApplication::Instance())
        app->onInstallShortcutSuccess.RemoveObject(static_cast<engine::Object*>(this));
    subscribed_ = false;
}

void InstallShortcutBtn::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("mAnimator", mAnimator)("mClothBtn", mClothBtn)("mCanvasGroup", mCanvasGroup);
}

}  // namespace game
