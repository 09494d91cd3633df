#include "src/ui/panel_manager.h"

#include "engine/core/game_object.h"

namespace game {

using engine::GameObject;

RAILSHOT_REGISTER_COMPONENT(PanelManager)

GameObject* PanelManager::Spawn(const std::string& path, engine::Transform* parent) {
    PoolManager* pool = PoolManager::Instance();
    GameObject* go = pool ? pool->CreatePool(path, PoolType::None, parent) : nullptr;
    if (go) go->transform()->SetAsLastSibling();
    return go;
}

void PanelManager::ClosePanel(EffectWidget* t, CloseType type, ED_Void tweencallback,
                              float duration, Ease ease, float delay) {
    if (!engine::Alive(t)) return;
    switch (type) {
        case CloseType::None:
            t->DirectDestroy();
            break;
        case CloseType::BlankCutScreenDestroy:
            t->BlankCutScreenDestroy(tweencallback, duration, ease, delay);
            break;
        case CloseType::FadeOutAndDestroy:
            t->FadeOutAndDestroy(tweencallback, duration, ease);
            break;
        case CloseType::MoveOutToDownAndDestroy:
            t->MoveOutToDownAndDestroy(tweencallback, duration, ease, delay);
            break;
        case CloseType::MoveOutToUpAndDestroy:
            t->MoveOutToUpAndDestroy(tweencallback, duration, ease, delay);
            break;
        case CloseType::Animator:
            duration = t->CloseForAnimation("close", duration, tweencallback);
            break;
    }
    ShowScreenMaskTime(duration);
}

GameObject* PanelManager::FindMask() {
    if (GameObject* m = mScreenMask.Get()) return m;
    GameObject* root = GameObject::Find("UICanva");
    engine::Transform* t = root ? root->transform()->FindDeep("ScreenMask") : nullptr;
    mScreenMask.Reset(t ? t->gameObject() : nullptr);
    return mScreenMask.Get();
}

void PanelManager::ShowScreenMaskTime(float time) {
    if (maskRunning_) {
        if (time >= screenMaskTime) screenMaskTime = time;
        return;
    }
    screenMaskTime = time;
    if (GameObject* m = FindMask()) m->SetActive(true);
    maskRunning_ = true;
    Routines().Stop(maskRoutine_);
    maskRoutine_ = Routines().Start([](PanelManager* self) -> engine::Routine {
        for (;;) {
            self->UpdateScreenMaskTime();
            if (!self->maskRunning_) co_return;
            co_await engine::WaitSeconds{0.05f};
        }
    }(this));
}

void PanelManager::UpdateScreenMaskTime() {
    screenMaskTime -= 0.05f;
    if (screenMaskTime > 0) return;
    if (GameObject* m = FindMask()) m->SetActive(false);
    maskRunning_ = false;
}

}  // namespace game
