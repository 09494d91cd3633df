// The shipped maps: each built map builds from its table row, its gathered references
// are what the authoring step finds, a run that clears every stop with the developer
// key wins with the gold of its enemies, and every enemy can be seen from its stop.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/core/resources.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "src/config/game_setting.h"
#include "src/config/map_templates.h"
#include "src/config/skin_template.h"
#include "src/level/level_controller.h"
#include "tests/src/level/level_fixture.h"

namespace game::leveltest {
namespace {

// A table row of a map built so far.
struct Row {
    MapType type;
    int chapter;
    std::string prefab;
};

// The first row of each built map, land rows then air rows.
std::vector<Row> BuiltRows() {
    std::vector<Row> rows;
    std::set<std::string> seen;
    auto add = [&](MapType type, int chapter, const std::string& prefab) {
        if (engine::Resources::Exists("Entities/Prefabs/map/" + prefab, {".json"}) &&
            seen.insert(prefab).second)
            rows.push_back({type, chapter, prefab});
    };
    for (const auto& row : MapTemplate::Lis())
        add(MapType::Land, row->LevelIndex, row->LevelPrefab);
    for (const auto& row : MapAirTemplate::Lis())
        add(MapType::Air, row->LevelIndex, row->LevelPrefab);
    return rows;
}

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
    ~Maps() override { engine::Application::SetDeveloperMode(false); }
    void PlayThrough(const Row& row);

    LevelController* level = nullptr;
    CharacterController* player = nullptr;
    std::vector<int> passed, wins;
};

TEST_F(Maps, EachBuiltMapIsWonStopByStopWithTheDeveloperKey) {
    const auto rows = BuiltRows();
    ASSERT_GE(rows.size(), 3u);
    // A quicker cart: the runs are not what is tested here.
    GameSetting& setting = GameSetting::Instance();
    const float speed = setting.f_PlayerMoveSpeed;
    setting.f_PlayerMoveSpeed = 16;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.prefab);
        passed.clear();
        wins.clear();
        engine::Application::SetDeveloperMode(false);
        PlayThrough(row);
    }
    setting.f_PlayerMoveSpeed = speed;
}

void Maps::PlayThrough(const Row& row) {
    SetChapter(row.chapter);
    h.log().Clear();
    level->en_MapType = row.type;
    level->LoadLevelMap();
    ASSERT_TRUE(level->sMapController);
    const auto& chosen =
        row.type == MapType::Air ? level->temp_MapAir->LevelPrefab : level->temp_Map->LevelPrefab;
    EXPECT_EQ(chosen, row.prefab);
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
    if (row.chapter <= 3) {
        EXPECT_EQ(bosses, 0);  // the first chapters teach
    }

    player->b_Start = true;  // the chapter has started
    engine::Application::SetDeveloperMode(true);
    for (int stop = 1; stop <= count; ++stop) {
        ASSERT_TRUE(h.StepUntil([&] { return level->b_Ready; }, 30)) << stop;
        // Enemies that enter late are not there yet for the first press.
        for (int press = 0; press < 12 && static_cast<int>(passed.size()) < stop; ++press) {
            h.PressKey("d");
            h.StepSeconds(0.5f);
        }
        ASSERT_EQ(static_cast<int>(passed.size()), stop);
    }
    EXPECT_EQ(wins, std::vector<int>{5 * enemies + 16 * bosses});
}

