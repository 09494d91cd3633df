#pragma once
// A text element: a string drawn in the UI font at a size (UI units), aligned in
// its rectangle. "\n" breaks lines.
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
    RAILSHOT_COMPONENT(Text, Graphic)
  public:
    std::string text;
    int fontSize = 36;  // UI units, usually 28..60
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    float lineSpacing = 1.0f;

    void SetText(const std::string& value) { text = value; }
    // Width of the widest line and height of all lines, UI units (approximate when
    // no font is at hand: 0.55 em per character).
    Vector2 PreferredSize() const;

    Text() { raycastTarget = false; }
    void Visit(FieldVisitor& v) override;
};

}  // namespace engine
