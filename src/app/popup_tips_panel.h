#pragma once
// The short text tip: one at a time under "UICanva/Canvas_Top"; a new tip replaces the
// text of the one shown and restarts its one-second wait before it fades out.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/color.h"

namespace game {

class PopupTipsPanel : public engine::Behaviour {
    RAILSHOT_COMPONENT(PopupTipsPanel, engine::Behaviour)
  public:
    engine::Ref<engine::Animator> mAnimator;

    static void PopupTips(const std::string& txt);
    static void PopupTips(const std::string& txt, const engine::Color& color);
    static PopupTipsPanel* mPopupTipsPanel() { return sTips.Get(); }

    void OpenAnimator();
    void DestroyTips();
    void PopupNextTop() {}

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void Show(const std::string& txt, const engine::Color& color);
    static inline engine::Ref<PopupTipsPanel> sTips;
    static inline engine::Ref<engine::GameObject> sHeadShot;  // mPopupHeadShotPanel
};

}  // namespace game
