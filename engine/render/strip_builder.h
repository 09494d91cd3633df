#pragma once
// Camera-facing ribbons through a list of points (trails and lines). Private.
#include <vector>

#include "engine/core/color.h"
#include "engine/render/draw_item.h"
#include "engine/render/mesh.h"

namespace engine {

struct StripPoint {
    Vector3 position{0.0f};  // world
    float width = 1.0f;      // units
    Color color = Color::White();
};

// Fills `mesh` with a ribbon along the points, turned to face the viewer; `loop`
// joins the last point to the first. Fewer than two points leave it empty.
void BuildStrip(const std::vector<StripPoint>& points, bool loop, const RenderView& view,
                Mesh& mesh);

}  // namespace engine
