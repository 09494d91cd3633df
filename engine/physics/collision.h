#pragma once
// What a behaviour's OnCollisionEnter receives: the other collider and the contact
// points of this physics step, seen from the receiving side.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point{0.0f};      // world, halfway between the two surfaces
    Vector3 normal{0.0f};     // world, unit, pointing from the other collider towards this one
    float separation = 0.0f;  // negative when the shapes overlap, units
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

struct Collision {
    Ref<Collider> self;                  // the receiving side's collider
    Ref<Collider> other;                 // the collider touched
    std::vector<ContactPoint> contacts;  // at least one
    Vector3 relativeVelocity{0.0f};      // this side's velocity minus the other's, units per second

    Collider* collider() const { return other.Get(); }
    GameObject* gameObject() const;  // the other collider's object
    Transform* transform() const;
    Rigidbody* rigidbody() const;  // the other collider's attached body, or none
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const {
        return contacts.at(static_cast<size_t>(index));
    }
};

}  // namespace engine
