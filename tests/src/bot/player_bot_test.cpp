// The bot on the aiming half of a level: it sees heads only through the camera, aims
// only by dragging a finger and still clears what stands in front of it; the better
// its skill the less it takes.
#include "src/bot/player_bot.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "src/bot/bot_eyes.h"
#include "tests/src/bot/shooting_rig.h"

namespace game::bottest {
namespace {

struct Outcome {
    bool cleared = false;
    float seconds = 0.0f;
    int touches = 0;
};

Outcome Play(const char* skill, const std::vector<engine::Vector3>& at, float limit = 20.0f) {
    engine::testing::Harness h;
    ShootingRig rig(h);
    for (const engine::Vector3& p : at)
        rig.AddEnemy(p);
    PlayerBot bot(*BotSkill::Named(skill), 7);
    const float start = engine::Time::unscaledTime();
    Outcome o;
    while (rig.LiveEnemies() > 0 && engine::Time::unscaledTime() - start < limit) {
        bot.Tick();
        h.engine().Step();
    }
    o.cleared = rig.LiveEnemies() == 0;
    o.seconds = engine::Time::unscaledTime() - start;
    o.touches = bot.hands().given();
    // Nothing records this run: a long one must not keep every touch it gave.
    EXPECT_TRUE(bot.hands().touches().empty());
    return o;
}

TEST(PlayerBot, SeesOnlyHeadsInFrontOfTheCameraNearestTheCrosshairFirst) {
    engine::testing::Harness h;
    ShootingRig rig(h);
    rig.AddEnemy({1.8f, 0, 12});
    rig.AddEnemy({0.5f, 0, 12});
    rig.AddEnemy({0, 0, -6});  // behind
    CharacterEnemy* dead = rig.AddEnemy({-1, 0, 12});
    dead->b_IsDie = true;
    engine::Camera* camera = BotEyes::Camera();
    ASSERT_NE(camera, nullptr);
    const auto heads = BotEyes::Heads(*camera);
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0].who, rig.enemies[1].Get());
    EXPECT_EQ(heads[1].who, rig.enemies[0].Get());
    EXPECT_GT(heads[1].screen.x, heads[0].screen.x) << "to the right is right on screen";
}

// Single enemies across the aim's reach (it turns 12 degrees left, 2 right, 7 up and down).
const std::vector<engine::Vector3> kSpots = {
    {0, 0, 12}, {-2.0f, 0.8f, 14}, {-1.2f, 0, 12}, {-0.6f, 0.3f, 16}};

TEST(PlayerBot, ClearsEnemiesAcrossTheAimsReachByDraggingOnly) {
    for (const engine::Vector3& at : kSpots) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y << "," << at.z);
        const Outcome o = Play("sharp", {at});
        EXPECT_TRUE(o.cleared) << "after " << o.seconds << " s";
        EXPECT_GT(o.touches, 2);
    }
}

TEST(PlayerBot, AScarcerSkillTakesLonger) {
    float sharp = 0, careless = 0;
    for (const engine::Vector3& at : kSpots) {
        sharp += Play("sharp", {at}).seconds;
        careless += Play("careless", {at}).seconds;
    }
    EXPECT_GT(careless, sharp * 1.3f) << "sharp " << sharp << " s, careless " << careless << " s";
}

}  // namespace
}  // namespace game::bottest
