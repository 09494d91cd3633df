// Props of the bonus round, the map's running score and the award bullet meeting props.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "engine/vcam/dolly_path.h"
#include "src/award/award_map_controller.h"
#include "src/award/award_prop_controller.h"
#include "src/shooting/bullet_kinds.h"
#include "src/ui/pool_manager.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;
using Motion = AwardPropController::HitMotion;

// Drives single props, the map's score total and the award bullet against a small physics scene.
// Prop builds a target that stands still until hit and records each payment in paid, so a test
// makes hits, steps the clock and compares what was paid and how the prop stands. Hits come either
// straight from DoHitDie or from a fired bullet that meets the collider. Time moves only through
// the harness, so waits are reckoned against f_HideDelay and f_Resurgence. The map test is the
// exception for paid: there the controller takes over the props' listeners.
class AwardProps : public ::testing::Test {
  protected:
    AwardProps() {
        // The harness is a member, so it already exists when this body runs. Preferences are
        // closed here and again in the destructor, so a test does not go on with a store that
        // another one left open.
        engine::Preferences::Close();
        h.NewScene();
        engine::Physics::SetGravity({0, -9.81f, 0});
        auto* ground = GameObject::Create("Ground");
        // The box is 1 high and centred at -0.5, which puts its top at y = 0; prop heights in the
        // tests are heights above the ground.
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({100, 1, 100});
    }
    ~AwardProps() override { engine::Preferences::Close(); }

    // Sets the motion and the delay before the first frame is stepped. A Break prop gets no hide
    // delay and is gone with its last hit; the other motions get 1 s in view, which the timing of
    // the comeback test relies on.
    AwardPropController* Prop(Vector3 at, Motion motion = Motion::Break,
                              engine::Transform* parent = nullptr) {
        auto* go = GameObject::Create("prop", parent);
        go->SetLayer(AwardPropController::kLayer);
        go->transform()->SetPosition(at);
        // A turned prop makes a lost rotation visible: coming back at zero degrees would give a
        // dot product of cos 15, about 0.966, and fail the 0.9999 check.
        go->transform()->SetEulerAngles({0, 30, 0});
        go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.4f));
        auto* p = go->AddComponent<AwardPropController>();
        p->en_HitMotion = motion;
        p->f_HideDelay = motion == Motion::Break ? 0.0f : 1.0f;
        p->ED_OnAddScore.Add([this](int s) { paid.push_back(s); });
        h.StepFrames(1);
        return p;
    }

    engine::testing::Harness h;
    std::vector<int> paid;
};

TEST_F(AwardProps, TheLastHitPaysOnceAndLaterHitsChangeNothing) {
    AwardPropController* p = Prop({0, 0.5f, 5});
    // hits made so far -> what has been paid
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {1, {}}, {4, {}}, {5, {10}}, {6, {10}}, {9, {10}}};
    // Counts on across the rows, so each row adds only the missing hits: 1, then 3 more, then the
    // fifth, which pays 10.
    int hits = 0;
    for (const auto& [upTo, expected] : cases) {
        for (; hits < upTo; ++hits)
            p->DoHitDie();
        EXPECT_EQ(paid, expected) << upTo << " hits";
    }
    EXPECT_TRUE(p->b_Die);
    EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(AwardProps, APropComesBackWhereAndAsItFirstStoodWhateverItsHitDid) {
    for (Motion motion : {Motion::Break, Motion::Fall, Motion::Spin}) {
        SCOPED_TRACE(static_cast<int>(motion));
        paid.clear();
        // At a height of 1 the underside of the 0.4 box is about 0.8 above the ground, which
        // leaves a falling prop room for the 0.2 it has to move.
        AwardPropController* p = Prop({0, 1.0f, 5}, motion);
        const Vector3 start = p->transform()->position();
        const engine::Quaternion upright = p->transform()->rotation();
        // Both values are set so that two hits bring the prop down and the comeback has to restore
        // the same 2.
        p->i_Hp = 2;
        p->i_StartHp = 2;
        p->DoHitDie();
        p->DoHitDie();
        EXPECT_EQ(paid, std::vector<int>{10});
        // A falling or spinning prop stays in view a moment before it hides.
        EXPECT_EQ(p->gameObject()->activeSelf(), motion != Motion::Break);
        h.StepSeconds(0.8f);
        if (motion == Motion::Fall) {
            EXPECT_GT(glm::length(p->transform()->position() - start), 0.2f);
        }
        if (motion == Motion::Spin) {
            // The absolute value is needed because q and -q are the same rotation. Below 0.999
            // means turned by more than about 5 degrees.
            EXPECT_LT(std::abs(glm::dot(p->transform()->rotation(), upright)), 0.999f);
        }
        // Now 1.2 s after the last hit, past the 1 s hide delay.
        h.StepSeconds(0.4f);
        EXPECT_FALSE(p->gameObject()->activeSelf());
        // The waits add up to f_Resurgence + 0.2 s since the last hit. The comeback must therefore
        // count from the hit: counted from the hiding, a falling or spinning prop would still be
        // away here.
        h.StepSeconds(p->f_Resurgence - 1.0f);
        ASSERT_TRUE(p->gameObject()->activeSelf());
        EXPECT_FALSE(p->b_Die);
        EXPECT_EQ(p->i_Hp, 2);
        EXPECT_LT(glm::length(p->transform()->position() - start), 1e-3f);
        EXPECT_GT(std::abs(glm::dot(p->transform()->rotation(), upright)), 0.9999f);
        // Speed left over from the fall or spin would carry the prop off again after it came back.
        EXPECT_LT(glm::length(p->sRigidbody->velocity()), 1e-3f);
        EXPECT_LT(glm::length(p->sRigidbody->angularVelocity()), 1e-3f);
        // At rest: it stays where it came back.
        h.StepSeconds(1.0f);
        EXPECT_LT(glm::length(p->transform()->position() - start), 1e-3f);
        // And it can be scored again.
        p->DoHitDie();
        p->DoHitDie();
        EXPECT_EQ(paid, (std::vector<int>{10, 10}));
        // Removed before the next motion puts its prop on the same spot.
        engine::Destroy(p->gameObject());
        h.StepFrames(1);
    }
}

