#pragma once
// The settings button: a tap unfolds the column of settings buttons below "Btn" (its
// spacing opens out and it fades in), the next tap folds it away again.
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_group.h"

namespace game {

class BtnSetting : public engine::Behaviour {
    RAILSHOT_COMPONENT(BtnSetting, engine::Behaviour)
  public:
    static constexpr float kOpenSpacing = 10.0f;     // UI units between buttons
    static constexpr float kClosedSpacing = -75.0f;  // buttons stacked under each other
    static constexpr float kSpacingSeconds = 0.3f;
    static constexpr float kFadeSeconds = 0.15f;
    static constexpr float kFadeDelay = 0.1f;  // opening only

    engine::Ref<engine::VerticalLayoutGroup> s_BtnGroup;
    engine::Ref<engine::CanvasGroup> s_CanvasGroup;
    bool b_IsOpen = false;

    void OnClick();
    void Awake() override;
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
