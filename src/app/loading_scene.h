#pragma once
// Switching scenes through a loading scene: GotoScene opens the loading scene on top of
// what is shown; its LoadingScene object survives the switch, covers the screen (Enter),
// replaces everything by the blank scene, then by the target, uncovers (Exit) and goes.
// While a switch runs, further requests are dropped: the first one wins.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace game {

class LoadingScene : public engine::Behaviour {
    RAILSHOT_COMPONENT(LoadingScene, engine::Behaviour)
  public:
    static constexpr const char* kBlankScene = "LoadingBlankScene";

    // True from a request until the loading object is gone.
    static inline bool Loading = false;
    // The scene the running switch heads for.
    static inline std::string NextScene;

    // `loadingSceneName` is "LoadingScene" for every caller.
    static void GotoScene(const std::string& nextSceneName, const std::string& loadingSceneName);

    virtual void Init() = 0;
    // Covers the screen, then calls `callback`.
    virtual void Enter(std::function<void()> callback) = 0;
    // Uncovers the screen, then calls `callback`.
    virtual void Exit(std::function<void()> callback) = 0;

  protected:
    void Awake() override;

  private:
    engine::Routine LoadingRoutine();
};

}  // namespace game
