#pragma once
// The application component of the first scene, and the platform object every other part
// of the game reaches through Instance(). When created it sets the frame rate, installs
// the sound lookups, logs in, reports the install (once) and the start, and switches to the
// stored scene style through the loading scene. It schedules the reminders when the app
// loses focus and quits on the phone's back key.
#include <string>

#include "src/platform/orlo_application_imp.h"

namespace game {

class GameApplication : public OrloApplicationImp {
    RAILSHOT_COMPONENT(GameApplication, OrloApplicationImp)
  public:
    // "GameScene" until start-up picks the stored style's scene.
    static inline std::string StartupScene = "GameScene";
    // Not empty: start-up goes to this scene instead of the style's (--goto).
    static inline std::string GotoScene;

    // The running one; without one, a new object with a GameApplication (whose start-up
    // then runs).
    static GameApplication* Instance();
    static bool HasInstance() { return _instance.Get() != nullptr; }

    // The scene of a style index. An index outside the list (it shrank between versions)
    // is clamped to the nearest style; empty for an empty list.
    static std::string StyleSceneName(int index);

  protected:
    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

  private:
    static inline engine::Ref<GameApplication> _instance;
};

}  // namespace game
