#include "src/level/map_controller.h"

#include <string>

#include "src/platform/orlo_utils.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(MapController)

void MapController::Awake() {
    if (lis_NodeData.empty()) UpdateModule();
}

void MapController::UpdateModule() {
    lis_NodeData.clear();
    for (int i = 0;; ++i) {
        engine::GameObject* go =
            OrloUtils::FindGameObjectByNameInAllChildren(gameObject(), "node_" + std::to_string(i));
        if (!go) break;
        NodeData* node = go->GetComponent<NodeData>();
        if (!node) node = go->AddComponent<NodeData>();
        node->i_NodeIndex = i;
        node->b_LastNode = false;
        node->UpdateModule();
        lis_NodeData.emplace_back(node);
    }
    if (!lis_NodeData.empty()) lis_NodeData.back()->b_LastNode = true;
    i_TargetCount = static_cast<int>(lis_NodeData.size());
}

NodeData* MapController::GetNodeData(int node) const {
    if (node < 0 || node >= static_cast<int>(lis_NodeData.size())) return nullptr;
    return lis_NodeData[static_cast<size_t>(node)].Get();
}

void MapController::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("i_TargetCount", i_TargetCount)("lis_NodeData", lis_NodeData);
}

}  // namespace game
