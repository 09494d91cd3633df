// The shipped maps: the first chapter's map builds from its table row, its gathered
// references are what the authoring step finds, and a run that clears every stop with
// the developer key wins with the gold of its enemies.
#include <gtest/gtest.h>

#include "src/config/map_templates.h"
#include "src/level/level_controller.h"
#include "tests/src/level/level_fixture.h"

namespace game::leveltest {
namespace {

class Maps : public LevelFixture {
  protected:
    Maps() {
        auto* root = engine::GameObject::Create("Level");
        level = root->AddComponent<LevelController>();
        auto* cart = engine::GameObject::Create("CharacterMove", root->transform());
        level->sDollyCart.Reset(cart->AddComponent<engine::DollyCart>());
        auto* p = engine::GameObject::Create("player");
        p->transform()->SetParent(cart->transform(), false);
        player = p->AddComponent<CharacterController>();
        player->tran_HitTarget.Reset(p->transform());
        level->SetPlayer(player);
        level->ED_OnNodePass.Add([this](int n) { passed.push_back(n); });
        level->ED_OnGameWin.Add([this](int gold) { wins.push_back(gold); });
        h.StepFrames(1);
    }
    ~Maps() override { LevelController::b_DevKeys = false; }

    LevelController* level = nullptr;
    CharacterController* player = nullptr;
    std::vector<int> passed, wins;
};

TEST_F(Maps, TheFirstLandMapIsWonStopByStopWithTheDeveloperKey) {
    SetChapter(1);
    level->LoadLevelMap();
    ASSERT_TRUE(level->sMapController);
    EXPECT_EQ(level->temp_Map->LevelPrefab, "Map_Land_01");
    MapController* map = level->sMapController.Get();
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);

    // What the map file says is what the authoring step gathers.
    std::vector<std::vector<EnemyController*>> written;
    for (const auto& node : map->lis_NodeData) {
        ASSERT_TRUE(node);
        std::vector<EnemyController*> list;
        for (const auto& e : node->lis_EnemyController)
            list.push_back(e.Get());
        written.push_back(list);
        EXPECT_FALSE(list.empty()) << node->i_NodeIndex;
        EXPECT_TRUE(node->sPath && node->tran_ShotPoint && node->tran_CombatCamera);
    }
    const int count = map->i_TargetCount;
    map->UpdateModule();
    ASSERT_EQ(map->i_TargetCount, count);
    int enemies = 0, bosses = 0;
    for (size_t i = 0; i < written.size(); ++i) {
        std::vector<EnemyController*> again;
        for (const auto& e : map->lis_NodeData[i]->lis_EnemyController) {
            again.push_back(e.Get());
            ASSERT_TRUE(e->sEnemy);
            (e->sEnemy->b_IsBoss ? bosses : enemies)++;
        }
        EXPECT_EQ(again, written[i]) << i;
    }
    EXPECT_EQ(bosses, 0);  // the first chapters teach

    LevelController::b_DevKeys = true;
    for (int stop = 1; stop <= count; ++stop) {
        ASSERT_TRUE(h.StepUntil([&] { return level->b_Ready; }, 30)) << stop;
        h.PressKey("d");
        h.StepFrames(2);
        ASSERT_EQ(static_cast<int>(passed.size()), stop);
    }
    EXPECT_EQ(wins, std::vector<int>{5 * enemies});
}

}  // namespace
}  // namespace game::leveltest
