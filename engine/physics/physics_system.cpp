/*
 * Passes the engine's frame and step callbacks on to the BulletWorld this system owns, and keeps a
 * process-wide pointer to the newest system. A physics step runs Step first and Deliver
 * afterwards, so contact handlers run once stepping is over. Systems stack up: a new one remembers
 * its predecessor and its destructor puts that one back, so they have to be destroyed in reverse
 * order of creation.
 */
#include "engine/physics/physics_system.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

#include "engine/core/engine.h"
#include "engine/physics/bullet_world.h"

namespace engine {

namespace {
PhysicsSystem*& Slot() {
    static PhysicsSystem* current = nullptr;
    return current;
}
}  // namespace

RAILSHOT_REGISTER_SYSTEM(PhysicsSystem, 100);

PhysicsSystem::PhysicsSystem(Engine&)
    : world_(std::make_unique<physics_detail::BulletWorld>(PhysicsSettings::Load())),
      previous_(Slot()) {
    Slot() = this;
}

PhysicsSystem::~PhysicsSystem() {
    // The world goes while Slot still names this system, so code that runs during its teardown and
    // asks for Current() finds this system and not the previous one.
    world_.reset();
    Slot() = previous_;
    // The per-child layer hook is Bullet's, process-wide: leave it only while a
    // physics system exists.
    if (!previous_) gCompoundChildShapePairCallback = nullptr;
}

PhysicsSystem* PhysicsSystem::Current() {
    return Slot();
}

void PhysicsSystem::OnFrameStart() {
    // Swapping hands over the finished frame's casts without copying; the clear then drops the
    // older list but keeps its capacity for the new frame.
    world_->lastFrameCasts.swap(world_->casts);
    world_->casts.clear();
}

void PhysicsSystem::OnPhysicsStep(float stepSeconds) {
    world_->Step(stepSeconds);
}

void PhysicsSystem::OnAfterPhysicsStep() {
    world_->Deliver();
}

void PhysicsSystem::OnShutdown() {}

const PhysicsSettings& PhysicsSystem::settings() const {
    return world_->settings();
}

void PhysicsSystem::ApplySettings(const PhysicsSettings& settings) {
    world_->settings() = settings;
    // Replacing the stored settings does not by itself change the gravity the world simulates
    // with, so it is set as well.
    world_->SetGravity(settings.gravity);
}

Vector3 PhysicsSystem::gravity() const {
    return world_->settings().gravity;
}

void PhysicsSystem::SetGravity(const Vector3& g) {
    world_->SetGravity(g);
}

void PhysicsSystem::SetLayersCollide(int a, int b, bool collide) {
    world_->settings().SetCollides(a, b, collide);
}

void PhysicsSystem::SetQueriesHitTriggers(bool hit) {
    world_->settings().queriesHitTriggers = hit;
}

void PhysicsSystem::SyncTransforms() {
    world_->SyncTransforms();
}

PhysicsStats PhysicsSystem::stats() const {
    return world_->stats();
}

void PhysicsSystem::SetRecordCasts(bool record) {
    world_->recordCasts = record;
}

bool PhysicsSystem::recordCasts() const {
    return world_->recordCasts;
}

const std::vector<PhysicsCastRecord>& PhysicsSystem::lastFrameCasts() const {
    return world_->lastFrameCasts;
}

void PhysicsSystem::CollectDebugLines(std::vector<PhysicsDebugLine>& out) {
    world_->CollectDebugLines(out);
}

}  // namespace engine
