#pragma once
// Base of the scene controllers. On creation it makes sure the managers exist, in the
// order the archive's first-start grant needs; every frame it runs the scene-mode machine.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "src/app/lite_fsm.h"
#include "src/app/scene_mode_proxy.h"

namespace game {

class SceneBase : public engine::Behaviour {
    RAILSHOT_COMPONENT(SceneBase, engine::Behaviour)
  public:
    // Created together with the controller.
    std::unique_ptr<Orlo::LiteFSM> mSceneModeFSM = std::make_unique<Orlo::LiteFSM>();

    // A new object named after P holding a P that serves this scene as T, registered as the
    // mode state of that name.
    template <class P, class T>
    P* AddSceneModeProxy() {
        const std::string name = P::StaticType().name;
        auto* go = engine::GameObject::Create(name);
        P* proxy = go->AddComponent<P>();
        proxy->SetMain(static_cast<T*>(this));
        engine::Ref<P> ref(proxy);
        mSceneModeFSM->Add(
            name,
            [ref](Orlo::LiteFSMState& s) {
                if (P* p = ref.Get()) p->OnModeEnter(s);
            },
            [ref](Orlo::LiteFSMState& s) {
                if (P* p = ref.Get()) p->OnModeUpdate(s);
            },
            [ref](Orlo::LiteFSMState& s) {
                if (P* p = ref.Get()) p->OnModeExit(s);
            });
        proxy->Initialize();
        return proxy;
    }
    template <class P>
    void SwitchSceneMode() {
        mSceneModeFSM->SetNextState(P::StaticType().name);
    }

  protected:
    void Awake() override;
    void Update() override { mSceneModeFSM->Update(engine::Time::deltaTime()); }
};

}  // namespace game
