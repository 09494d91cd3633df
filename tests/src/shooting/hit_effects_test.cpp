/*
 * Shows hits on various surfaces and checks the particles, the sound and the damage number that
 * each one produces. The fixture makes the sound platform before it fetches the shared HitEffects,
 * then records the damage events in a list. Show always takes a surface and is checked at once,
 * before any frame is stepped, while ShowImpact takes a layer and may return null when a recent
 * hit nearby already covers it. Later tests step time to see effects and sound objects return to
 * their pools, and one loads the whole sample scene.
 */
#include "src/shooting/hit_effects.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas_group.h"
#include "src/platform/sound_2d.h"
#include "src/shooting/sound_3d.h"
#include "tests/common/sound_platform.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

class HitEffectsTest : public ::testing::Test {
  protected:
    HitEffectsTest() {
        engine::Preferences::Close();
        h.NewScene();
        testing_support::CreateSoundPlatform(false);
        fx = HitEffects::Instance();
        // The numbers are not drawn by HitEffects itself; it raises an event, and this listener
        // stores what a display would receive.
        fx->ED_OnShowDamage.Add([this](Vector3 p, float d, bool head) {
            numbers.push_back({p, d, head});
        });
    }
    ~HitEffectsTest() override { engine::Preferences::Close(); }

    struct Number {
        Vector3 point;
        float damage;
        bool head;
    };
    // Sums over the object and its children, since one effect can be built from several particle
    // systems.
    static int Particles(GameObject* go) {
        int n = 0;
        for (auto* ps : go->GetComponentsInChildren<engine::ParticleSystem>())
            n += ps->particleCount();
        return n;
    }
    // Takes the upper end of the start size range, so the result does not depend on which sizes
    // were drawn at random.
    static float Biggest(GameObject* go) {
        float s = 0;
        for (auto* ps : go->GetComponentsInChildren<engine::ParticleSystem>())
            s = std::max(s, ps->startSize.max);
        return s;
    }
    engine::testing::Harness h;
    HitEffects* fx = nullptr;
    std::vector<Number> numbers;
};

// No frame is stepped inside the loop, so anything that waits for a later update would be found
// missing.
TEST_F(HitEffectsTest, EveryHitShowsParticlesSoundAndNumberInTheSameFrame) {
    const HitSurface all[] = {HitSurface::Body, HitSurface::Head,   HitSurface::Metal,
                              HitSurface::Wood, HitSurface::Ground, HitSurface::Explosion};
    int sounds = 0;
    for (HitSurface s : all) {
        const Vector3 at(1, 2, 10);
        GameObject* go = fx->Show({at, {0, 0, -1}, 25, s});
        ASSERT_NE(go, nullptr) << HitEffects::LookOf(s).effect;
        EXPECT_GT(Particles(go), 0) << HitEffects::LookOf(s).effect;  // before any frame
        EXPECT_EQ(go->transform()->position(), at);
        // A dot product of 1 between unit vectors means the effect looks straight along the
        // surface normal.
        EXPECT_NEAR(glm::dot(go->transform()->forward(), Vector3(0, 0, -1)), 1, 1e-4f);
        ++sounds;
        // Sounds are looked up by a running number from 1, so this works only while each Show
        // starts exactly one sound.
        engine::AudioSource* a = Sound3D::QueryEffect(sounds);
        ASSERT_NE(a, nullptr) << HitEffects::LookOf(s).sound;
        EXPECT_NE(a->clip, nullptr) << HitEffects::LookOf(s).sound;
        EXPECT_EQ(a->transform()->position(), at);  // no listener: where it was hit
    }
    ASSERT_EQ(numbers.size(), std::size(all));
    for (size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(numbers[i].damage, 25);
        // The head flag follows the surface alone; the damage is 25 for all six hits.
        EXPECT_EQ(numbers[i].head, all[i] == HitSurface::Head);
    }
    EXPECT_FALSE(h.log().Contains(engine::LogLevel::Error, ""));
}

TEST_F(HitEffectsTest, AHeadHitIsBiggerAndGoldenThanABodyHit) {
    GameObject* body = fx->Show({{0, 0, 5}, {0, 0, -1}, 10, HitSurface::Body});
    GameObject* head = fx->Show({{0, 1, 5}, {0, 0, -1}, 20, HitSurface::Head});
    EXPECT_GT(Particles(head), Particles(body));
    EXPECT_GT(Biggest(head), Biggest(body));
    // Checks each particle system of the effect, so a single part left in another colour fails.
    for (auto* ps : head->GetComponentsInChildren<engine::ParticleSystem>()) {
        const engine::Color c = ps->startColor.min;
        EXPECT_GT(c.r, 0.9f);  // gold: strong red and green, little blue
        EXPECT_GT(c.g, 0.7f);
        EXPECT_LT(c.b, 0.4f);
    }
}

// A zero normal has no direction to face, so the effect points up instead. With zero damage the
// particles still appear but no event is raised.
TEST_F(HitEffectsTest, NoDamageNoNumberAndAFlatNormalStillFaces) {
    GameObject* go = fx->Show({{0, 0, 0}, {0, 0, 0}, 0, HitSurface::Ground});
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(numbers.empty());
    EXPECT_NEAR(glm::dot(go->transform()->forward(), Vector3(0, 1, 0)), 1, 1e-4f);
    // A normal of length 3 gives the same facing as a unit one.
    GameObject* down = fx->Show({{0, 0, 0}, {0, -3, 0}, 0, HitSurface::Ground});
    EXPECT_NEAR(glm::dot(down->transform()->forward(), Vector3(0, -1, 0)), 1, 1e-4f);
}

