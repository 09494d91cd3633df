#pragma once
// The root of a level's map: its stops in route order.
#include <vector>

#include "src/level/load_data_tool.h"
#include "src/level/node_data.h"

namespace game {

class MapController : public LoadDataTool {
    RAILSHOT_COMPONENT(MapController, LoadDataTool)
  public:
    int i_TargetCount = 0;
    std::vector<engine::Ref<NodeData>> lis_NodeData;

    // "node_0", "node_1", ... anywhere below, up to the first missing number; each one
    // gathers its own parts, and the highest is the last stop.
    void UpdateModule() override;

    // None for an index outside the route (the level asks one past the end when done).
    NodeData* GetNodeData(int node) const;

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
};

}  // namespace game
