/*
 * Collects the debug lines for one path and two virtual cameras and sorts them by colour to check
 * what is drawn. No frame is stepped and there is no brain; the camera with priority 20 is
 * expected to be the live one.
 */
#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "engine/vcam/dolly_path.h"
#include "engine/vcam/vcam_debug.h"
#include "engine/vcam/virtual_camera.h"

using engine::Color;
using engine::GameObject;

TEST(VcamDebug, ShowsPathsWaypointsAndTheLiveCamerasView) {
    engine::testing::Harness h;
    h.NewScene();
    auto* path = GameObject::Create("Path")->AddComponent<engine::DollyPath>();
    path->waypoints = {{{0, 0, 0}, 0}, {{4, 0, 0}, 0}};
    path->smooth = false;
    auto* live = GameObject::Create("Live")->AddComponent<engine::VirtualCamera>();
    live->priority = 20;
    live->transform()->SetPosition({0, 5, 0});
    GameObject::Create("Other")->AddComponent<engine::VirtualCamera>();

    engine::VcamDebugOptions o;
    o.samplesPerSegment = 4;
    const auto lines = engine::CollectVcamDebugLines(o);
    int yellow = 0, cyan = 0, green = 0, grey = 0;
    for (const auto& l : lines) {
        yellow += l.color == Color::Yellow();
        cyan += l.color == Color(0, 1, 1, 1);
        green += l.color == Color::Green();
        grey += l.color == Color::Gray();
    }
    // One segment at four samples gives four lines.
    EXPECT_EQ(yellow, 4);
    EXPECT_EQ(cyan, 6);  // a cross of three lines per waypoint
    // Green belongs to the live camera's view; the other camera gets the single grey line.
    EXPECT_EQ(green, 8);
    EXPECT_EQ(grey, 1);
    // The path is drawn first, from its first waypoint.
    EXPECT_EQ(lines.front().from, engine::Vector3(0, 0, 0));
    for (const auto& l : lines)
        if (l.color == Color::Green() && l.from == engine::Vector3(0, 5, 0)) {
            EXPECT_GT(l.to.z, 0.0f);  // it looks forward
        }
}
