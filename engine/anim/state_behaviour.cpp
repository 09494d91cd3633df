/*
 * Keeps one table of factories by type name, filled by Register and looked up by Create.
 */
#include "engine/anim/state_behaviour.h"

#include <map>

namespace engine {

namespace {
// A function-local static is built on first use, so registrations run during static initialisation
// find it ready.
std::map<std::string, StateBehaviourRegistry::Factory, std::less<>>& Factories() {
    static std::map<std::string, StateBehaviourRegistry::Factory, std::less<>> all;
    return all;
}
}  // namespace

void StateBehaviourRegistry::Register(const std::string& name, Factory factory) {
    Factories()[name] = std::move(factory);
}

std::unique_ptr<StateBehaviour> StateBehaviourRegistry::Create(const std::string& name) {
    auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : it->second();
}

}  // namespace engine
