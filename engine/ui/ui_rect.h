#pragma once
// An axis-aligned rectangle in UI units: x, y of the bottom-left corner, width, height.
#include <algorithm>

#include "engine/core/math.h"

namespace engine {

struct UIRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr UIRect() = default;
    constexpr UIRect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so a touch on a border hits.
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.y >= y && p.x <= xMax() && p.y <= yMax();
    }
    UIRect Intersect(const UIRect& o) const {
        const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
        if (x1 <= x0 || y1 <= y0) return {x0, y0, 0.0f, 0.0f};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    bool operator==(const UIRect&) const = default;
};

}  // namespace engine