TEST_F(Maps, EveryEnemyIsInViewOfItsStopAndNotHiddenBehindCover) {
    for (const auto& row : BuiltRows()) {
        SCOPED_TRACE(row.prefab);
        engine::GameObject* go = h.Instantiate("Entities/Prefabs/map/" + row.prefab);
        ASSERT_TRUE(go);
        h.StepFrames(1);
        MapController* map = go->GetComponent<MapController>();
        ASSERT_GT(map->i_TargetCount, 0);
        EXPECT_TRUE(map->lis_NodeData.back()->b_LastNode);
        for (size_t i = 0; i < map->lis_NodeData.size(); ++i) {
            const auto& node = map->lis_NodeData[i];
            EXPECT_EQ(node->i_NodeIndex, static_cast<int>(i));
            EXPECT_FALSE(node->lis_EnemyController.empty()) << "stop " << i;
            bool aircraft = false;
            for (const auto& enemy : node->lis_EnemyController)
                aircraft |= bool(enemy->sPlane);
            if (row.type == MapType::Air) {
                EXPECT_TRUE(aircraft) << "stop " << i;
            }
            for (const auto& enemy : node->lis_EnemyController)
                if (!enemy->str_DropOutSkin.empty()) {
                    EXPECT_TRUE(SkinTemplate::Tem(enemy->str_DropOutSkin))
                        << enemy->str_DropOutSkin;
                }
            // The other stops' enemies are not in the way: they come before or after.
            for (const auto& other : map->lis_NodeData)
                other->gameObject()->SetActive(other == node);
            // Every stop of an air level is at one place: aircraft wait out of sight until
            // their stop starts, or they would catch the shots meant for another stop's.
            for (const auto& enemy : node->lis_EnemyController) {
                if (enemy->sPlane) {
                    EXPECT_FALSE(enemy->gameObject()->activeSelf())
                        << "stop " << i << " " << enemy->gameObject()->name();
                }
                enemy->gameObject()->SetActive(true);
            }
            // An aircraft flies across the view (and round again): it is looked for half-way
            // across, midway through its waypoints.
            for (const auto& enemy : node->lis_EnemyController)
                if (engine::DollyCart* cart = enemy->sDollyCart.Get();
                    cart && cart->path && enemy->en_ArmServices != EnemyType::Land)
                    cart->position = cart->path->FromPathUnits(
                        0.5f * static_cast<float>(cart->path->waypointCount() - 1),
                        cart->positionUnits);
            h.StepFrames(2);  // the cart places it, then the physics follows
            // Seen where it stands, and again at the far end of its patrol track.
            for (bool trackEnd : {false, true}) {
                const char* where = trackEnd ? "at its track's end" : "at its post";
                if (trackEnd) {
                    for (const auto& enemy : node->lis_EnemyController)
                        if (engine::DollyCart* cart = enemy->sDollyCart.Get();
                            cart && enemy->sPath && enemy->en_ArmServices == EnemyType::Land) {
                            // Land enemies take their track once they have landed.
                            cart->path = enemy->sPath;
                            cart->position = cart->path->FromPathUnits(
                                static_cast<float>(cart->path->waypointCount() - 1),
                                cart->positionUnits);
                        }
                    h.StepFrames(2);
                }
                const engine::Vector3 eye =
                    node->tran_ShotPoint->position() + engine::Vector3(0, 1.6f, 0);
                const float facing = node->tran_ShotPoint->eulerAngles().y;
                for (const auto& enemy : node->lis_EnemyController) {
                    // Aircraft pass one another, and so may patrols: each is looked for with
                    // the others away.
                    for (const auto& other : node->lis_EnemyController)
                        if (trackEnd || (other->sPlane && enemy->sPlane))
                            other->gameObject()->SetActive(other == enemy);
                    // A pilot sits low in its cabin: the aircraft's middle is what is seen.
                    const engine::Vector3 head =
                        enemy->sPlane
                            ? enemy->sPlane->transform()->position() + engine::Vector3(0, 0.8f, 0)
                            : enemy->sEnemy->transform()->position() + engine::Vector3(0, 1.6f, 0);
                    const engine::Vector3 to = head - eye;
                    // Within the width of a portrait view turned to the stop.
                    float off = std::atan2(to.x, to.z) * 57.29578f - facing;
                    off = std::remainder(off, 360.0f);
                    EXPECT_LT(std::abs(off), 16.0f) << "stop " << node->i_NodeIndex << " "
                                                    << enemy->gameObject()->name() << " " << where;
                    // And within the aim's reach about the stop's aim heading (its path's turn
                    // plus the settings' fixed offset): a player can put the sight on every head.
                    const GameSetting& s = GameSetting::Instance();
                    const engine::Vector3 base = node->sPath->transform()->localEulerAngles();
                    const float across = std::remainder(off - base.y - s.Camare_X_Offect, 360.0f);
                    const float up = std::atan2(to.y, std::hypot(to.x, to.z)) * 57.29578f;
                    const float down = std::remainder(-up - base.x - s.Camare_Y_Offect, 360.0f);
                    EXPECT_LE(std::abs(across), s.CamareMaxAngle_X)
                        << "stop " << node->i_NodeIndex << " " << enemy->gameObject()->name() << " "
                        << where;
                    EXPECT_LE(std::abs(down), s.CamareMaxAngle_Y)
                        << "stop " << node->i_NodeIndex << " " << enemy->gameObject()->name() << " "
                        << where;
                    engine::RaycastHit hit;
                    ASSERT_TRUE(engine::Physics::Raycast(
                        eye, engine::Normalized(to), hit, engine::Distance(eye, head) + 1,
                        engine::Layers::kAllLayers, engine::QueryTriggerInteraction::Collide));
                    EXPECT_TRUE(hit.collider->transform()->IsChildOf(enemy->transform()))
                        << "stop " << node->i_NodeIndex << " " << enemy->gameObject()->name() << " "
                        << where << " is hidden by " << hit.collider->gameObject()->name();
                    for (const auto& other : node->lis_EnemyController)
                        other->gameObject()->SetActive(true);
                }
            }
        }
        engine::Destroy(go);
        h.StepFrames(1);
    }
}

TEST_F(Maps, AStyleReskinsALandMapsSceneryAndLeavesAnAirMapAlone) {
    // How many scenery materials of each look the map wears.
    auto looks = [](engine::GameObject* map) {
        std::map<std::string, int> n;
        for (auto* r : map->GetComponentsInChildren<engine::Renderer>(true))
            for (const auto& m : r->materials) {
                const std::string dir = "Entities/Materials/map/";
                if (m && m->source.rfind(dir, 0) == 0)
                    ++n[m->source.substr(dir.size(), m->source.find('_') - dir.size())];
            }
        return n;
    };
    engine::GameObject* land = h.Instantiate("Entities/Prefabs/map/Map_Land_01");
    engine::GameObject* air = h.Instantiate("Entities/Prefabs/map/Map_Air_01");
    ASSERT_TRUE(land && air);
    h.StepFrames(1);
    const int parts = looks(land)["field"];
    ASSERT_GT(parts, 20);
    const int airParts = looks(air)["air"];
    const struct Step {
        const char* theme;
        const char* wears;
        bool error;
    } steps[] = {{"desert", "desert", false},
                 {"snow", "snow", false},
                 {"lava", "snow", true},
                 {"", "field", false},
                 {"field", "field", false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.theme);
        h.log().Clear();
        land->GetComponent<MapController>()->ApplyTheme(s.theme);
        air->GetComponent<MapController>()->ApplyTheme(s.theme);
        EXPECT_EQ(looks(land), (std::map<std::string, int>{{s.wears, parts}}));
        EXPECT_EQ(looks(air), (std::map<std::string, int>{{"air", airParts}}));
        EXPECT_EQ(h.log().Contains(engine::LogLevel::Error, "lava"), s.error);
    }
}

}  // namespace
}  // namespace game::leveltest