TEST_F(HitEffectsTest, EffectsGoBackToThePoolSoALongFightLeaksNothing) {
    // Counts particle systems on active objects only; effects put back in the pool are inactive
    // and do not count.
    auto live = [&] {
        int n = 0;
        for (auto* ps : h.world().FindObjectsOfType<engine::ParticleSystem>(false))
            n += ps != nullptr;
        return n;
    };
    // Ten hits a second for 20 s.
    int peak = 0, late = 0;
    // Every fifth hit is to the head, which makes 40 head and 160 body hits and exercises the two
    // kinds of effect together.
    for (int i = 0; i < 200; ++i) {
        fx->Show({{0, 0, 5}, {0, 0, -1}, 10, i % 5 == 0 ? HitSurface::Head : HitSurface::Body});
        h.StepSeconds(0.1f);
        peak = std::max(peak, live());
        if (i >= 100) late = std::max(late, live());
    }
    EXPECT_LE(late, peak);
    EXPECT_LT(peak, 40);  // a handful of effects in flight, never hundreds
    // Two seconds without hits outlast any effect still in flight, so the count must fall to zero
    // and not merely stay low.
    h.StepSeconds(2);
    EXPECT_EQ(live(), 0);
    // The sounds' objects are put away too, a few kept for reuse, never one per hit.
    int sounds = 0, playing = 0;
    // Inactive objects are included here, so the total also covers the parked sound objects. Fewer
    // than 10 for 200 hits shows they are reused.
    for (auto* a : h.world().FindObjectsOfType<engine::AudioSource>(true)) {
        sounds += a != nullptr;
        playing += a && a->gameObject()->activeInHierarchy();
    }
    EXPECT_EQ(playing, 0);
    EXPECT_LT(sounds, 10);
}

// The damage type is looked at before the layer: type 4 on layer 18 is an explosion although the
// layer alone means wood, and type 10 on layer 0 is a head hit. Layers without a surface of their
// own, such as 15, fall back to ground.
TEST(HitSurface, FollowsTheLayerHitAndTheDamageType) {
    struct Case {
        int layer, damageType;
        HitSurface surface;
    } cases[] = {
        {17, 0, HitSurface::Body},      {17, 10, HitSurface::Head}, {8, 0, HitSurface::Body},
        {12, 1, HitSurface::Body},      {21, 0, HitSurface::Metal}, {18, 0, HitSurface::Wood},
        {22, 0, HitSurface::Wood},      {0, 0, HitSurface::Ground}, {15, 0, HitSurface::Ground},
        {18, 4, HitSurface::Explosion}, {0, 10, HitSurface::Head},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitEffects::SurfaceOf(c.layer, c.damageType), c.surface)
            << c.layer << " " << c.damageType;
}

TEST(ShootingSample, LoadsCleanAndShowsTheCrosshairAndAHitInItsFirstFrame) {
    engine::Preferences::Close();
    engine::testing::Harness h;
    ASSERT_NE(h.LoadScene("ShootingSample"), nullptr);
    // One frame has to be enough for the scene to show a hit and the crosshair; nothing else is
    // triggered by the test.
    h.StepFrames(1);
    EXPECT_FALSE(h.log().Contains(engine::LogLevel::Error, ""));
    int particles = 0;
    for (auto* ps : h.world().FindObjectsOfType<engine::ParticleSystem>(false))
        particles += ps->particleCount();
    EXPECT_GT(particles, 0);
    auto* sight =
        h.Find("Canvas_Touch/TouchPanel/Group_Sight")->GetComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(sight->alpha, 1);
    // The group's alpha says nothing about its children, so the crosshair inside it is checked
    // separately.
    EXPECT_TRUE(h.Find("Canvas_Touch/TouchPanel/Group_Sight/Common")->activeInHierarchy());
    engine::Preferences::Close();
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A shotgun's pellets on one wall make one burst and one sound, not six; hits apart in
// time, place or surface each get their own.
TEST_F(HitEffectsTest, ImpactsTogetherOnOneSurfaceShareTheirLook) {
    // Each case changes one thing about the second impact. The first is always on layer 18 at
    // (0,0,10), so the point (0.3, 0.2, 10) is about 0.36 away and shares, while (1.5, 0, 10) does
    // not.
    struct Case {
        const char* what;
        int layer;
        Vector3 at;
        float after;  // seconds after the first impact
        bool own;     // shows a look of its own
    };
    const Case cases[] = {
        {"same wall, same moment", 18, {0.3f, 0.2f, 10}, 0, false},
        {"same wall, a metre and more away", 18, {1.5f, 0, 10}, 0, true},
        {"another surface", 0, {0, 0, 10}, 0, true},
        {"same wall, a moment later", 18, {0, 0, 10}, 0.1f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pause lets the previous case's impacts expire, otherwise the first impact below
        // could be merged into them.
        h.StepSeconds(1.0f);
        ASSERT_NE(fx->ShowImpact(18, {0, 0, 10}, {0, 0, -1}), nullptr);
        if (c.after > 0) h.StepSeconds(c.after);
        // Null means the impact was absorbed by the earlier look, not that it failed.
        EXPECT_EQ(fx->ShowImpact(c.layer, c.at, {0, 0, -1}) != nullptr, c.own);
    }
}

}  // namespace
}  // namespace game
