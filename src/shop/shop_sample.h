#pragma once
// A look at the shop screens without the game loop: sets up a player part-way through
// (chapter 6, some gold, weapons and skins owned, dropped or under way, tasks under way)
// and opens one screen: "weapon", "skin", "tasks", "offline" or "dev". It writes that
// progress into the store of its data folder, so run it on a folder of its own
// (--data-dir).
#include <string>

#include "src/app/scene_base.h"

namespace game {

class ShopSample : public SceneBase {
    RAILSHOT_COMPONENT(ShopSample, SceneBase)
  public:
    std::string str_Screen = "weapon";
    double f_OfflineSeconds = 600;  // "offline": the time away shown

    // The part-way progress the sample shows (also a fixture for tests).
    static void SetSampleProgress();
    // Opens the screen; false when it could not.
    bool Open(const std::string& screen);

    void Start() override;
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
