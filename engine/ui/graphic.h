#pragma once
// A visible UI element: a colour, and whether it takes pointer input (a pointer cast
// target). What it draws is data its subclasses hold; the drawing pass reads it.
#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

class Canvas;

class Graphic : public Behaviour {
    RAILSHOT_COMPONENT(Graphic, Behaviour)
  public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Set by selectables' colour transitions; multiplies `color` when drawn.
    Color tint = Color::White();

    Canvas* canvas() const;
    // Colour with tint, canvas-group alpha applied.
    Color DrawColor() const;
    // Whether a screen point (pixels) falls on this graphic's rectangle.
    virtual bool Raycast(Vector2 screenPoint) const;

    void Awake() override;
    void Visit(FieldVisitor& v) override;
};

}  // namespace engine
