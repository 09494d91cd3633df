#pragma once
// The physics system (order 100): steps the world on the engine's physics step
// and delivers contacts after it. One per engine; reach it with Current().
//
// Contacts: OnCollisionEnter when two solid colliders begin touching (one of them
// on a dynamic body), OnTriggerEnter when a trigger begins overlapping a collider
// and OnTriggerStay on every later step while it does (one side on a body). Each
// is delivered once per collider pair per step, to the behaviours of both
// colliders' objects (and of their bodies' objects when those differ), after the
// world step. Disabled behaviours still receive them, inactive objects do not, and
// a handler may destroy or deactivate anything: later deliveries skip what died.
#include <memory>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/physics/physics_debug.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

namespace physics_detail {
class BulletWorld;
}

struct PhysicsStats {
    int bodies = 0;
    int colliders = 0;
    int joints = 0;
    int steps = 0;
    int contactPairs = 0;  // touching pairs after the last step
};

class PhysicsSystem final : public EngineSystem {
  public:
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;

    // The running engine's physics system, or none.
    static PhysicsSystem* Current();

    void OnFrameStart() override;
    void OnPhysicsStep(float stepSeconds) override;
    void OnAfterPhysicsStep() override;
    void OnShutdown() override;

    const PhysicsSettings& settings() const;
    void ApplySettings(const PhysicsSettings& settings);
    Vector3 gravity() const;
    void SetGravity(const Vector3& g);
    void SetLayersCollide(int a, int b, bool collide);
    void SetQueriesHitTriggers(bool hit);

    // Builds pending shapes and pushes moved transforms into the world.
    void SyncTransforms();
    PhysicsStats stats() const;

    // Debug drawing: wireframes of every collider (and joint) plus, while recording
    // is on, the casts made since the previous frame began.
    void SetRecordCasts(bool record);
    bool recordCasts() const;
    const std::vector<PhysicsCastRecord>& lastFrameCasts() const;
    void CollectDebugLines(std::vector<PhysicsDebugLine>& out);

    physics_detail::BulletWorld& world() { return *world_; }

  private:
    std::unique_ptr<physics_detail::BulletWorld> world_;
    PhysicsSystem* previous_ = nullptr;
};

}  // namespace engine
