// The route of a level: which map a chapter plays, stops one after the other with the
// run between them, the gold of the kills, the pause after a stop and the win, and the
// faults a bad map or a late death used to cause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "src/config/map_templates.h"
#include "src/level/level_controller.h"
#include "src/platform/orlo_utils.h"
#include "tests/src/level/level_fixture.h"

namespace game::leveltest {
namespace {

// Swaps a map table's text for the test's and puts the shipped one back after.
template <class T>
class TableText {
  public:
    // The current text is saved before it is replaced, and the destructor puts it back even when a
    // failed ASSERT leaves the test early. Without that, later tests would read this test's rows.
    explicit TableText(std::string text) {
        T::Lis();
        saved_ = T::sCSV();
        T::SetSerializeCsv(std::move(text));
    }
    ~TableText() { T::SetSerializeCsv(saved_); }

  private:
    std::string saved_;
};

// Brace lists fill the fields in this order: {1, 3, 1} is one waypoint and three enemies, one of
// whom is the boss rather than a fourth.
struct Stop {
    int waypoints = 1;  // 1: the player is already there
    int enemies = 1;
    int bosses = 0;
};

class Route : public LevelFixture {
  protected:
    // Builds the smallest level that can run a route: a cart to ride, a shot point mover and a
    // player with a hit target. The listeners only record what the level reports, so tests can
    // check the order and number of events as well as the last state.
    Route() {
        auto* root = engine::GameObject::Create("Level");
        level = root->AddComponent<LevelController>();
        auto* cart = engine::GameObject::Create("CharacterMove", root->transform());
        level->sDollyCart.Reset(cart->AddComponent<engine::DollyCart>());
        level->tran_ShotMove.Reset(engine::GameObject::Create("ShotMove")->transform());
        auto* p = engine::GameObject::Create("player");
        player = p->AddComponent<CharacterController>();
        player->tran_HitTarget.Reset(p->transform());
        level->SetPlayer(player);
        level->ED_OnNodePass.Add([this](int n) { passed.push_back(n); });
        level->ED_OnGameWin.Add([this](int gold) { wins.push_back(gold); });
        level->ED_ShootChangeCameraState.Add([this](RouteCameraState s, NodeData* n) {
            cameras.push_back({s, n});
        });
        level->ED_ShootStartGame.Add([this] { ++startGames; });
        engine::Application::SetDeveloperMode(false);
        h.StepFrames(1);
    }
    // Developer mode and the time scale are global. A test that ends during the slow motion after
    // a cleared stop would otherwise hand its slowed clock to the next one.
    ~Route() override {
        engine::Application::SetDeveloperMode(false);
        engine::Time::SetTimeScale(1);
    }

