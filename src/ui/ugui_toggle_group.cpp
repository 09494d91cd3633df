/*
 * Rebuilds a row of toggles and listens to it. SetToggleCount stores the factory, has
 * InstantiateItem replace the row and then has ActiveToggle choose the starting item; the order
 * matters, since ActiveToggle works on the new list. The toggles report to OnToggleChange, which
 * reads the number back from the object's name.
 */
#include "src/ui/ugui_toggle_group.h"

#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(UGUIToggleGroup)

void UGUIToggleGroup::SetToggleCount(int count, int num,
                                     std::function<engine::GameObject*(int)> fun) {
    mFun_InstantiateItem = std::move(fun);
    i_ToggleCount = count;
    InstantiateItem();
    ActiveToggle(num);
}

void UGUIToggleGroup::InstantiateItem() {
    for (auto& r : lis_Item)
        if (engine::Toggle* t = r.Get()) engine::DestroyImmediate(t->gameObject());
    lis_Item.clear();
    // Without a factory the old row is already gone, and the group stays empty.
    if (!mFun_InstantiateItem) return;
    for (int i = 0; i < i_ToggleCount; ++i) {
        engine::GameObject* g = mFun_InstantiateItem(i);
        if (!g) continue;
        auto* toggle = g->GetComponent<engine::Toggle>();
        if (!toggle) continue;
        if (!toggle->group() && sToggleGroup) toggle->SetGroup(sToggleGroup.Get());
        // Subscribed while the row is built, so the first selection made by SetToggleCount can
        // already be reported.
        toggle->onValueChanged.Add(this, &UGUIToggleGroup::OnToggleChange);
        // The name carries the item's number: OnToggleChange parses it back with atoi, so renaming
        // an item changes what is reported.
        g->SetName(std::to_string(i));
        g->transform()->SetParent(transform(), false);
        g->transform()->SetLocalScale(engine::Vec3::one);
        g->SetActive(true);
        lis_Item.emplace_back(toggle);
    }
}

void UGUIToggleGroup::ActiveToggle(int num) {
    for (auto& r : lis_Item)
        if (engine::Toggle* t = r.Get()) t->SetIsOn(false);
    // A number out of range, such as -1, switches nothing on after the pass above.
    if (num >= 0 && num < static_cast<int>(lis_Item.size()))
        if (engine::Toggle* t = lis_Item[static_cast<size_t>(num)].Get()) t->SetIsOn(true);
}

void UGUIToggleGroup::OnToggleChange(bool on) {
    // Moving the selection changes two toggles; the one going off is ignored, so the change is not
    // reported twice.
    if (!on) return;
    std::vector<engine::Toggle*> active;
    if (sToggleGroup) {
        active = sToggleGroup->ActiveToggles();
    } else {
        for (auto& r : lis_Item)
            if (engine::Toggle* t = r.Get(); t && t->isOn()) active.push_back(t);
    }
    for (engine::Toggle* t : active)
        if (t->gameObject()->activeInHierarchy())
            ED_OnChangeToggle(std::atoi(t->gameObject()->name().c_str()));
}

void UGUIToggleGroup::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("sToggleGroup", sToggleGroup);
}

}  // namespace game
