/*
 * Prepares the store and then opens the home panel, in that order, because the panel reads chapter
 * and gold when it starts. Update waits for the panel, counts down once and clicks the settings
 * button.
 */
#include "src/app/home_sample.h"

#include "engine/core/time.h"
#include "src/app/btn_setting.h"
#include "src/archive/currency_manager.h"
#include "src/archive/game_archives.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/ui/panel_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(HomeSample)

void HomeSample::Start() {
    // A sample chapter of 1 would leave the first test true after seeding, so the second test
    // keeps gold from being added on every run.
    if (GameArchives::ChapterIndex() <= 1 && i_SampleChapter > 1) {
        PlayerPrefsManager::SetInt(PrefsKeys::kChapterIndex, i_SampleChapter);
        CurrencyManager::Add(CurrencyType::Gold, i_SampleGold, "sample");
    }
    engine::GameObject* canvas = engine::GameObject::Find("UICanva/Canvas");
    PanelManager* pm = PanelManager::Instance();
    if (!canvas || !pm) return;
    panel_.Reset(pm->Create<HomePanel>("UI/Prefabs/HomePanel", canvas->transform(), {},
                                       PanelManager::OpenType::Animator, 0.3f, Ease::OutBack));
}

void HomeSample::Update() {
    SceneBase::Update();
    if (!b_OpenSettings || !panel_) return;
    settingsIn_ -= engine::Time::deltaTime();
    if (settingsIn_ > 0) return;
    // Cleared before the lookup, so there is one attempt whether or not a button is found.
    b_OpenSettings = false;
    if (auto* s = panel_->gameObject()->GetComponentInChildren<BtnSetting>())
        if (!s->b_IsOpen) s->OnClick();
}

void HomeSample::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("i_SampleChapter", i_SampleChapter)("i_SampleGold", i_SampleGold)("b_OpenSettings",
                                                                        b_OpenSettings);
}

}  // namespace game
