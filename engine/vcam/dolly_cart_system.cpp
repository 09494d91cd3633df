/*
 * Holds the enabled carts, which add and remove themselves, and steps them once a frame with the
 * game's delta time.
 */
#include "engine/vcam/dolly_cart_system.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/vcam/dolly_cart.h"

namespace engine {

RAILSHOT_REGISTER_SYSTEM(DollyCartSystem, 350);

DollyCartSystem* DollyCartSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<DollyCartSystem>() : nullptr;
}

void DollyCartSystem::Add(DollyCart* cart) {
    for (auto& c : carts_)
        if (c.Get() == cart) return;
    carts_.emplace_back(cart);
}

void DollyCartSystem::Remove(DollyCart* cart) {
    // Empties the entry instead of erasing it, so a cart removed during the update loop does not
    // shift the others; the next update sweeps it out.
    for (auto& c : carts_)
        if (c.Raw() == cart) c.Reset();
}

void DollyCartSystem::OnAfterUpdate() {
    carts_.erase(std::remove_if(carts_.begin(), carts_.end(),
                                [](const Ref<DollyCart>& c) { return !c.Get(); }),
                 carts_.end());
    const float dt = Time::deltaTime();
    // Carts added while stepping wait for the next frame.
    const size_t n = carts_.size();
    for (size_t i = 0; i < n; ++i)
        if (DollyCart* c = carts_[i].Get(); c && c->isActiveAndEnabled()) c->Step(dt);
}

}  // namespace engine