    // A map of stops 10 units apart along Z, each with its enemies a little ahead.
    MapController* BuildMap(const std::vector<Stop>& stops) {
        auto* root = engine::GameObject::Create("map");
        for (size_t i = 0; i < stops.size(); ++i) {
            auto* node = engine::GameObject::Create("node_" + std::to_string(i), root->transform());
            const float z = 10.0f * static_cast<float>(i);
            auto* path = engine::GameObject::Create("Path", node->transform())
                             ->AddComponent<engine::DollyPath>();
            path->smooth = false;
            // The last waypoint is at the stop itself and earlier ones lie 8 units apart behind
            // it. For stop 1 (z = 10), two waypoints give z = 2 and z = 10, a run of 8; a single
            // one gives just z = 10 and so no run.
            for (int w = 0; w < stops[i].waypoints; ++w)
                path->waypoints.push_back({{0, 0, z - 8.0f * (stops[i].waypoints - 1 - w)}});
            auto* shot = engine::GameObject::Create("ShotPoint", node->transform());
            shot->transform()->SetPosition({0, 0, z});
            for (int e = 0; e < stops[i].enemies; ++e) {
                auto* place = engine::GameObject::Create("enemy", node->transform());
                // Enemies stand side by side from x = -2 in steps of 2, so three of them are at
                // -2, 0 and 2, all 8 units beyond the stop.
                place->transform()->SetPosition({2.0f * e - 2.0f, 0, z + 8.0f});
                // An entry path of two points 0.01 apart has a length, but the enemy is
                // practically in its place from the start.
                engine::GameObject::Create("Path", place->transform())
                    ->AddComponent<engine::DollyPath>()
                    ->waypoints = {{{0, 0, 0}}, {{0.01f, 0, 0}}};
                auto* move = engine::GameObject::Create("Move", place->transform());
                move->AddComponent<engine::DollyCart>();
                auto* ch =
                    OrloUtils::Instantiate("Entities/Prefabs/Enemy/ch_enemy", move->transform());
                ch->SetName("ch_enemy");
                // The first enemies of a stop are its bosses: with bosses = 1, only e = 0 gets the
                // flag. It is set before the EnemyController is added and the map is gathered.
                ch->GetComponent<CharacterEnemy>()->b_IsBoss = e < stops[i].bosses;
                place->AddComponent<EnemyController>();
            }
        }
        // The map component comes last and is updated by hand once all nodes hang below the root,
        // because tests read its node list and stop count right after this returns, before any
        // frame has run.
        auto* map = root->AddComponent<MapController>();
        map->UpdateModule();
        return map;
    }
    // GameNode() starts the next stop and raises i_GameNode, so from 0 the first stop, node 0, is
    // played with i_GameNode at 1. The counter is therefore one ahead of the index that
    // GetNodeData takes.
    void Play(MapController* map) {
        level->sMapController.Reset(map);
        level->i_GameNode = 0;
        level->GameNode();
        h.StepFrames(2);
    }
    // Kills through the level and then steps one frame, after which callers expect the pass and
    // its gold to be recorded.
    void KillStop() {
        level->KillNodeEnemies();
        h.StepFrames(1);
    }