TEST_F(AwardProps, APropThatDoesNotHideStaysDownForTheRound) {
    AwardPropController* p = Prop({0, 0.5f, 5});
    p->b_OnHitHide = false;
    // Eight hits are more than the five a prop takes by default, so the extra ones must not pay
    // either.
    for (int i = 0; i < 8; ++i)
        p->DoHitDie();
    h.StepSeconds(p->f_Resurgence + 1.0f);
    EXPECT_EQ(paid, std::vector<int>{10});
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_TRUE(p->b_Die);
}

TEST_F(AwardProps, TheMapReportsTheRunningTotal) {
    auto* root = GameObject::Create("map");
    auto* path = GameObject::Create("Path", root->transform());
    path->AddComponent<engine::DollyPath>();
    AwardPropController* a = Prop({-2, 0.5f, 5}, Motion::Break, root->transform());
    AwardPropController* b = Prop({2, 0.5f, 5}, Motion::Break, root->transform());
    a->i_Hp = 1;
    b->i_Hp = 1;
    b->i_Score = 25;
    // Added after the path and the props, since the checks right below expect the controller to
    // have found them already.
    auto* map = root->AddComponent<AwardMapController>();
    ASSERT_TRUE(map->sPath);
    ASSERT_EQ(map->lis_AwardProp.size(), 2u);
    std::vector<int> totals;
    map->ED_OnAddScore.Add([&totals](int t) { totals.push_back(t); });
    map->ReadyComplete();  // replaces the fixture's listeners
    a->DoHitDie();
    b->DoHitDie();
    // 10 is the default score of the first prop, and the second adds its 25.
    EXPECT_EQ(totals, (std::vector<int>{10, 35}));
    EXPECT_TRUE(paid.empty());
    EXPECT_EQ(map->i_Score, 35);
}

TEST_F(AwardProps, TheAwardBulletHitsAPropOnceAndStopsOnlyWhenThePropSaysSo) {
    for (bool stops : {true, false}) {
        SCOPED_TRACE(stops);
        AwardPropController* p = Prop({0, 1.5f, 12});
        p->b_DestroyBullet = stops;
        GameObject* go =
            PoolManager::Instance()->CreatePool("bullet_browning", PoolType::Bullet, nullptr);
        ASSERT_NE(go, nullptr);
        auto* bullet = go->GetComponent<BulletBrowning>();
        ASSERT_NE(bullet, nullptr);
        go->transform()->SetPosition({0, 1.5f, 0});
        bullet->Fire({0, 0, 1});
        h.StepSeconds(0.4f);
        // Exactly one point is lost, also when the bullet flies on through the prop.
        EXPECT_EQ(p->i_Hp, p->i_StartHp - 1);
        EXPECT_EQ(bullet->b_BulletFailure, stops);
        if (!stops) {
            // The prop stands at z = 12, so a bullet beyond 14 has really passed it.
            EXPECT_GT(go->transform()->position().z, 14.0f);
        }
        engine::Destroy(p->gameObject());
        h.StepFrames(1);
    }
}

}  // namespace
}  // namespace game
