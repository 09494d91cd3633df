#pragma once
// Toggles switch on and off when clicked and report every change. In a toggle group
// at most one is on; unless the group allows switching off, the one that is on stays
// on when clicked (and when switched off by code while no other is on).
#include <vector>

#include "engine/core/delegate.h"
#include "engine/ui/selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
    RAILSHOT_COMPONENT(Toggle, Selectable)
  public:
    Ref<Graphic> graphic;  // the check mark, shown while on
    Delegate<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Visit(FieldVisitor& v) override;

  private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Behaviour {
    RAILSHOT_COMPONENT(ToggleGroup, Behaviour)
  public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // Turns the other toggles off.
    void NotifyToggleOn(Toggle* t, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

    void Visit(FieldVisitor& v) override;

  private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