    LevelController* level = nullptr;
    CharacterController* player = nullptr;
    // Passes are kept as one-based stop numbers, so node 0 is recorded as 1; wins keep the gold
    // total handed over with each win event.
    std::vector<int> passed, wins;
    std::vector<std::pair<RouteCameraState, NodeData*>> cameras;
    int startGames = 0;
};

TEST_F(Route, TheChapterPicksTheLastMatchingRowAndARandomOneBeyondBothTables) {
    // Each row reads name, chapter, prefab, with %^% between fields and %-% between rows. The land
    // table has four rows and the air table two, so chapters above 6 lie beyond both.
    TableText<MapTemplate> land("a%^%1%^%L1%-%b%^%2%^%L2%-%c%^%1%^%L1b%-%d%^%3%^%L3");
    TableText<MapAirTemplate> air("x%^%1%^%A1%-%y%^%4%^%A4");
    const struct Row {
        MapType type;
        int chapter;
        std::vector<std::string> allowed;
        bool error;
    } rows[] = {
        {MapType::Land, 1, {"L1b"}, false},  // two rows for chapter 1: the later one
        {MapType::Land, 3, {"L3"}, false},
        {MapType::Land, 7, {"L1", "L2", "L1b", "L3"}, false},  // 4 + 2 rows: past the end
        {MapType::Land, 5, {"L1", "L2", "L1b", "L3"}, true},   // within, but no row
        {MapType::Air, 4, {"A4"}, false},
        {MapType::Air, 7, {"A1", "A4"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chapter);
        // Both earlier choices are dropped, since a chapter without a row would otherwise keep the
        // map of the case before it and neither the random pick nor the error would be seen.
        level->temp_Map.reset();
        level->temp_MapAir.reset();
        level->en_MapType = row.type;
        SetChapter(row.chapter);
        h.log().Clear();
        level->LoadLevelMap();
        const std::string chosen = row.type == MapType::Air ? level->temp_MapAir->LevelPrefab
                                                            : level->temp_Map->LevelPrefab;
        EXPECT_NE(std::find(row.allowed.begin(), row.allowed.end(), chosen), row.allowed.end())
            << chosen;
        EXPECT_EQ(h.log().Contains(engine::LogLevel::Error, "关卡 <"), row.error);
        EXPECT_FALSE(level->sMapController);  // no such prefab: nothing starts
    }
    // A chapter without a row keeps the previous level's map.
    level->en_MapType = MapType::Land;
    // Chapter 2 has exactly one row, L2, so the map kept for chapter 5 is known, and with a map to
    // keep there is no error to log.
    SetChapter(2);
    level->LoadLevelMap();
    SetChapter(5);
    h.log().Clear();
    level->LoadLevelMap();
    EXPECT_EQ(level->temp_Map->LevelPrefab, "L2");
    EXPECT_FALSE(h.log().Contains(engine::LogLevel::Error, "关卡 <"));
}

TEST_F(Route, AnEmptyMapTableLogsAndBuildsNothing) {
    TableText<MapTemplate> land("");
    SetChapter(1);
    level->LoadLevelMap();
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "MapTemplate map table is empty"));
    EXPECT_FALSE(level->sMapController);
    EXPECT_FALSE(level->temp_Map);
}

TEST_F(Route, StopsFollowOneAnotherWithTheRunThePauseAndTheWinGold) {
    // The three stops cover the three ways to arrive: already there at the start, by a run over
    // two waypoints, and at a later stop whose single waypoint gives no run.
    MapController* map = BuildMap({{1, 3, 1}, {2, 1, 0}, {1, 1, 0}});
    ASSERT_EQ(map->i_TargetCount, 3);
    EXPECT_TRUE(map->lis_NodeData[2]->b_LastNode);
    EXPECT_FALSE(map->lis_NodeData[1]->b_LastNode);
    Play(map);

    // First stop: the player stands there and fights at once, without a run.
    EXPECT_TRUE(level->b_Ready);
    EXPECT_FALSE(level->b_Moveing);
    EXPECT_EQ(level->i_GameNode, 1);
    EXPECT_EQ(level->i_LiveEnemyCount, 3);
    EXPECT_EQ(startGames, 1);
    ASSERT_FALSE(cameras.empty());
    EXPECT_EQ(cameras.back(), std::make_pair(RouteCameraState::CombatIdle, map->GetNodeData(0)));
    EXPECT_EQ(level->GetAllLiveEnemy().size(), 3u);

    KillStop();
    EXPECT_EQ(passed, std::vector<int>{1});
    // The boss pays 16 and each of the other two 5, which makes 26 for this stop.
    EXPECT_EQ(level->i_GetGold, 16 + 5 + 5);
    EXPECT_FALSE(level->b_Ready);
    h.StepSeconds(0.25f);
    EXPECT_LT(engine::Time::timeScale(), 0.5f);  // the slow motion after a cleared stop
    h.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(level->i_GameNode, 1);  // the 1.7 s pause runs on the slowed game clock
    ASSERT_TRUE(h.StepUntil([&] { return level->i_GameNode == 2; }, 2));

    // Second stop: a run on the cart, the roll before arrival, then the fight.
    EXPECT_TRUE(level->b_Moveing);
    EXPECT_FALSE(level->b_Ready);
    EXPECT_EQ(cameras.back().first, RouteCameraState::Follow);
    // The roll has to begin while the cart is still moving, with the camera already turned from
    // following to the coming stop; only then may the fight be ready.
    ASSERT_TRUE(h.StepUntil([&] { return level->b_Roll; }, 5));
    EXPECT_TRUE(level->b_Moveing);
    EXPECT_EQ(cameras.back(), std::make_pair(RouteCameraState::CombatIdle, map->GetNodeData(1)));
    ASSERT_TRUE(h.StepUntil([&] { return level->b_Ready; }, 5));
    EXPECT_EQ(startGames, 2);
    EXPECT_NEAR(level->sDollyCart->transform()->position().z, 10.0f, 0.01f);

    KillStop();
    ASSERT_TRUE(h.StepUntil([&] { return level->i_GameNode == 3; }, 3));
    // A later stop reached without a run still hands the touch surface back.
    EXPECT_TRUE(level->b_Ready);
    EXPECT_EQ(startGames, 3);
    EXPECT_TRUE(wins.empty());
    KillStop();
    EXPECT_EQ(passed, (std::vector<int>{1, 2, 3}));
    // Comparing the whole list checks two things at once: the total of all three stops, 36, and
    // that the win was reported exactly once.
    EXPECT_EQ(wins, std::vector<int>{16 + 5 + 5 + 5 + 5});
    h.StepSeconds(2.0f);
    EXPECT_EQ(level->i_GameNode, 3);  // nothing after the last stop
}

TEST_F(Route, OnAnAirMapThePlayerOnlyTurnsToEachStop) {
    // The second stop has two waypoints, which on a land map would mean a run; here it must bring
    // only a turn to the 90 degree yaw of its shot point.
    MapController* map = BuildMap({{1, 1, 0}, {2, 1, 0}});
    map->GetNodeData(1)->tran_ShotPoint->SetEulerAngles({0, 90, 0});
    level->en_MapType = MapType::Air;
    Play(map);
    KillStop();  // before the turn has ended
    // Gives the first stop's turn time to end after its enemies are already dead. Its completion
    // must neither count the stop a second time nor log an error.
    h.StepSeconds(0.4f);
    EXPECT_EQ(passed, std::vector<int>{1});
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
    ASSERT_TRUE(h.StepUntil([&] { return level->i_GameNode == 2; }, 3));
    EXPECT_FALSE(level->b_Moveing);  // no run, whatever the path
    EXPECT_FALSE(level->b_Ready);
    // During a turn the camera gets the idle state without a node, unlike on a land map, where it
    // gets the node of the stop.
    EXPECT_EQ(cameras.back(), std::make_pair(RouteCameraState::CombatIdle, (NodeData*)nullptr));
    h.StepSeconds(0.4f);
    EXPECT_TRUE(level->b_Ready);
    EXPECT_NEAR(level->sDollyCart->transform()->eulerAngles().y, 90, 0.5f);
    EXPECT_NEAR(level->sDollyCart->transform()->position().z, 0, 0.01f);
}

TEST_F(Route, AStopHandsTheAimItsPathsTurnAsSignedDegrees) {
    std::vector<std::pair<float, float>> offsets;
    level->ED_ShootSetCameraOffset.Add([&](float pitch, float yaw) {
        offsets.push_back({pitch, yaw});
    });
    MapController* map = BuildMap({{1, 1}});
    // Small negative angles are the telling case: in a 0 to 360 range they would read 357 and 355,
    // and the aim would be offset by nearly a full turn.
    map->lis_NodeData[0]->sPath->transform()->SetLocalEulerAngles({-3.0f, -5.0f, 0.0f});
    Play(map);
    ASSERT_FALSE(offsets.empty());
    EXPECT_NEAR(offsets.back().first, -3.0f, 1e-3f);
    EXPECT_NEAR(offsets.back().second, -5.0f, 1e-3f);
}

TEST_F(Route, NodeLookupsOutsideTheRouteAnswerNone) {
    MapController* map = BuildMap({{1, 1, 0}, {1, 1, 0}});
    // The map has nodes 0 and 1, so these are one below the range, one just past its end and one
    // far beyond it.
    for (int i : {-1, 2, 50})
        EXPECT_EQ(map->GetNodeData(i), nullptr) << i;
    EXPECT_EQ(map->GetNodeData(1), map->lis_NodeData[1].Get());
}

TEST_F(Route, AStopWithoutEnemiesPassesOnArrivalWithAnError) {
    // With nobody to kill, no death can ever end the stop, so arrival itself has to pass it or the
    // route would hang.
    Play(BuildMap({{1, 0, 0}, {2, 1, 0}}));
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "stop 0 has no enemies"));
    EXPECT_EQ(passed, std::vector<int>{1});
    EXPECT_TRUE(h.StepUntil([&] { return level->i_GameNode == 2; }, 3));
}

