#include "src/shooting/touch_widget.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "src/config/game_setting.h"
#include "src/shooting/sk_tools.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(TouchWidget)

using engine::Input;
using engine::Vector2;

void TouchWidget::ComputeGeometry() {
    const Vector2 size = Input::screenSize();
    geometryScreen_ = size;
    ScreenCenter = size * 0.5f;
    offect_x = CamareMaxAngle.x * size.x * 0.5f;
    offect_y = CamareMaxAngle.y * size.y * 0.5f;
    offect_z = CamareMaxAngle.z * size.x * 0.5f;
    offect_w = CamareMaxAngle.w * size.y * 0.5f;
    MaxScreenSize = {ScreenCenter.x - offect_x, ScreenCenter.x + offect_z,
                     ScreenCenter.y + offect_y, ScreenCenter.y - offect_w};
}

void TouchWidget::SuperOnAwake() {
    if (engine::GameObject* c = engine::GameObject::Find("Canvas"))
        TheCanvas.Reset(c->GetComponent<engine::Canvas>());
    if (!rectTransform) rectTransform.Reset(transform());
    ComputeGeometry();
    StartScreenPoint = ScreenCenter;
    OldScreenPoint = ScreenCenter;
}

void TouchWidget::SuperOnStart() {
    ComputeGeometry();
    StartScreenPoint = ScreenCenter;
}

void TouchWidget::Normalize() {
    Vector2& p = StartScreenPoint;
    if (p.x < MaxScreenSize.x)
        p.x = MaxScreenSize.x;
    else if (p.x > MaxScreenSize.y)
        p.x = MaxScreenSize.y;
    if (p.y > MaxScreenSize.z)
        p.y = MaxScreenSize.z;
    else if (p.y < MaxScreenSize.w)
        p.y = MaxScreenSize.w;
    const float w = offect_x + offect_z, h = offect_y + offect_w;
    // A zero reach cannot aim; answer the centre rather than dividing by it.
    Angle.x = w > 0 ? 2.0f * (p.x - ScreenCenter.x) / w : 0.0f;
    Angle.y = h > 0 ? -2.0f * (p.y - ScreenCenter.y) / h : 0.0f;
}

Vector2 TouchWidget::PositionConvert(const engine::Transform* rectTran, Vector2 pos) const {
    if (!rectTran) return pos;
    return engine::RectTransformUtil::ScreenToLocal(rectTran, pos);
}

void TouchWidget::OnPointerDown(engine::PointerEventData& t) {
    if (!b_CanTouch) return;
    // A touch that lands on any other element (a button over the play area) does not aim.
    if (engine::EventSystem* es = engine::EventSystem::current()) {
        const auto hits = es->RaycastAll(t.position);
        if (hits.size() != 1 || hits.front().gameObject != gameObject()) return;
    }
    b_MoustDown = true;
    if (b_NeedVibrateEffect) SKTools::TapticImpact(SKTools::TapticImpactType::Medium);
    if (IsBeginPointerForCenter) StartScreenPoint = ScreenCenter;
    OldScreenPoint = t.position;
    OnTouchDown(StartScreenPoint, UiPos());
}

void TouchWidget::Update() {
    if (!b_CanTouch) return;
    // A resize or full-screen switch moves the centre and the reach: keep the aim where it
    // was rather than leaving the pointer on stale bounds.
    if (Input::screenSize() != geometryScreen_) {
        const Vector2 aim = Angle;
        ComputeGeometry();
        StartScreenPoint = {ScreenCenter.x + aim.x * 0.5f * (offect_x + offect_z),
                            ScreenCenter.y - aim.y * 0.5f * (offect_y + offect_w)};
        Normalize();
        OldScreenPoint = Input::mousePosition();
    }
    // A release can be lost (focus gone while the finger was down): a finger that is no
    // longer held counts as released.
    if (b_MoustDown && (Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0)))
        OnPointerUp(Input::mousePosition());
    if (b_adsorb) {
        if (!b_MoustDown) {
            OnDrag();
        } else {
            b_adsorb = false;
            b_coerce_adsorb = false;
        }
    }
    if (b_MoustDown) OnDrag(Input::mousePosition(), 0.0f);
}

void TouchWidget::OnApplicationFocus(bool focused) {
    if (!focused && b_MoustDown && b_CanTouch) OnPointerUp(Input::mousePosition());
}

void TouchWidget::OnDrag(Vector2 t, float jump) {
    if (!b_CanTouch) return;
    if (!b_CanDrag) {
        OldScreenPoint = t;  // travel before the sight opens is dropped
        return;
    }
    const Vector2 d = (t - OldScreenPoint) * f_sensitivity;
    StartScreenPoint += Vector2(d.x, d.y + jump);
    OldScreenPoint = t;
    Normalize();
    OnUpdatePointer(Angle, UiPos());
}

void TouchWidget::OnDrag() {
    const float k = std::clamp(
        engine::Time::deltaTime() * GameSetting::Instance().CamareSmoothFactor, 0.0f, 1.0f);
    StartScreenPoint += (vec3_adsorb - StartScreenPoint) * k;
    if (glm::distance(StartScreenPoint, vec3_adsorb) < 0.5f) b_adsorb = false;
    Normalize();
    OnUpdateRotation(Angle, UiPos());
}

void TouchWidget::SetAdsorbTagert(Vector2 target, bool coerce_adsorb) {
    b_adsorb = true;
    b_coerce_adsorb = coerce_adsorb;
    // An enemy outside the reach would leave the drift chasing a point the pointer can
    // never reach (it is clamped every step), so it would never end.
    target = glm::clamp(target, Vector2(-1.0f), Vector2(1.0f));
    vec3_adsorb = {ScreenCenter.x + target.x * 0.5f * (offect_x + offect_z),
                   ScreenCenter.y - target.y * 0.5f * (offect_y + offect_w)};
    vec3_adsorb.x =
        std::clamp(vec3_adsorb.x, MaxScreenSize.x, std::max(MaxScreenSize.x, MaxScreenSize.y));
    vec3_adsorb.y =
        std::clamp(vec3_adsorb.y, MaxScreenSize.w, std::max(MaxScreenSize.w, MaxScreenSize.z));
}

void TouchWidget::ResetSights(bool touchUp) {
    if (touchUp && b_MoustDown) OnTouchUp(StartScreenPoint, UiPos());
    b_MoustDown = false;
    Angle = {0.0f, 0.0f};
    StartScreenPoint = ScreenCenter;
    OldScreenPoint = ScreenCenter;
    ScreenCenter = Input::screenSize() * 0.5f;
}

void TouchWidget::DoJump(float jump) {
    if (b_MoustDown) OnDrag(Input::mousePosition(), jump);
}

void TouchWidget::OnPointerUp(Vector2 /*t*/) {
    if (!b_CanTouch) return;
    b_MoustDown = false;
    OnTouchUp(StartScreenPoint, UiPos());
}

void TouchWidget::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("b_NeedVibrateEffect", b_NeedVibrateEffect)(
        "IsBeginPointerForCenter", IsBeginPointerForCenter)("CamareMaxAngle", CamareMaxAngle)(
        "b_CanTouch", b_CanTouch)("b_CanDrag", b_CanDrag)("f_sensitivity", f_sensitivity)(
        "TheCanvas", TheCanvas)("rectTransform", rectTransform);
}

}  // namespace game
