#pragma once
// A scene mode: a component that a scene controller registers as a state of its mode
// machine (SceneBase::AddSceneModeProxy) and switches to by type (SwitchSceneMode).
#include "engine/core/component.h"
#include "src/app/lite_fsm.h"

namespace game {

class SceneModeProxyBase : public engine::Behaviour {
    RAILSHOT_COMPONENT(SceneModeProxyBase, engine::Behaviour)
  public:
    bool IsRunning() const { return isRunning_; }

    // Initialize and OnModeExit stop the mode, OnModeEnter starts it; OnModeUpdate does
    // nothing unless a mode says otherwise.
    virtual void Initialize() { isRunning_ = false; }
    virtual void OnModeEnter(Orlo::LiteFSMState&) { isRunning_ = true; }
    virtual void OnModeUpdate(Orlo::LiteFSMState&) {}
    virtual void OnModeExit(Orlo::LiteFSMState&) { isRunning_ = false; }

  private:
    bool isRunning_ = false;
};

// A mode of the scene class T, which it reaches as Main().
template <class T>
class SceneModeProxy : public SceneModeProxyBase {
  public:
    T* Main() const { return main_.Get(); }
    void SetMain(T* main) { main_.Reset(main); }

  private:
    engine::Ref<T> main_;
};

}  // namespace game