TEST_F(Route, DeathsAfterThePlayersDeathPassNoStop) {
    Play(BuildMap({{1, 2, 0}, {1, 1, 0}}));
    player->b_Start = true;
    player->CharacterDie(nullptr);
    h.StepFrames(1);
    EXPECT_TRUE(level->b_PlayerDie);
    // The whole stop dies after the player did. That must give no pass and no gold, as the attempt
    // is already lost.
    KillStop();  // a burn or a grenade in flight finishing them
    EXPECT_TRUE(passed.empty());
    EXPECT_EQ(level->i_GetGold, 0);
    h.StepSeconds(2);
    EXPECT_EQ(level->i_GameNode, 1);
}

TEST_F(Route, TheDeveloperKeyWorksOnlyWhenAllowed) {
    Play(BuildMap({{1, 2, 0}, {1, 1, 0}}));
    player->b_Start = true;
    // Both presses hit the same stop, the refused one first: it must leave the enemies alive for
    // the allowed press to clear, which brings the count from 0 to 1.
    for (bool allowed : {false, true}) {
        engine::Application::SetDeveloperMode(allowed);
        h.PressKey("d");
        h.StepFrames(2);
        EXPECT_EQ(passed.size(), allowed ? 1u : 0u) << allowed;
    }
}

// At home the first stop is built and waits for the touch that starts the chapter.
TEST_F(Route, TheDeveloperKeyWorksOnlyWhileALevelIsPlayed) {
    const struct Case {
        const char* name;
        bool started;
        bool dead;
        bool clears;
    } cases[] = {
        {"at home", false, false, false},
        {"in play", true, false, true},
        {"after the player fell", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own player and map, but the level and its recording listeners are
        // shared, so the death flag and the recorded passes are cleared by hand.
        auto* p = engine::GameObject::Create("player");
        player = p->AddComponent<CharacterController>();
        player->tran_HitTarget.Reset(p->transform());
        level->SetPlayer(player);
        level->b_PlayerDie = false;
        passed.clear();
        Play(BuildMap({{1, 2, 0}, {1, 1, 0}}));
        player->b_Start = c.started;
        if (c.dead) player->CharacterDie(nullptr);
        engine::Application::SetDeveloperMode(true);
        h.PressKey("d");
        h.StepFrames(2);
        EXPECT_EQ(passed.size(), c.clears ? 1u : 0u);
        EXPECT_EQ(level->GetAllLiveEnemy().empty(), c.clears);
        h.StepSeconds(4);  // past the pause after a stop, slowed at its start
        EXPECT_EQ(level->i_GameNode, c.clears ? 2 : 1) << "the route ran on";
    }
}

TEST_F(Route, TheDeveloperKeyClearsAStopWhoseEnemiesStillWaitForTheirEntry) {
    MapController* map = BuildMap({{1, 2, 0}, {1, 1, 0}});
    // The second enemy would enter after 5 s, so it is still waiting when the key is pressed. Both
    // must die for the stop to pass, which gives 5 + 5 = 10 gold.
    map->GetNodeData(0)->lis_EnemyController[1]->f_Delay = 5;
    Play(map);
    player->b_Start = true;
    engine::Application::SetDeveloperMode(true);
    h.PressKey("d");
    h.StepFrames(2);
    EXPECT_EQ(passed, std::vector<int>{1});
    EXPECT_EQ(level->i_GetGold, 10);
    // Runs past the 5 s delay: an entry left scheduled would show up by now. The enemy of the next
    // stop is not killed, so the gold has to stay at 10.
    h.StepSeconds(6);
    EXPECT_EQ(level->i_GetGold, 10) << "the late one never came back";
}

TEST_F(Route, TheGrenadeTargetIsTheFirstLiveStartedEnemy) {
    Play(BuildMap({{1, 3, 0}}));
    const auto enemies = level->GetAllLiveEnemy();
    ASSERT_EQ(enemies.size(), 3u);
    enemies[0]->CharacterDie(nullptr);
    h.StepFrames(1);
    // With the first enemy dead and the second not started, the third is the only possible target.
    // The second still counts as live, so two remain in the list, yet once the third dies there is
    // no target at all.
    enemies[1]->b_Start = false;
    EXPECT_EQ(level->GetRandomEnemy(), enemies[2]);
    EXPECT_EQ(level->GetAllLiveEnemy().size(), 2u);
    enemies[2]->CharacterDie(nullptr);
    h.StepFrames(1);
    EXPECT_EQ(level->GetRandomEnemy(), nullptr);
}

}  // namespace
}  // namespace game::leveltest
