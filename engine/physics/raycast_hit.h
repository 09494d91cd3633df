#pragma once
// Results of casts: what was hit, where, and how far along the cast.
#include "engine/core/math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// Whether a cast sees trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  // the settings' queriesHitTriggers
    Ignore,
    Collide,
};

struct RaycastHit {
    // Valid while the collider lives; keep a Ref<Collider> to hold on to it longer.
    Collider* collider = nullptr;
    Vector3 point{
        0.0f};  // world; for shapes overlapping at the start, the nearest point of the collider
    Vector3 normal{0.0f};   // world, unit; for start overlaps the reverse of the cast direction
    float distance = 0.0f;  // along the cast, units; 0 for start overlaps

    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;  // the collider's attached body, or none
};

}  // namespace engine
