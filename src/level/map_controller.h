#pragma once
// The root of a level's map: its stops in route order.
#include <string>
#include <vector>

#include "src/level/load_data_tool.h"
#include "src/level/node_data.h"

namespace game {

class MapController : public LoadDataTool {
    RAILSHOT_COMPONENT(MapController, LoadDataTool)
  public:
    int i_TargetCount = 0;
    std::vector<engine::Ref<NodeData>> lis_NodeData;
    // The look the map was made in ("field", "desert", "snow", "air"), and the one a style
    // asks of it ("" keeps its own).
    std::string s_MapTheme = "field";
    std::string s_Theme;

    // Land maps take a style's look by swapping the scenery's materials for the same ones
    // of that look ("Entities/Materials/map/<look>_<part>"): one pass over the renderers
    // when the map is built, nothing per frame. Air maps keep theirs.
    void ApplyTheme(const std::string& theme);

    // "node_0", "node_1", ... anywhere below, up to the first missing number; each one
    // gathers its own parts, and the highest is the last stop.
    void UpdateModule() override;

    // None for an index outside the route (the level asks one past the end when done).
    NodeData* GetNodeData(int node) const;

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void Start() override;

  private:
    std::string applied_;  // the look the materials wear now
};

}  // namespace game
