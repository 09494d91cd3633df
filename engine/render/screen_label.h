#pragma once
// A text on screen without the UI toolkit: placed at a point of the screen
// (`anchor`, 0..1 on each axis, plus `offset` pixels) or over a world point that
// it follows (health bars, damage numbers, name tags). Hidden while that point is
// behind the main camera.
#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/text_layout.h"
#include "engine/render/ui_painter.h"

namespace engine {

class ScreenLabel : public Behaviour, public UiLayer {
    RAILSHOT_COMPONENT(ScreenLabel, Behaviour)
  public:
    std::string text;
    int fontSize = 24;  // pixels
    Color color = Color::White();
    TextAlign alignment = TextAlign::MiddleCenter;
    Vector2 anchor{0.5f, 0.5f};         // screen fraction of the box's pivot
    Vector2 offset{0.0f, 0.0f};         // pixels
    Vector2 size{400.0f, 60.0f};        // box, pixels; lines wrap at its width
    Color background = Color::Clear();  // a plate behind the text when not clear
    float padding = 6.0f;               // pixels around the text for the plate
    int sortOrder = 0;
    std::string font;       // resource path; empty: the default font
    Ref<Transform> follow;  // when set, the box centres on this point seen by the main camera
    Vector3 worldOffset{0.0f};

    // Where the box lands this frame (screen pixels); false when hidden.
    bool ScreenBox(Rect& out) const;

    int uiSortOrder() const override { return sortOrder; }
    void PaintUi(UiPainter& painter) override;
    void Visit(FieldVisitor& v) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::shared_ptr<Font> loaded_;
    std::string loadedName_;
};

}  // namespace engine
