#pragma once
// Small builders for UI tests: a 540 x 960 screen, canvases scaled from 1080 x 1920
// (so one UI unit is half a pixel), and rectangles placed around the canvas centre.
#include "engine/core/game_object.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace uitest {

engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0);
// A centred rectangle at `pos` (UI units from the parent's centre) of `size`.
engine::GameObject* MakeRect(const std::string& name, engine::Transform* parent,
                             engine::Vector2 pos = {0, 0}, engine::Vector2 size = {200, 200});
// The same with an Image (a pointer target).
engine::GameObject* MakeImage(const std::string& name, engine::Transform* parent,
                              engine::Vector2 pos = {0, 0}, engine::Vector2 size = {200, 200});
// Screen point of a UI position on a canvas (canvas centre = screen centre).
engine::Vector2 Screen(engine::Vector2 uiFromCentre);

}  // namespace uitest
