// The shipped award maps: one distinct map per row of the award-map table, each a track
// long enough for its round with targets that bullets can meet and that pay.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/archive/game_archives.h"
#include "src/award/award_map_controller.h"

namespace game {
namespace {

TEST(AwardMaps, EveryRowHasItsOwnPlayableMap) {
    engine::Preferences::Close();
    engine::testing::Harness h;
    h.NewScene();
    const auto& rows = GameArchives::MapAwardTemp();
    ASSERT_GE(rows.size(), 3u);
    std::set<std::string> prefabs;
    for (const auto& row : rows) {
        SCOPED_TRACE(row->LevelPrefab);
        EXPECT_TRUE(prefabs.insert(row->LevelPrefab).second) << "shared by two rows";
        engine::GameObject* go = h.Instantiate("Entities/Prefabs/map/" + row->LevelPrefab);
        ASSERT_NE(go, nullptr);
        auto* map = go->GetComponent<AwardMapController>();
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(map->sPath);
        // The cart must not reach the end of the track before the time is up.
        EXPECT_GE(map->sPath->PathLength(), row->Time * row->Speed);
        EXPECT_GE(map->lis_AwardProp.size(), 20u);
        std::set<int> scores;
        for (const auto& ref : map->lis_AwardProp) {
            AwardPropController* p = ref.Get();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->gameObject()->layer(), AwardPropController::kLayer);
            EXPECT_NE(p->GetComponent<engine::Collider>(), nullptr);
            auto* body = p->GetComponent<engine::Rigidbody>();
            ASSERT_NE(body, nullptr);
            EXPECT_TRUE(body->isKinematic()) << "props stand still until hit";
            EXPECT_GT(p->i_Hp, 0);
            EXPECT_GT(p->i_Score, 0);
            EXPECT_TRUE(p->b_OnHitHide) << "every target comes back within the round";
            scores.insert(p->i_Score);
        }
        EXPECT_GE(scores.size(), 3u) << "targets of several values";
        engine::Destroy(go);
        h.StepFrames(1);
    }
    engine::Preferences::Close();
}

}  // namespace
}  // namespace game
