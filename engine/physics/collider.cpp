/*
 * Keeps the physics world informed about colliders. Enabling one registers it with the current
 * PhysicsSystem; from then on each setter stores its value first and then reports to that world,
 * telling it whether the shape itself changed. Subclasses add only their dimensions and hand them
 * over through Describe(). The Collision accessors go the other way, from a reported contact back
 * to the scene objects.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace engine {

RAILSHOT_REGISTER_ABSTRACT_COMPONENT(Collider)
RAILSHOT_REGISTER_COMPONENT(BoxCollider)
RAILSHOT_REGISTER_COMPONENT(SphereCollider)
RAILSHOT_REGISTER_COMPONENT(CapsuleCollider)
RAILSHOT_REGISTER_COMPONENT(MeshCollider)

GameObject* Collision::gameObject() const {
    Collider* c = other.Get();
    return c ? c->gameObject() : nullptr;
}
Transform* Collision::transform() const {
    Collider* c = other.Get();
    return c ? c->transform() : nullptr;
}
// Looked up at call time, so it follows the present hierarchy, not the one at the moment of
// contact; null if the collider is gone or static.
Rigidbody* Collision::rigidbody() const {
    Collider* c = other.Get();
    return c ? c->attachedRigidbody() : nullptr;
}

// Constructor and destructor are defined here because native_ needs the complete ColliderNative
// type to be deleted.
Collider::Collider() = default;
Collider::~Collider() {
    Leave();
}

void Collider::OnEnable() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) {
        // Remembered so that Leave() unregisters from this same world, whatever Current() returns
        // by then. With no current system the collider stays unregistered and setters only store
        // values.
        system_ = s;
        s->world().Add(this);
    }
}

void Collider::OnDisable() {
    Leave();
}
void Collider::OnDestroy() {
    Leave();
}

// Reached from disable, destroy and the destructor; clearing system_ makes repeated calls do
// nothing.
void Collider::Leave() {
    if (system_) system_->world().Remove(this);
    system_ = nullptr;
}

void Collider::ShapeChanged() {
    if (system_) system_->world().ColliderChanged(this, true);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (system_) system_->world().ColliderChanged(this, false);
}

// Passes false because the offset is not part of ShapeDesc.
void Collider::SetCenter(const Vector3& center) {
    center_ = center;
    if (system_) system_->world().ColliderChanged(this, false);
}

void Collider::SetFriction(float friction) {
    friction_ = friction;
    if (system_) system_->world().ColliderChanged(this, false);
}

void Collider::SetBounciness(float bounciness) {
    bounciness_ = bounciness;
    if (system_) system_->world().ColliderChanged(this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object and skips disabled bodies: with a disabled one on the
    // parent and an enabled one on the grandparent, the grandparent's is returned.
    for (const GameObject* g = gameObject(); g; g = g->parentObject())
        if (auto* b = g->GetComponent<Rigidbody>(); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

void Collider::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("isTrigger", isTrigger_)("center", center_)("friction", friction_)("bounciness", bounciness_);
}

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    ShapeChanged();
}

ShapeDesc BoxCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.size = size_;
    return d;
}

void BoxCollider::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("size", size_);
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

ShapeDesc SphereCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.radius = radius_;
    return d;
}

void SphereCollider::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("radius", radius_);
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = axis;
    ShapeChanged();
}

// With the defaults, the straight part between the caps is 2 - 2 * 0.5 = 1 long.
ShapeDesc CapsuleCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.radius = radius_;
    d.height = height_;
    d.direction = direction_;
    return d;
}

void CapsuleCollider::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("radius", radius_)("height", height_)("direction", direction_);
}

// Both lists are replaced before the world is told, so it never sees new vertices with old
// indices.
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ShapeChanged();
}

ShapeDesc MeshCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Mesh;
    // Borrowed, not copied: the description must not outlive this collider, and SetMesh() changes
    // what it points to.
    d.vertices = &vertices_;
    d.triangles = &triangles_;
    return d;
}

void MeshCollider::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("vertices", vertices_)("triangles", triangles_);
}

}  // namespace engine
