#pragma once
// A scroll view: its content (a child of the viewport) is dragged along the allowed
// axes; elastic movement lets it go past the edges and springs back (`elasticity`
// seconds), clamped movement stops at the edges, inertia keeps it moving after a
// drag and slows it by `decelerationRate` per second. The normalised position is 0..1
// per axis (0 left / bottom). Changes are reported every frame they happen.
#include "engine/core/delegate.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    RAILSHOT_COMPONENT(ScrollRect, Behaviour)
  public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<Transform> content;
    Ref<Transform> viewport;  // none: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 1.0f;   // UI units per scroll line
    Delegate<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2(0.0f); }
    bool dragging() const { return dragging_; }

    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    Transform* viewRect() const;
    // Content bounds and view bounds in the viewport's local space (after UpdateBounds).
    UIRect contentBounds() const { return contentBounds_; }
    UIRect viewBounds() const { return viewBounds_; }
    void UpdateBounds();

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Visit(FieldVisitor& v) override;

  private:
    void SetNormalizedPosition(float value, int axis);
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    void UpdatePrevData();

    Vector2 velocity_{0.0f};
    bool dragging_ = false;
    Vector2 pointerStartLocal_{0.0f};
    Vector2 contentStart_{0.0f};
    UIRect contentBounds_, viewBounds_;
    UIRect prevContentBounds_, prevViewBounds_;
    Vector2 prevPosition_{0.0f};
    bool hasPrev_ = false;
};

}  // namespace engine
