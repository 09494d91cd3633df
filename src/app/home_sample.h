#pragma once
// A look at the home screen over a map, without the game scene: opens the home panel the
// way the game does. On a fresh data folder (chapter 1) it first stores a later chapter
// and some gold so both upgrades show; with b_OpenSettings it also unfolds the settings
// column.
#include "src/app/home_panel.h"
#include "src/app/scene_base.h"

namespace game {

class HomeSample : public SceneBase {
    RAILSHOT_COMPONENT(HomeSample, SceneBase)
  public:
    int i_SampleChapter = 3;
    int i_SampleGold = 150;
    bool b_OpenSettings = false;

    void Start() override;
    void Update() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    engine::Ref<HomePanel> panel_;
    float settingsIn_ = 0.5f;  // seconds after the panel opens
};

}  // namespace game
