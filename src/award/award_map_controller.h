#pragma once
// The bonus round's map: its track ("Path") and its props; it adds up what the props
// pay and reports the running total.
#include <vector>

#include "engine/core/callbacks.h"
#include "engine/vcam/dolly_path.h"
#include "src/award/award_prop_controller.h"
#include "src/level/load_data_tool.h"

namespace game {

class AwardMapController : public LoadDataTool {
    RAILSHOT_COMPONENT(AwardMapController, LoadDataTool)
  public:
    ED_Void_I ED_OnAddScore;  // the new total
    engine::Ref<engine::DollyPath> sPath;
    std::vector<engine::Ref<AwardPropController>> lis_AwardProp;
    int i_Score = 0;

    // The track from the descendant "Path", the props from below the map.
    void UpdateModule() override;
    // Every prop pays into AddScore (replacing whatever it paid into before).
    void ReadyComplete();
    void AddScore(int score);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
};

}  // namespace game
