/*
 * Keeps, for each indexed type, a list of its attached components, and gives behaviours their
 * enabled switch and routines. Index adds a component to the list of every indexed type in its
 * lineage, and the destructor takes it out of the same lists. Type info is built on first use, and
 * Behaviour's pulls in Component's as its parent.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"

namespace engine {

const TypeInfo& Component::StaticType() {
    static TypeInfo& info = []() -> TypeInfo& {
        TypeInfo& t = TypeRegistry::Declare("Component");
        t.SetParent(nullptr);
        t.isInstance = [](const Component*) { return true; };
        return t;
    }();
    return info;
}

Component::~Component() {
    // Uses the remembered type: by now the derived parts are gone, and GetType() would answer
    // Component's own type.
    if (!indexed_) return;
    for (const TypeInfo* t : indexed_->lineage) {
        if (!t->Indexed()) continue;
        auto& list = t->attached;
        for (size_t i = list.size(); i-- > 0;)
            if (list[i] == this) {
                // Filling the gap with the last entry avoids shifting the list, at the cost of its
                // order: removing B from A, B, C, D leaves A, D, C.
                list[i] = list.back();
                list.pop_back();
                break;
            }
    }
}

void Component::Index() {
    if (indexed_) return;
    indexed_ = &GetType();
    for (const TypeInfo* t : indexed_->lineage)
        if (t->Indexed()) t->attached.push_back(this);
}

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

bool Component::InvokeMessage(const std::string& method, const MessageArg& arg) {
    const MessageFn* fn = GetType().FindMessage(method);
    if (!fn) return false;
    (*fn)(*this, arg);
    return true;
}

const TypeInfo& Behaviour::StaticType() {
    static const TypeInfo& info = []() -> const TypeInfo& {
        TypeInfo& t = TypeRegistry::Declare("Behaviour");
        t.SetParent(&Component::StaticType());
        t.isInstance = [](const Component* c) {
            return dynamic_cast<const Behaviour*>(c) != nullptr;
        };
        return t;
    }();
    return info;
}

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already changed here, so the world sees the new state. Without a world or an
    // object, or once destroyed, only the flag changes.
    if (auto* w = World::CurrentOrNull(); w && gameObject() && !IsDestroyed())
        w->OnBehaviourEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy() && !IsDestroyed();
}

RoutineRunner& Behaviour::Routines() {
    if (!routines_) routines_ = std::make_unique<RoutineRunner>(this);
    return *routines_;
}

void Behaviour::StopAllRoutines() {
    if (routines_) routines_->StopAll();
}

void Behaviour::Visit(FieldVisitor& v) {
    v("enabled", enabled_);
}

}  // namespace engine
