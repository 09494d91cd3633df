#pragma once
// The virtual pointer behind aiming. The finger does not point at the target: dragging
// moves a pointer by the finger's travel times `f_sensitivity`, and the pointer's offset
// from the screen centre, normalised to the reach rectangle, is the aim (`Angle`, -1..1,
// upwards negative). With no finger down the pointer may drift to an aim-assist target.
// Screen points are pixels with the origin bottom-left.
#include "engine/core/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_handlers.h"
#include "src/ui/effect_widget.h"

namespace game {

class TouchWidget : public EffectWidget, public engine::IPointerDownHandler {
    RAILSHOT_COMPONENT(TouchWidget, EffectWidget)
  public:
    using Vector2 = engine::Vector2;
    using Vector4 = engine::Vector4;

    bool b_NeedVibrateEffect = false;  // a medium pulse at each accepted touch-down
    bool IsBeginPointerForCenter = true;
    // Reach as fractions of half the screen: x left, y up, z right, w down.
    Vector4 CamareMaxAngle{0.5f, 0.5f, 0.5f, 0.5f};
    bool b_CanTouch = true;
    bool b_CanDrag = false;      // only while the sight is open
    float f_sensitivity = 1.0f;  // pointer pixels per finger pixel
    bool b_MoustDown = false;
    Vector2 StartScreenPoint{0.0f};  // the pointer
    Vector2 OldScreenPoint{0.0f};    // the finger at the last update
    Vector2 ScreenCenter{0.0f};
    Vector2 Angle{0.0f};
    Vector4 MaxScreenSize{0.0f};  // leftmost, rightmost, topmost, lowest pointer position
    engine::Ref<engine::Canvas> TheCanvas;
    engine::Ref<engine::Transform> rectTransform;
    float offect_x = 0, offect_y = 0, offect_z = 0, offect_w = 0;  // reach in pixels
    Vector2 vec3_adsorb{0.0f};  // where the drifting pointer goes
    bool b_adsorb = false;
    bool b_coerce_adsorb = false;

    // Raised with (pointer or Angle, pointer in this panel's local UI coordinates).
    virtual void OnTouchDown(Vector2 /*position*/, Vector2 /*uiPos*/) {}
    virtual void OnTouchDrag(Vector2 /*uiPos*/) {}
    virtual void OnTouchUp(Vector2 /*position*/, Vector2 /*uiPos*/) {}
    virtual void OnUpdatePointer(Vector2 /*angle*/, Vector2 /*uiPos*/) {}
    virtual void OnUpdateRotation(Vector2 /*angle*/, Vector2 /*uiPos*/) {}

    void OnPointerDown(engine::PointerEventData& t) override;
    void OnPointerUp(Vector2 t);
    // A finger move to t; jump pixels more upwards (recoil).
    void OnDrag(Vector2 t, float jump);
    // One drift step.
    void OnDrag();
    // Drift to the normalised aim `target` (-1..1 each way; clamped to the reach).
    void SetAdsorbTagert(Vector2 target, bool coerce_adsorb);
    void ResetSights(bool touchUp);
    void DoJump(float jump);
    Vector2 PositionConvert(const engine::Transform* rectTran, Vector2 pos) const;
    // Centre, reach and bounds from the current screen size.
    void ComputeGeometry();
    // The pointer clamped to the bounds and normalised into Angle.
    void Normalize();

    void SuperOnAwake() override;
    void SuperOnStart() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    Vector2 UiPos() const { return PositionConvert(rectTransform.Get(), StartScreenPoint); }
    Vector2 geometryScreen_{0.0f};  // the screen size the geometry was made for
};

}  // namespace game
