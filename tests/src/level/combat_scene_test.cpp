// The combat test scene mid-fight: enemies entering and fighting, then a barrel chain
// that blackens and throws the enemy beside it. The screenshot is checked for its main
// colours and kept in the test's data folder (RAILSHOT_SHOTS: copied there too).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/bitmap.h"
#include "engine/render/render_system.h"
#include "engine/testing/harness.h"
#include "src/level/enemy_controller.h"
#include "src/level/prop_shelter.h"
#include "src/platform/sound_2d.h"
#include "src/platform/sound_2d_key2audio_proxy.h"
#include "src/shooting/sound_3d.h"

namespace game {
namespace {

// Saves the picture, then copies it if a folder is named in the environment, replacing the copy of
// an earlier run. The assertion returns from this helper alone, so after a failed save the test
// goes on, with the failure recorded.
void Keep(const engine::Bitmap& img, const std::filesystem::path& dir, const char* name) {
    ASSERT_TRUE(img.SavePng(dir / name));
    if (const char* shots = std::getenv("RAILSHOT_SHOTS")) {
        std::filesystem::create_directories(shots);
        std::filesystem::copy_file(dir / name, std::filesystem::path(shots) / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// How many pixels of a picture fall in each colour group; pixels that match none are not counted.
struct Census {
    int fire = 0, black = 0, shirt = 0, ice = 0;
};

// Sorts pixels by simple limits on their channels. For example, (230, 120, 40) is fire, (60, 80,
// 50) is shirt and (140, 190, 220) is ice. The shirt test compares ratios, so it holds in light
// and in shade, and the lower limit on red keeps deep blues out of the ice. The tests are
// separate, not a chain of else, so a pixel is not bound to one group.
Census Count(const engine::Bitmap& img) {
    Census c;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const engine::Color32 p = img.PixelAt(x, y);
            if (p.r > 200 && p.g > 60 && p.b < 90 && p.r > p.g + 40) ++c.fire;
            if (p.r < 40 && p.g < 40 && p.b < 45) ++c.black;
            if (p.g > 40 && p.g > p.r * 1.08f && p.g > p.b * 1.4f) ++c.shirt;
            if (p.b > 170 && p.g > 150 && p.r < p.b - 25 && p.r > 90) ++c.ice;
        }
    return c;
}

TEST(CombatScene, MidFightABarrelChainBlackensAndThrowsTheEnemyBesideIt) {
    // The pixel limits near the end belong to this picture size, 270 * 480 = 129600 pixels, so a
    // change of size means choosing them again.
    engine::testing::HarnessOptions o;
    o.screenWidth = 270;
    o.screenHeight = 480;
    o.frameStep = 0.02f;
    engine::testing::Harness h(o);
    ASSERT_NE(h.LoadScene("CombatTest"), nullptr);
    auto* platform = engine::GameObject::Create("__orloapplication__");
    platform->AddComponent<Sound2D>();
    platform->AddComponent<Sound3D>();
    Sound2DKey2AudioProxy::Install();
    // The level controller's part: a player to aim at, every placement started.
    auto* p = engine::GameObject::Create("player");
    p->transform()->SetPosition({0, 3, -1});
    auto* player = p->AddComponent<CharacterController>();
    player->tran_HitTarget.Reset(p->transform());
    int deaths = 0;
    // With the aircraft, which wait out of sight until they are started.
    const auto placements = h.world().FindObjectsOfType<EnemyController>(true);
    ASSERT_EQ(placements.size(), 13u);
    // Builds the list anew on each call and passes over placements without an enemy. It refers to
    // the local list of placements instead of copying it.
    auto nodeEnemies = [&] {
        std::vector<CharacterEnemy*> out;
        for (EnemyController* c : placements)
            if (c->sEnemy) out.push_back(c->sEnemy.Get());
        return out;
    };
    for (EnemyController* c : placements) {
        ASSERT_TRUE(c->sEnemy) << c->gameObject()->name();
        // Neighbours, player and death counter are all in place before ReadyComplete starts the
        // placement, so nothing it sets off can miss them.
        c->sEnemy->ED_NodeEnemies = nodeEnemies;
        c->sPlayer.Reset(player);
        c->ED_OnDie.Add([&](bool) { ++deaths; });
        c->ReadyComplete();
    }
    h.StepSeconds(0.3f);
    EXPECT_TRUE(h.Find("Enemy_Parachute")
                    ->GetComponent<EnemyController>()
                    ->sEnemy->go_Parachute->activeSelf())
        << "under its canopy";
    EnemyController* rope = h.Find("Enemy_Rope")->GetComponent<EnemyController>();
    EXPECT_FALSE(rope->sEnemy->go_rig->activeSelf()) << "not yet down the rope";
    EXPECT_TRUE(h.StepUntil([&] { return rope->sEnemy->go_rig->activeSelf(); }, 2.0f))
        << "the rope's event starts the slide";
    h.StepSeconds(0.2f);
    auto byName = [&](const char* name) { return h.Find(name)->GetComponent<EnemyController>(); };
    // Each placement is checked against its own way of entering: the patrols are on the move, the
    // combat one fights, and the standby ones do neither.
    EXPECT_TRUE(byName("Enemy_Patrol")->b_Moveing);
    EXPECT_TRUE(byName("Enemy_Combat")->sEnemy->b_combat);
    EXPECT_TRUE(byName("Enemy_PatrolOccupationCombat")->b_Moveing);
    EXPECT_FALSE(byName("Enemy_StandbyOccupation")->b_Moveing);
    EXPECT_FALSE(byName("Enemy_Standby")->sEnemy->b_combat);
    EXPECT_TRUE(byName("Enemy_None_Effect")->sEnemy->b_CanPlayHit) << "entered after its effect";
    EXPECT_EQ(deaths, 0);
    CharacterEnemy* boss = byName("Enemy_Boss")->sEnemy.Get();
    EXPECT_TRUE(boss->b_IsBoss);
    EXPECT_EQ(boss->f_MaxHp, 3000) << "a boss keeps its own health";
    EXPECT_EQ(boss->lis_Rigidbody.size(), 14u);

    auto* barrelA = h.Find("Barrel_A")->GetComponent<PropShelter>();
    auto* barrelB = h.Find("Barrel_B")->GetComponent<PropShelter>();
    // Two hits burst the first barrel. No frame is stepped before the checks, so the second barrel
    // and the enemy beside it must go within the same call.
    for (int i = 0; i < 2; ++i)
        barrelA->DoImpactForce(false);
    EXPECT_TRUE(barrelB->b_die) << "set off by the first";
    CharacterEnemy* beside = byName("Enemy_Barrel")->sEnemy.Get();
    EXPECT_TRUE(beside->b_IsDie);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(byName("Enemy_Combat")->sEnemy->b_IsDie) << "out of the blasts' reach";
    CharacterEnemy* frozen = byName("Enemy_Standby")->sEnemy.Get();
    // Frozen now so that the ice block is in the picture, which is taken about 0.3 s later, well
    // inside the two seconds a freeze lasts.
    frozen->DoImpactForce(1, 0, 0, PropertyType::ICE);
    ASSERT_TRUE(frozen->go_Ice);
    EXPECT_TRUE(frozen->go_Ice->activeSelf());
    CharacterEnemy* struck = byName("Enemy_Combat")->sEnemy.Get();
    // Only this enemy is hit; the loss is looked for on another one, which the chain has to reach
    // within a tenth of a second.
    struck->DoImpactForce(10, 0, 0, PropertyType::DAP);
    h.StepSeconds(0.1f);
    EXPECT_LT(byName("Enemy_Occupation")->sEnemy->f_Hp, byName("Enemy_Occupation")->sEnemy->f_MaxHp)
        << "the chain reached the nearest neighbour";
    h.StepSeconds(0.1f);

    // The helicopter shot down takes its rider with it: one more death, reported once.
    EnemyController* heli = byName("Enemy_Helicopter");
    ASSERT_TRUE(heli->sPlane);
    EXPECT_GT(heli->sDollyCart->position, 0.5f) << "flying its track";
    // Damage equal to the health left is enough: reaching exactly zero counts as destroyed.
    heli->sPlane->DoImpactForce(heli->sPlane->f_Hp, 0, 0);
    EXPECT_TRUE(heli->sPlane->b_IsDie);
    EXPECT_TRUE(heli->sEnemy->b_IsDie);
    EXPECT_EQ(deaths, 2);
    // The height is noted before the next frame, as the mark from which the fall is measured at
    // the end.
    const float flying = heli->sPlane->transform()->position().y;
    h.StepSeconds(0.1f);

    engine::Bitmap shot = engine::RenderSystem::Current()->RenderNow();
    Keep(shot, h.dataDir(), "combat_midfight.png");
    const Census c = Count(shot);
    // The limits are low floors, 300 pixels being under a quarter of a percent of the picture.
    // They tell whether each thing is visible at all, not how it looks exactly.
    EXPECT_GT(c.shirt, 300) << "the standing enemies";
    EXPECT_GT(c.fire, 40) << "the blasts";
    EXPECT_GT(c.black, 60) << "the blackened body";
    EXPECT_GT(c.ice, 60) << "the ice block";
    h.StepSeconds(1.2f);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Warning), 0);
    // The counts above only say that something was logged; this adds the text of each warning or
    // error to the failure.
    for (const auto& line : h.log().Lines())
        if (line.level >= engine::LogLevel::Warning) ADD_FAILURE() << line.text;
    EXPECT_LT(heli->sPlane->transform()->position().y, flying - 2.0f) << "the helicopter crashes";
}

}  // namespace
}  // namespace game
