/*
 * Collects a stop's track, placement points and enemies by searching below its own object; the map
 * runs this for each stop as it builds the route.
 */
#include "src/level/node_data.h"

#include "src/platform/orlo_utils.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(NodeData)

void NodeData::UpdateModule() {
    engine::GameObject* go = gameObject();
    sPath.Reset(OrloUtils::FindComponent<engine::DollyPath>(go, "Path"));
    // A name that is not found gives null, so that reference ends up empty instead of keeping an
    // earlier object.
    auto find = [go](const char* name) -> engine::Transform* {
        engine::GameObject* found = OrloUtils::FindGameObjectByNameInAllChildren(go, name);
        return found ? found->transform() : nullptr;
    };
    tran_ShotPoint.Reset(find("ShotPoint"));
    tran_CombatCamera.Reset(find("CombatCamera"));
    tran_CombatView.Reset(find("CombatView"));
    // Emptied first, or a second gathering would list each enemy twice.
    lis_EnemyController.clear();
    for (EnemyController* e : go->GetComponentsInChildren<EnemyController>(true))
        lis_EnemyController.emplace_back(e);
}

void NodeData::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("b_LastNode", b_LastNode)("e_ShotType", e_ShotType)("i_NodeIndex", i_NodeIndex)(
        "sPath", sPath)("tran_ShotPoint", tran_ShotPoint)("tran_CombatCamera", tran_CombatCamera)(
        "tran_CombatView", tran_CombatView)("lis_EnemyController", lis_EnemyController);
}

}  // namespace game
