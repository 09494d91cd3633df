/*
 * Runs a two-tab shop frame from opening to closing. The start step picks the tab from i_OpenType,
 * shows its page and only then listens to the toggles, which afterwards swap the two pages. The
 * ways out lead to OnClosePanel, which tells listeners, has the scene reload what is in use and
 * hands the panel to the panel manager.
 */
#include "src/shop/item_panel.h"

#include "engine/core/game_object.h"
#include "src/app/game_scene.h"
#include "src/archive/game_archives.h"
#include "src/platform/analytics_manager.h"
#include "src/ui/panel_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(ItemPanel)

namespace {
void Report(const char* what) {
    AnalyticsManager::Send(
        "click", what, AnalyticsParams{{"chapter", std::to_string(GameArchives::ChapterIndex())}},
        false);
}
}  // namespace

void ItemPanel::SuperOnAwake() {
    b_CloseOnBack = true;
    if (btn_Home) btn_Home->onClick = [this] { OnClosePanel(); };
    if (btn_Close) btn_Close->onClick = [this] { OnClosePanel(); };
}

void ItemPanel::SuperOnStart() {
    Report("open shop");
    // Any value other than 1 opens the weapon tab.
    const bool skin = i_OpenType == 1;
    if (toggle_Weapon) toggle_Weapon->SetIsOnWithoutNotify(!skin);
    if (toggle_Skin) toggle_Skin->SetIsOnWithoutNotify(skin);
    if (go_Weapon) go_Weapon->SetActive(!skin);
    if (go_Skin) go_Skin->SetActive(skin);
    if (sWeaponPanel) sWeaponPanel->ED_OnClickClose.Add(this, &ItemPanel::OnClosePanel);
    // The skin shop's own close stays unset; its use button (owned skin) closes the frame.
    if (sSkinPanel && sSkinPanel->btn_use)
        sSkinPanel->btn_use->onClick = [this] { OnClosePanel(); };
    // Listening starts after the first tab is set, and that tab was set without notifying, so the
    // select handlers run only for later changes.
    if (toggle_Weapon) toggle_Weapon->onValueChanged.Add(this, &ItemPanel::OnSelectWeapon);
    if (toggle_Skin) toggle_Skin->onValueChanged.Add(this, &ItemPanel::OnSelectSkin);
}

void ItemPanel::OnSelectWeapon(bool on) {
    // Skips the report of a toggle going off. The one going on shows its page and hides the other,
    // so it does not matter which toggle reports first.
    if (!on) return;
    if (go_Weapon) go_Weapon->SetActive(true);
    if (go_Skin) go_Skin->SetActive(false);
}

void ItemPanel::OnSelectSkin(bool on) {
    if (!on) return;
    if (go_Skin) go_Skin->SetActive(true);
    if (go_Weapon) go_Weapon->SetActive(false);
}

void ItemPanel::OnClosePanel() {
    // Both close buttons, the back key and a lent weapon all end here: one close.
    if (closing_) return;
    // Set before the listeners run, so a listener that calls OnClosePanel again returns at once.
    closing_ = true;
    Report("close shop");
    ED_OnClosePanel();
    // The reload comes before the panel manager is looked up, so the scene picks up the new choice
    // even when there is no manager to close the panel.
    if (GameScene* scene = GameScene::Instance()) {
        scene->LoadWeapon();
        scene->LoadSkin();
    }
    PanelManager* pm = PanelManager::Instance();
    if (!pm) return;
    // The animated close gets 1 second for its clip; a frame without an animator fades out in 0.2
    // seconds.
    if (mAnimator)
        pm->ClosePanel(this, PanelManager::CloseType::Animator, {}, kCloseSeconds, Ease::Linear);
    else
        pm->ClosePanel(this, PanelManager::CloseType::FadeOutAndDestroy, {}, kFadeOutSeconds,
                       Ease::Linear);
}

void ItemPanel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("toggle_Weapon", toggle_Weapon)("toggle_Skin", toggle_Skin)("btn_Home", btn_Home)(
        "btn_Close", btn_Close)("sWeaponPanel", sWeaponPanel)("sSkinPanel", sSkinPanel)(
        "go_Weapon", go_Weapon)("go_Skin", go_Skin)("i_OpenType", i_OpenType);
}

}  // namespace game
