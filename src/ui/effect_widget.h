#pragma once
// Base of every panel: on creation it finds the main canvas ("Canvas", whose height
// is the slide distance), its own canvas group (added when missing) and the
// "CutScreen" group under the main canvas, resets its local position and calls
// SuperOnAwake(); on its first frame SuperOnStart(). Open and close animations are
// tweens whose id is the canvas group (the panel object for cut-screen ones).
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/callbacks.h"
#include "engine/core/component.h"
#include "engine/ui/canvas_group.h"
#include "src/ui/ugui_animation_event.h"
#include "src/ui/ui_tween.h"

namespace game {

class EffectWidget : public engine::Behaviour {
    RAILSHOT_COMPONENT(EffectWidget, engine::Behaviour)
  public:
    engine::Ref<engine::CanvasGroup> mCanvasGroup;
    engine::Ref<engine::Transform> mCanvasScaler;
    engine::Ref<engine::CanvasGroup> mCutScreen;
    engine::Ref<engine::Animator> mAnimator;
    engine::Ref<UGUIAnimationEvent> mUGUIAnimationEvent;
    // The back key (Escape) may close this panel while it is the top one.
    bool b_CloseOnBack = false;

    virtual void SuperOnAwake() = 0;
    virtual void SuperOnStart() = 0;

    // Main canvas height, UI units (1920 on the reference screen).
    float CanvasHeight() const;
    void PlaceToSide(float StartPos);
    void SetBlocksRaycasts(bool isOpen);

    // Without an animation controller these answer `percent` and do nothing.
    template <class T>
    float OpenForAnimation(const std::string& clipname, float percent,
                           ED_1Param<T*> callback = {}) {
        return OpenForAnimationBase(clipname, percent, Bind<T>(callback));
    }
    float CloseForAnimation(const std::string& clipname, float percent, ED_Void callback = {});

    template <class T>
    void MoveInForUp(float duration, Ease ease, ED_1Param<T*> callback = {}, float delay = 0) {
        MoveIn(+1, duration, ease, Bind<T>(callback), delay);
    }
    template <class T>
    void MoveInForDown(float duration, Ease ease, ED_1Param<T*> callback = {}, float delay = 0) {
        MoveIn(-1, duration, ease, Bind<T>(callback), delay);
    }
    template <class T>
    void FadeIn(float duration, Ease ease, ED_1Param<T*> callback = {}, float delay = 0) {
        FadeInBase(duration, ease, Bind<T>(callback), delay);
    }
    template <class T>
    void BlankCutScreenIn(float duration, Ease ease, ED_1Param<T*> callback = {}, float delay = 0) {
        BlankCutScreenInBase(duration, ease, Bind<T>(callback), delay);
    }
    template <class T>
    void Popup(float duration, Ease ease, ED_1Param<T*> callback = {}, float delay = 0) {
        PopupBase(duration, ease, Bind<T>(callback), delay);
    }

    void MoveOutToUpAndDestroy(ED_Void callback, float duration, Ease ease, float delay = 0);
    void MoveOutToDownAndDestroy(ED_Void callback, float duration, Ease ease, float delay = 0);
    void BlankCutScreenDestroy(ED_Void callback, float duration, Ease ease, float delay = 0);
    void FadeOutAndDestroy(ED_Void callback, float duration, Ease ease);
    void DirectDestroy();

    void Awake() override;
    void Start() override;
    // What the back key does to a panel that allows it: fades it out (0.2 s).
    virtual void OnBack();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    // Animated panels fill these in; the base has no animation controller.
    virtual bool HasAnimator() const { return false; }
    virtual float OpenForAnimationBase(const std::string& clipname, float percent,
                                       ED_Void callback);

  private:
    template <class T>
    ED_Void Bind(const ED_1Param<T*>& callback) {
        if (!callback) return {};
        engine::Ref<EffectWidget> self(this);
        return ED_Void([self, callback] {
            if (auto* me = self.Get()) callback(static_cast<T*>(me));
        });
    }
    void MoveIn(float sign, float duration, Ease ease, ED_Void done, float delay);
    void MoveOut(float sign, ED_Void callback, float duration, Ease ease, float delay);
    void FadeInBase(float duration, Ease ease, ED_Void done, float delay);
    void BlankCutScreenInBase(float duration, Ease ease, ED_Void done, float delay);
    void PopupBase(float duration, Ease ease, ED_Void done, float delay);
    const void* GroupId() const { return mCanvasGroup.Get(); }
};

}  // namespace game
