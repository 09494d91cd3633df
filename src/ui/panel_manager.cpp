/*
 * Opens panels through the object pool, closes them with a chosen animation, and counts down a
 * screen mask while a transition runs. Opening and closing both end in ShowScreenMaskTime, which
 * sets maskRunning_; as long as that is set, CloseTopOnBack refuses the back key. Opened panels
 * are kept in opened_ as references that can turn null, and TopPanel searches them from the newest
 * back.
 */
#include "src/ui/panel_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace game {

using engine::GameObject;

RAILSHOT_REGISTER_COMPONENT(PanelManager)

GameObject* PanelManager::Spawn(const std::string& path, engine::Transform* parent) {
    PoolManager* pool = PoolManager::Instance();
    GameObject* go = pool ? pool->CreatePool(path, PoolType::None, parent) : nullptr;
    // A reused object may already sit among the parent's children, so the order is set for fresh
    // and reused objects alike.
    if (go) go->transform()->SetAsLastSibling();
    return go;
}

void PanelManager::NoPanelOn(GameObject* go, const std::string& path) {
    engine::Log::Error("\"{}\" holds no panel component; not opened", path);
    // The object already hangs under the canvas by now, so it has to be removed or it would stay
    // there without a panel to close it.
    engine::Destroy(go);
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
            // Only this case replaces `duration`, so that the mask below lasts as long as the
            // value the animation call answers; the other cases mask for the duration passed in.
            duration = t->CloseForAnimation("close", duration, tweencallback);
            break;
    }
    ShowScreenMaskTime(duration);
}

EffectWidget* PanelManager::TopPanel() {
    // Null references go first, which lets the loop below use each entry without checking it.
    std::erase_if(opened_, [](const engine::Ref<EffectWidget>& r) { return !r.Get(); });
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it) {
        EffectWidget* p = it->Get();
        if (!p->gameObject()->activeInHierarchy() || p->gameObject()->IsDestroyPending()) continue;
        // Closing panels have given up their input first.
        const engine::CanvasGroup* g = p->mCanvasGroup.Get();
        if (g && !g->blocksRaycasts) continue;
        return p;
    }
    return nullptr;
}

bool PanelManager::CloseTopOnBack() {
    const int frame = engine::Time::frameCount();
    if (frame == backFrame_) return backClosed_;
    // Both fields are set before the early returns, so a refusal is remembered for the rest of the
    // frame just like a close.
    backFrame_ = frame;
    backClosed_ = false;
    if (maskRunning_) return false;  // a transition runs: the screen takes no input
    EffectWidget* top = TopPanel();
    if (!top || !top->b_CloseOnBack) return false;
    top->OnBack();
    backClosed_ = true;
    return true;
}

void PanelManager::Update() {
    if (engine::Input::GetKeyDown("escape")) CloseTopOnBack();
}

GameObject* PanelManager::FindMask() {
    // The found mask is kept and looked up again only once the reference is null. Without a mask
    // object the callers skip SetActive, but the count-down and maskRunning_ still work.
    if (GameObject* m = mScreenMask.Get()) return m;
    GameObject* root = GameObject::Find("UICanva");
    engine::Transform* t = root ? root->transform()->FindDeep("ScreenMask") : nullptr;
    mScreenMask.Reset(t ? t->gameObject() : nullptr);
    return mScreenMask.Get();
}

void PanelManager::ShowScreenMaskTime(float time) {
    if (maskRunning_) {
        // With 0.2 s left, a request for 0.3 s raises the rest to 0.3, and one for 0.1 s changes
        // nothing.
        if (time >= screenMaskTime) screenMaskTime = time;
        return;
    }
    screenMaskTime = time;
    if (GameObject* m = FindMask()) m->SetActive(true);
    // Has to be set before the routine starts, because the routine ends as soon as it finds the
    // flag cleared.
    maskRunning_ = true;
    Routines().Stop(maskRoutine_);
    // `self` is a parameter and not a capture: a coroutine keeps copies of its parameters, while
    // captures would die with this temporary lambda.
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
