#pragma once
// One stop of a level's route: the track that brings the player here, where the
// player stands, the camera placements of the fight, and the enemies met here.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/vcam/dolly_path.h"
#include "src/level/enemy_controller.h"
#include "src/level/load_data_tool.h"

namespace game {

class NodeData : public LoadDataTool {
    RAILSHOT_COMPONENT(NodeData, LoadDataTool)
  public:
    enum class ShotType { None = 0, StandShot = 1 };

    bool b_LastNode = false;
    ShotType e_ShotType = ShotType::None;
    int i_NodeIndex = 0;  // 0-based place in the route
    // From the previous stop to this one; fewer than two waypoints: no run.
    engine::Ref<engine::DollyPath> sPath;
    engine::Ref<engine::Transform> tran_ShotPoint;
    engine::Ref<engine::Transform> tran_CombatCamera;
    engine::Ref<engine::Transform> tran_CombatView;
    std::vector<engine::Ref<EnemyController>> lis_EnemyController;

    // "Path", "ShotPoint", "CombatCamera" and "CombatView" anywhere below; every enemy
    // controller below, in tree order.
    void UpdateModule() override;

    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
