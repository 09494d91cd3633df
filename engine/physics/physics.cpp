/*
 * Answers scene queries and world settings by forwarding to whichever physics system is current at
 * the time of the call. With no system running, queries find nothing, setters have no effect and
 * getters give defaults. Ray casts pass straight to the world, while sphere and capsule queries
 * build a temporary Bullet shape, sweep or overlap it, and then record the cast with its hit
 * count.
 */
#include "engine/physics/physics.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

namespace engine {

namespace {
physics_detail::BulletWorld* World() {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? &s->world() : nullptr;
}

float SafeRadius(float r) {
    // Written so that zero, negative and NaN radii all fail the comparison and become 1e-4, which
    // keeps the Bullet shape from being degenerate.
    return r > 1e-4f ? r : 1e-4f;
}
}  // namespace

GameObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

Vector3 Physics::gravity() {
    PhysicsSystem* s = PhysicsSystem::Current();
    // Without a system the value comes from freshly built settings, so it does not reflect an
    // earlier SetGravity.
    return s ? s->gravity() : PhysicsSettings().gravity;
}

void Physics::SetGravity(const Vector3& g) {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? s->settings().queriesHitTriggers : true;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->SetQueriesHitTriggers(hit);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // Both layers are checked before the system is looked up, so a bad number is logged even when
    // no system is running.
    if (layer1 < 0 || layer1 >= Layers::kCount || layer2 < 0 || layer2 >= Layers::kCount) {
        Log::Error("IgnoreLayerCollision: layers {} and {} must be 0..31", layer1, layer2);
        return;
    }
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->SetLayersCollide(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsSystem* s = PhysicsSystem::Current();
    // Collides also answers false for a layer outside 0..31, so with a system running such a pair
    // reads as ignored.
    return s && !s->settings().Collides(layer1, layer2);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    auto* w = World();
    return w &&
           w->Raycast(origin, direction, maxDistance, w->MakeFilter(layerMask, triggers), &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    auto* w = World();
    return w &&
           w->Raycast(origin, direction, maxDistance, w->MakeFilter(layerMask, triggers), nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    auto* w = World();
    if (!w) return {};
    return w->RaycastAll(origin, direction, maxDistance, w->MakeFilter(layerMask, triggers));
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                       uint32_t layerMask, QueryTriggerInteraction triggers) {
    // The direction is the whole segment, not a unit vector, and the length goes in separately as
    // the distance limit: from (0, 0, 0) to (3, 4, 0) the limit is 5.
    return Raycast(start, end - start, hit, glm::length(end - start), layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, uint32_t layerMask,
                         QueryTriggerInteraction triggers) {
    auto* w = World();
    if (!w) return false;
    btSphereShape sphere(SafeRadius(radius));
    // This vector belongs to the world and is reused between sphere casts to save an allocation.
    // The hit is therefore copied out below, and no reference into the vector should be kept.
    std::vector<RaycastHit>& all = w->castScratch;
    w->Sweep(sphere, physics_detail::ToBt(origin, Quaternion(1, 0, 0, 0)), direction, maxDistance,
             w->MakeFilter(layerMask, triggers), all);
    // An unlimited cast must be cut to a finite length before the end point is computed, since
    // infinity times a zero component of the direction would give NaN. Infinity becomes 10000,
    // while zero, negative or NaN distances become 0.
    const float length = maxDistance > 0.0f ? std::min(maxDistance, kMaxCastDistance) : 0.0f;
    w->RecordCast({PhysicsCastKind::Sphere, origin, origin + Normalized(direction) * length,
                   Vec3::zero, radius, static_cast<int>(all.size())});
    if (all.empty()) return false;
    // Hits come nearest first, so the front one is the answer.
    hit = all.front();
    return true;
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius,
                                               const Vector3& direction, float maxDistance,
                                               uint32_t layerMask,
                                               QueryTriggerInteraction triggers) {
    auto* w = World();
    if (!w) return {};
    btSphereShape sphere(SafeRadius(radius));
    const btTransform start = physics_detail::ToBt(origin, Quaternion(1, 0, 0, 0));
    // Unlike SphereCast, this one fills its own vector, because the hits are handed to the caller.
    std::vector<RaycastHit> hits;
    w->Sweep(sphere, start, direction, maxDistance, w->MakeFilter(layerMask, triggers), hits);
    const float length = maxDistance > 0.0f ? std::min(maxDistance, kMaxCastDistance) : 0.0f;
    w->RecordCast({PhysicsCastKind::Sphere, origin, origin + Normalized(direction) * length,
                   Vec3::zero, radius, static_cast<int>(hits.size())});
    return hits;
}

std::vector<RaycastHit> Physics::CapsuleCastAll(const Vector3& point1, const Vector3& point2,
                                                float radius, const Vector3& direction,
                                                float maxDistance, uint32_t layerMask,
                                                QueryTriggerInteraction triggers) {
    auto* w = World();
    if (!w) return {};
    // Bullet's capsule stands along Y around its centre, and its height is the distance between
    // the cap centres. The shape is therefore turned from up onto the axis and placed at the
    // midpoint: for caps at (0, 0, 0) and (0, 2, 0) the height is 2, the centre (0, 1, 0) and the
    // rotation none.
    const Vector3 axis = point2 - point1;
    const float length = glm::length(axis);
    btCapsuleShape capsule(SafeRadius(radius), length);
    // When both caps coincide the axis has no direction; the identity rotation avoids dividing by
    // zero, and the capsule acts as a sphere.
    const Quaternion rot =
        length > 0.0f ? FromToRotation(Vec3::up, axis / length) : Quaternion(1, 0, 0, 0);
    const btTransform start = physics_detail::ToBt(0.5f * (point1 + point2), rot);
    std::vector<RaycastHit> hits;
    w->Sweep(capsule, start, direction, maxDistance, w->MakeFilter(layerMask, triggers), hits);
    const float sweep = maxDistance > 0.0f ? std::min(maxDistance, kMaxCastDistance) : 0.0f;
    // The record follows the first cap centre, and the axis goes in as the offset from which the
    // second cap can be found at either end.
    w->RecordCast({PhysicsCastKind::Capsule, point1, point1 + Normalized(direction) * sweep, axis,
                   radius, static_cast<int>(hits.size())});
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius,
                                              uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    auto* w = World();
    if (!w) return {};
    w->PrepareQuery();
    btSphereShape sphere(SafeRadius(radius));
    auto found = w->Overlap(sphere, physics_detail::ToBt(position, Quaternion(1, 0, 0, 0)),
                            w->MakeFilter(layerMask, triggers));
    // Nothing is swept, so start and end are the same point.
    w->RecordCast({PhysicsCastKind::Overlap, position, position, Vec3::zero, radius,
                   static_cast<int>(found.size())});
    return found;
}

void Physics::SyncTransforms() {
    if (auto* w = World()) w->SyncTransforms();
}

}  // namespace engine
