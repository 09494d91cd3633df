#pragma once
// A row of toggles built by a factory, one on; reports the number of the one turned on.
#include <functional>

#include "engine/core/callbacks.h"
#include "engine/ui/toggle.h"

namespace game {

class UGUIToggleGroup : public engine::Behaviour {
    RAILSHOT_COMPONENT(UGUIToggleGroup, engine::Behaviour)
  public:
    std::vector<engine::Ref<engine::Toggle>> lis_Item;
    std::function<engine::GameObject*(int)> mFun_InstantiateItem;
    int i_ToggleCount = 0;
    engine::Ref<engine::ToggleGroup> sToggleGroup;
    ED_Void_I ED_OnChangeToggle;

    void SetToggleCount(int count, int num, std::function<engine::GameObject*(int)> fun);
    void InstantiateItem();
    void ActiveToggle(int num);
    void OnToggleChange(bool on);

    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
