/*
 * Checks particle systems, trails, lines and outlines, first through their counters and mesh data
 * and then as pixels of a rendered frame. A test builds a Harness and opens a scene before it
 * creates objects. Time moves in two ways: stepping the harness runs frames at 60 per second,
 * while Simulate advances one system by hand. Expected counts follow from rate, burst times and
 * lifetimes. The tests reuse an object from stage to stage, so changing a number in one setup
 * shifts the checks after it.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/render/line_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_util.h"

using namespace engine;
using rendertest::AddCamera;
using rendertest::AddShape;
using rendertest::Near;
using rendertest::Unlit;

namespace {

// A small square image keeps (32, 32) at the centre, which the drawing test reads directly.
engine::testing::HarnessOptions Small() {
    engine::testing::HarnessOptions o;
    o.screenWidth = 64;
    o.screenHeight = 64;
    return o;
}

// The system comes back already playing with its default fields. Tests that need exact counts call
// Stop(true) before they set anything; the same-seed test relies on it running at once.
ParticleSystem* MakeSystem(const char* name = "fx") {
    auto* g = GameObject::Create(name);
    auto* p = g->AddComponent<ParticleSystem>();  // plays on enable
    return p;
}

TEST(Particles, EmissionBurstsCycleAndEnd) {
    engine::testing::Harness h;  // 60 frames per second
    h.NewScene();
    auto* p = MakeSystem();
    p->Stop(true);
    p->duration = 1.0f;
    p->looping = false;
    p->rateOverTime = 10.0f;
    p->startLifetime = MinMax(0.5f);
    // Listed out of time order on purpose: the burst at 0 must still fire before the one at 0.5.
    p->bursts = {{0.5f, 3}, {0.0f, 5}};
    int ended = 0;
    // Added after the Stop above, so that stop does not enter the count.
    p->stopped.Add([&] { ++ended; });
    p->Play();
    // t=0.1: the burst of 5 and one from the rate.
    h.StepSeconds(0.1f);
    EXPECT_EQ(p->particleCount(), 6);
    h.StepSeconds(0.45f);  // t=0.55: burst of 3 at 0.5; rate gave 5; the burst of 5 died at 0.5
    // The rate emitted at about 0.1, 0.2, 0.3, 0.4 and 0.5 s. The first of these lives until 0.6,
    // so all five are alive, and with the burst of 3 that makes 8.
    EXPECT_EQ(p->particleCount(), 1 + 4 + 3 + 0);
    EXPECT_TRUE(p->isEmitting());
    h.StepSeconds(0.5f);  // t=1.05: emission over, the rest still alive
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->IsAlive());
    EXPECT_EQ(ended, 0);
    // Now about t=1.65. The last particle was born by 1.0 and lives 0.5 s, so the system is empty
    // and reports its end.
    h.StepSeconds(0.6f);
    EXPECT_FALSE(p->IsAlive());
    EXPECT_EQ(ended, 1);
    h.StepSeconds(0.5f);
    EXPECT_EQ(ended, 1);  // once per play

    // A looping system fires its bursts every cycle and respects the cap.
    p->looping = true;
    p->rateOverTime = 0.0f;
    // Longer than the three cycles stepped below, so no particle dies and the count shows the
    // bursts alone: 4, then 8, then 12 cut to the cap of 10.
    p->startLifetime = MinMax(10.0f);
    p->bursts = {{0.0f, 4}};
    p->maxParticles = 10;
    p->Play();
    h.StepSeconds(0.05f);
    EXPECT_EQ(p->particleCount(), 4);
    h.StepSeconds(1.0f);
    EXPECT_EQ(p->particleCount(), 8);
    h.StepSeconds(1.0f);
    EXPECT_EQ(p->particleCount(), 10);
    p->Stop(true);
    EXPECT_EQ(p->particleCount(), 0);
    // Stopping a looping system by hand also raises the event, once more after the natural end
    // above.
    EXPECT_EQ(ended, 2);
}

TEST(Particles, MotionSpacesRandomRangesAndPrewarm) {
    engine::testing::Harness h;
    h.NewScene();
    auto* p = MakeSystem();
    p->Stop(true);
    p->rateOverTime = 0.0f;
    p->shape = ParticleShape::Cone;
    p->radius = 0.0f;
    p->angle = 0.0f;  // straight along local +Z
    p->startSpeed = MinMax(2.0f);
    p->startLifetime = MinMax(10.0f);
    p->gravityModifier = 1.0f;
    p->transform()->SetPosition({1, 0, 0});
    p->simulationSpace = SimulationSpace::World;
    p->Play();
    // With the rate at 0, this one particle is what the checks below measure. Simulate then moves
    // it 30 steps of 1/60 s without running any harness frames.
    p->Emit(1);
    for (int i = 0; i < 30; ++i)
        p->Simulate(1.0f / 60.0f);
    std::vector<Particle> ps;
    ASSERT_EQ(p->GetParticles(ps), 1);
    EXPECT_NEAR(ps[0].position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(ps[0].position.z, 1.0f, 1e-3f);  // 2 units/s for 0.5 s
    // Free fall gives -0.5 * 9.81 * 0.5² = -1.23. Adding velocity in steps of 1/60 s can differ
    // from that by about 0.04, which the tolerance covers.
    EXPECT_NEAR(ps[0].position.y, -0.5f * 9.81f * 0.25f, 0.05f);
    // World particles stay where they are when the emitter moves; local ones follow.
    p->transform()->SetPosition({5, 0, 0});
    EXPECT_NEAR(p->bounds().center.x, 1.0f, 0.6f);
    p->simulationSpace = SimulationSpace::Local;
    // Removes the world-space particle, so the bounds below come from the local one alone.
    p->Clear();
    p->gravityModifier = 0.0f;
    p->Emit(1);
    p->transform()->SetPosition({9, 0, 0});
    // No time passes between Emit and this check, so the centre moves with the emitter from 5 to 9
    // exactly.
    EXPECT_NEAR(p->bounds().center.x, 9.0f, 1e-3f);

    // Steering: live particles are read and written back.
    p->GetParticles(ps);
    ps[0].position = {0, 3, 0};
    ps[0].remainingLifetime = 0.25f;
    p->SetParticles(ps);
    p->GetParticles(ps);
    EXPECT_FLOAT_EQ(ps[0].position.y, 3.0f);
    // 0.3 s exceeds the 0.25 s written back, so the particle dies only if SetParticles stored the
    // lifetime too.
    p->Simulate(0.3f);
    EXPECT_EQ(p->particleCount(), 0);

    // Random between two stays inside the range and varies.
    p->startSize = MinMax(1.0f, 2.0f);
    p->Emit(50);
    p->GetParticles(ps);
    // Both start outside the range 1 to 2, so the first particle replaces them.
    float lo = 9, hi = 0;
    for (const auto& q : ps) {
        lo = std::min(lo, q.startSize);
        hi = std::max(hi, q.startSize);
    }
    EXPECT_GE(lo, 1.0f);
    EXPECT_LE(hi, 2.0f);
    // A spread this wide over 50 particles from one Emit call shows that the size is drawn per
    // particle, not once per call.
    EXPECT_GT(hi - lo, 0.5f);

    // Prewarm: a looping system starts full, as if a cycle had passed.
    auto* w = MakeSystem("warm");
    w->Stop(true);
    w->prewarm = true;
    w->duration = 2.0f;
    w->rateOverTime = 10.0f;
    w->startLifetime = MinMax(5.0f);
    w->Play();
    // One cycle of 2 s at 10 per second gives 20, and a lifetime of 5 s keeps them all alive. No
    // frame is stepped, so Play itself must have filled the system. The margin of 1 allows for a
    // particle due right at the cycle's end.
    EXPECT_NEAR(w->particleCount(), 20, 1);
}

TEST(Particles, SameSeedSameParticlesAndOverLifetimeDrawing) {
    // Each run has its own harness, gone before the next starts, so both begin from the same
    // random state. The particles are returned by value and outlive the scene.
    auto run = [] {
        engine::testing::Harness h;
        h.NewScene();
        auto* p = MakeSystem();
        p->shape = ParticleShape::Sphere;
        p->startSpeed = MinMax(1.0f, 3.0f);
        h.StepSeconds(1.0f);
        std::vector<Particle> ps;
        p->GetParticles(ps);
        return ps;
    };
    const auto a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].position, b[i].position);

    engine::testing::Harness h;
    h.NewScene();
    auto* p = MakeSystem();
    p->Stop(true);
    p->startLifetime = MinMax(1.0f);
    p->startSpeed = MinMax(0.0f);
    p->startSize = MinMax(2.0f);
    p->colorOverLifetimeEnabled = true;
    p->colorOverLifetime.keys = {{0.0f, Color(1, 0, 0, 1)}, {1.0f, Color(0, 0, 1, 0)}};
    p->sizeOverLifetimeEnabled = true;
    p->sizeOverLifetime.keys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    p->Emit(1);
    RenderView view;  // looking along +Z
    std::vector<DrawItem> items;
    p->Collect(view, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].mesh->colors()[0], (Color32{255, 0, 0, 255}));
    // The default view looks along +Z, so the square lies flat in z and its full size of 2 shows
    // in x.
    EXPECT_NEAR(items[0].mesh->bounds().size().x, 2.0f, 1e-4f);  // a camera-facing square
    EXPECT_NEAR(items[0].mesh->bounds().size().z, 0.0f, 1e-4f);
    p->Simulate(0.75f);
    // Makes items[0] below the item from the second Collect.
    items.clear();
    p->Collect(view, items);
    // At 0.75 of a 1 s lifetime the gradient is a quarter red and three quarters blue with alpha
    // 0.25, and the size is 2 * 0.25 = 0.5.
    EXPECT_EQ(items[0].mesh->colors()[0], ToColor32(Color(0.25f, 0, 0.75f, 0.25f)));
    EXPECT_NEAR(items[0].mesh->bounds().size().x, 0.5f, 1e-3f);
}

TEST(Particles, PrefabFieldsRoundTrip) {
    engine::testing::Harness h;
    h.NewScene();
    const auto json = Json::parse(R"({"name": "Burst", "components": [{"type": "ParticleSystem",
        "looping": false, "duration": 0.5, "startSpeed": {"min": 2, "max": 4, "random": true},
        "startColor": {"min": "#FFCC00"}, "bursts": [{"time": 0, "count": 12}], "shape": 1,
        "colorOverLifetimeEnabled": true,
        "colorOverLifetime": {"keys": [{"time": 0, "color": [1,1,1,1]}, {"time": 1, "color": [1,1,1,0]}]},
        "materials": [{"blend": "additive", "lit": false}]}]})");
    auto prefab = Prefab::FromJson(json, "burst.json", "burst");
    ASSERT_TRUE(prefab);
    // Zero errors means the loader accepted each key in the JSON, including a start colour given
    // by its min alone.
    EXPECT_EQ(prefab->errors(), 0);
    auto* p = Instantiate(*prefab)->GetComponent<ParticleSystem>();
    EXPECT_TRUE(p->startSpeed.random);
    EXPECT_FLOAT_EQ(p->startSpeed.max, 4.0f);
    EXPECT_EQ(p->shape, ParticleShape::Sphere);
    // Nothing calls Play: instantiating the prefab starts the system, and the burst at time 0
    // fires within these two frames.
    h.StepFrames(2);
    EXPECT_EQ(p->particleCount(), 12);
    EXPECT_EQ(p->startColor.min, Color::Hex(0xFFCC00));
}

TEST(Trails, PointsAgeOutStopAndClear) {
    engine::testing::Harness h;
    h.NewScene();
    auto* g = GameObject::Create("bullet");
    auto* t = g->AddComponent<TrailRenderer>();
    t->time = 0.5f;
    t->minVertexDistance = 0.05f;
    for (int i = 0; i < 30; ++i) {  // 0.5 s at 6 units/s
        // A step of 0.1 exceeds the minimum distance of 0.05, so each frame lays a point.
        g->transform()->Translate({0.1f, 0, 0}, Space::World);
        h.StepFrames(1);
    }
    EXPECT_NEAR(t->positionCount(), 30, 1);
    for (int i = 0; i < 30; ++i) {
        g->transform()->Translate({0.1f, 0, 0}, Space::World);
        h.StepFrames(1);
    }
    // 60 points have been laid in about 1 s, but those older than 0.5 s are gone.
    EXPECT_NEAR(t->positionCount(), 30, 1);  // the oldest fell away
    t->emitting = false;
    h.StepSeconds(0.6f);
    EXPECT_EQ(t->positionCount(), 0);
    t->emitting = true;
    h.StepFrames(1);
    g->transform()->Translate({1, 0, 0}, Space::World);
    h.StepFrames(1);
    // One point from the frame before the move and one from after it; the old trail does not come
    // back.
    EXPECT_EQ(t->positionCount(), 2);
    t->Clear();
    EXPECT_EQ(t->positionCount(), 0);
}

TEST(EffectsDrawing, ParticlesTrailLineAndOutlineShowUp) {
    engine::testing::Harness h(Small());
    h.NewScene();
    Camera* cam = AddCamera();
    auto* rs = RenderSystem::Current();
    // A still cloud of additive particles in the middle.
    auto* p = MakeSystem();
    p->Stop(true);
    p->transform()->SetPosition({0, 0, 5});
    p->shape = ParticleShape::Point;
    p->startSpeed = MinMax(0.0f);
    p->startSize = MinMax(1.5f);
    p->startColor = MinMaxColor(Color(1, 0.5f, 0, 1));
    p->startLifetime = MinMax(10.0f);
    // Zero speed and a point shape stack all three at the centre, where additive blending drives
    // red to its maximum.
    p->Emit(3);
    Bitmap img = rs->RenderNow();
    EXPECT_GT(img.PixelAt(32, 32).r, 200) << img.PixelAt(32, 32);
    EXPECT_EQ(img.PixelAt(2, 2), (Color32{0, 0, 0, 255}));
    // Frees the centre, which must be black in the next picture and show the crate later.
    p->Clear();

    // A line across the top, a trail across the bottom.
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositions({{-3, 1, 5}, {3, 1, 5}});
    line->startWidth = line->endWidth = 0.4f;
    line->startColor = line->endColor = Color(0, 1, 0);
    auto* mover = GameObject::Create("mover");
    auto* trail = mover->AddComponent<TrailRenderer>();
    // The sweep below takes about half a second, so no point ages out before the picture.
    trail->time = 5.0f;
    trail->startWidth = trail->endWidth = 0.4f;
    trail->startColor = trail->endColor = Color(0, 0, 1);
    for (int i = 0; i <= 30; ++i) {
        mover->transform()->SetPosition({-3.0f + 0.2f * i, -1, 5});
        h.StepFrames(1);
    }
    img = rs->RenderNow();
    // The trail is sampled at x = -1, which the mover passed at i = 10 (-3 + 0.2 * 10).
    const Vector3 top = cam->WorldToScreenPoint({0, 1, 5}),
                  bottom = cam->WorldToScreenPoint({-1, -1, 5});
    EXPECT_TRUE(Near(img.PixelAt(int(top.x), int(top.y)), Color(0, 1, 0)))
        << img.PixelAt(int(top.x), int(top.y));
    EXPECT_TRUE(Near(img.PixelAt(int(bottom.x), int(bottom.y)), Color(0, 0, 1)));
    EXPECT_TRUE(Near(img.PixelAt(32, 32), Color::Black()));
    line->SetEnabled(false);
    trail->SetEnabled(false);

    // An outline around a crate: outside the silhouette in the outline colour,
    // inside unchanged; off again leaves the background.
    auto* crate = AddShape("crate", PrimitiveType::Cube, {0, 0, 5}, Unlit(Color(0.6f, 0.4f, 0.2f)));
    auto* outline = crate->gameObject()->AddComponent<Outline>();
    outline->width = 4.0f;
    outline->color = Color(1, 0, 0);
    // The middle of the front face's right edge: the cube spans 0.5 each way from z = 5, so that
    // face is at 4.5. Two pixels further right is outside the crate yet still within an outline of
    // width 4.
    const Vector3 edge = cam->WorldToScreenPoint({0.5f, 0, 4.5f});
    const int ex = int(edge.x) + 2, ey = int(edge.y);
    img = rs->RenderNow();
    EXPECT_TRUE(Near(img.PixelAt(ex, ey), Color(1, 0, 0))) << img.PixelAt(ex, ey);
    EXPECT_TRUE(Near(img.PixelAt(32, 32), Color(0.6f, 0.4f, 0.2f)));
    outline->SetEnabled(false);
    img = rs->RenderNow();
    EXPECT_TRUE(Near(img.PixelAt(ex, ey), Color::Black()));
    outline->SetEnabled(true);
    outline->width = 0.0f;  // width 0 also hides it
    EXPECT_TRUE(Near(rs->RenderNow().PixelAt(ex, ey), Color::Black()));
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

}  // namespace
