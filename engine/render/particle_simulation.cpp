#include "engine/render/particle_simulation.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"

namespace engine {

RAILSHOT_REGISTER_SYSTEM(ParticleSimulation, 400);

ParticleSimulation* ParticleSimulation::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<ParticleSimulation>() : nullptr;
}

void ParticleSimulation::Add(ParticleSystem* p) {
    if (std::find(systems_.begin(), systems_.end(), p) == systems_.end()) systems_.push_back(p);
}
void ParticleSimulation::Remove(ParticleSystem* p) {
    std::erase(systems_, p);
}
void ParticleSimulation::Add(TrailRenderer* t) {
    if (std::find(trails_.begin(), trails_.end(), t) == trails_.end()) trails_.push_back(t);
}
void ParticleSimulation::Remove(TrailRenderer* t) {
    std::erase(trails_, t);
}

void ParticleSimulation::OnAfterUpdate() {
    // Callbacks (a system's end) may enable, disable or destroy others meanwhile.
    // The list is kept between frames so a frame makes no heap list.
    snapshot_.assign(systems_.begin(), systems_.end());
    for (auto& ref : snapshot_) {
        ParticleSystem* p = ref.Get();
        if (!p || !p->isActiveAndEnabled()) continue;
        p->Simulate(p->unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
}

void ParticleSimulation::OnAfterLateUpdate() {
    for (TrailRenderer* t : trails_)
        t->Record(Time::time());
}

void ParticleSimulation::OnShutdown() {
    systems_.clear();
    snapshot_.clear();
    trails_.clear();
}

}  // namespace engine
