/*
 * Switches toggles on and off and has a group switch the others off. Clicks and code changes both
 * end in Set, which stores the new state, lets an active group act on the others through their own
 * Set, then updates the graphic and reports. The group lists its toggles, which join in SetGroup
 * or OnEnable and leave in OnDestroy or on changing group.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(Toggle)
RAILSHOT_REGISTER_COMPONENT(ToggleGroup)

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
    group_.Reset(g);
    if (g) {
        g->RegisterToggle(this);
        if (isOn_ && isActiveAndEnabled()) g->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    ToggleGroup* g = group_.Get();
    if (g && g->isActiveAndEnabled() && gameObject()->activeInHierarchy()) {
        // isOn_ is already stored, so AnyTogglesOn sees only the other toggles when this one goes
        // off. With A on and B clicked, B is on first; A's own Set then finds B on and lets A go
        // off.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    ShowGraphic();
    if (notify) onValueChanged(isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->gameObject()->SetActive(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::Awake() {
    Selectable::Awake();
    // Set returns early for an unchanged value, so the loaded state is shown here.
    ShowGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.Get()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this, false);
    }
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
}

void Toggle::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("isOn", isOn_)("graphic", graphic)("group", group_);
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    for (auto& r : toggles_)
        if (r.Get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r.Get() || r.Get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool notify) {
    // Callbacks can register or unregister toggles, so the loop runs over a copy.
    auto copy = toggles_;
    for (auto& r : copy)
        if (Toggle* o = r.Get(); o && o != t) {
            if (notify)
                o->SetIsOn(false);
            else
                o->SetIsOnWithoutNotify(false);
        }
}

bool ToggleGroup::AnyTogglesOn() const {
    for (auto& r : toggles_)
        if (Toggle* t = r.Get(); t && t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.Get(); t && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool old = allowSwitchOff;
    // Without this, the last toggle going off would turn itself back on in Set.
    allowSwitchOff = true;
    auto copy = toggles_;
    for (auto& r : copy)
        if (Toggle* t = r.Get()) {
            if (notify)
                t->SetIsOn(false);
            else
                t->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff = old;
}

void ToggleGroup::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("allowSwitchOff", allowSwitchOff);
}

}  // namespace engine
