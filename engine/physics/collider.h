#pragma once
// Colliders give an object a shape in the physics world. A collider belongs to the
// nearest enabled Rigidbody on its object or above it; the solid colliders of one
// body form one compound shape. Colliders without a body are static (level
// geometry); moving their transforms moves them. Triggers report overlaps and
// block nothing. Disabling a collider (or its object) takes it out of the world.
//
// Sizes are in local units and scaled by the object's world scale.
#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;
namespace physics_detail {
struct ColliderNative;
class BulletWorld;
}  // namespace physics_detail

// What the physics world needs to build a collider's shape (local units).
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh } kind = Kind::Box;
    Vector3 size{1.0f};                              // box: full edge lengths
    float radius = 0.5f;                             // sphere, capsule
    float height = 2.0f;                             // capsule: end to end, including both caps
    int direction = 1;                               // capsule axis: 0 X, 1 Y, 2 Z
    const std::vector<Vector3>* vertices = nullptr;  // mesh
    const std::vector<int>* triangles = nullptr;     // mesh: three vertex indices each
};

class Collider : public Behaviour {
    RAILSHOT_COMPONENT(Collider, Behaviour)
  public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape from the object's origin, local units.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    // Surface response: friction 0..1 (usually 0.6), bounciness 0..1 (usually 0).
    // A body with several colliders uses its first collider's values.
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // The body this collider moves with: the nearest enabled Rigidbody on this
    // object or its parents, or none for a static collider.
    Rigidbody* attachedRigidbody() const;
    // True while the collider is part of the physics world.
    bool inWorld() const { return native_ != nullptr; }

    virtual ShapeDesc Describe() const = 0;

    void Visit(FieldVisitor& v) override;

  protected:
    Collider();
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Subclasses call this whenever their shape data changes.
    void ShapeChanged();

  private:
    friend class physics_detail::BulletWorld;
    void Leave();

    bool isTrigger_ = false;
    Vector3 center_{0.0f};
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    PhysicsSystem* system_ = nullptr;  // the world this collider is registered with
    std::unique_ptr<physics_detail::ColliderNative> native_;
};

class BoxCollider final : public Collider {
    RAILSHOT_COMPONENT(BoxCollider, Collider)
  public:
    // Full edge lengths, local units (1 x 1 x 1 by default).
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);
    ShapeDesc Describe() const override;
    void Visit(FieldVisitor& v) override;

  private:
    Vector3 size_{1.0f};
};

class SphereCollider final : public Collider {
    RAILSHOT_COMPONENT(SphereCollider, Collider)
  public:
    // Local units (0.5 by default); scaled by the largest axis of the world scale.
    float radius() const { return radius_; }
    void SetRadius(float radius);
    ShapeDesc Describe() const override;
    void Visit(FieldVisitor& v) override;

  private:
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
    RAILSHOT_COMPONENT(CapsuleCollider, Collider)
  public:
    // Radius 0.5 and height 2 (end to end) by default, along local Y.
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    // 0 X, 1 Y, 2 Z.
    int direction() const { return direction_; }
    void SetDirection(int axis);
    ShapeDesc Describe() const override;
    void Visit(FieldVisitor& v) override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// A triangle mesh for level geometry. Never part of a body's compound: under a
// Rigidbody it moves with the body but stays a separate, immovable shape.
class MeshCollider final : public Collider {
    RAILSHOT_COMPONENT(MeshCollider, Collider)
  public:
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Local vertices and three indices per triangle; bad indices drop their triangle.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    ShapeDesc Describe() const override;
    void Visit(FieldVisitor& v) override;

  private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace engine
