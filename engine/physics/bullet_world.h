#pragma once
// Internal to engine_physics: the Bullet world behind PhysicsSystem, the native
// state of colliders and bodies, and the conversions between GLM and Bullet.
#include <btBulletDynamicsCommon.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_allocator.h"
#include "engine/physics/physics_debug.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/raycast_hit.h"

namespace engine {
class Collider;
class Rigidbody;
class Joint;
class Behaviour;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(static_cast<float>(q.w()), static_cast<float>(q.x()),
                      static_cast<float>(q.y()), static_cast<float>(q.z()));
}
inline btTransform ToBt(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// One collider a query met.
struct QueryFound {
    Collider* collider;
    float fraction;
    Vector3 point;
    Vector3 normal;
};

// What a Bullet collision object stands for (its user index).
enum ObjectKind { kQueryObject = 0, kBodyObject = 1, kColliderObject = 2 };

// Contacts closer than this count as touching, units.
inline constexpr float kContactOffset = 0.01f;
// A kinematic body moved farther than this in one step was placed, not moved, units.
inline constexpr float kKinematicJump = 2.0f;

struct ColliderNative {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    // Own object when not part of a body's compound (static, trigger, mesh).
    std::unique_ptr<btCollisionObject> object;
    Rigidbody* body = nullptr;  // the body it moves with, if any
    bool inCompound = false;
    bool shapeDirty = true;
    bool queued = false;
    uint64_t syncedVersion = 0;
    Vector3 builtScale{1.0f};
    float volume = 0.0f;
    Vector3 localPos{0.0f};  // compound: relative to the body's object (unscaled frame)
    Quaternion localRot{1, 0, 0, 0};
};

struct BodyNative {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Collider*> children;  // the compound's colliders, in child order
    Vector3 com{0.0f};                // centre of mass in the object's unscaled frame
    Vector3 preStepVelocity{0.0f};
    uint64_t syncedVersion = 0;
    bool queued = false;
    bool inWorld = false;
    bool wasActive = true;
    bool built = false;
    int depth = 0;
    float dampingStep = -1.0f;  // the step length the damping factors were made for
};

struct JointNative {
    std::unique_ptr<btTypedConstraint> constraint;
    bool reported = false;
};

class BulletWorld {
  public:
    explicit BulletWorld(PhysicsSettings settings);
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // Registration, from the components' enable and disable hooks.
    void Add(Collider* c);
    void Remove(Collider* c);
    void ColliderChanged(Collider* c, bool shape);
    void Add(Rigidbody* b);
    void Remove(Rigidbody* b);
    void BodyStructureChanged(Rigidbody* b);
    bool RescaleLoneChild(Rigidbody* b);
    void ApplyBodyProperties(Rigidbody* b);
    void Add(Joint* j);
    void Remove(Joint* j);

    void Step(float dt);
    void Deliver();
    void Flush();
    void SyncTransforms();

    // Queries.
    struct Filter {
        uint32_t mask = Layers::kDefaultRaycastLayers;
        bool triggers = true;
        bool Accept(const Collider* c) const;
    };
    Filter MakeFilter(uint32_t mask, QueryTriggerInteraction q) const;
    bool AcceptObject(const btCollisionObject* o, const Filter& f) const;
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                 const Filter& f, RaycastHit* hit);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                       float maxDistance, const Filter& f);
    // Into `out`, nearest first; the query's own storage is kept between calls.
    void Sweep(const btConvexShape& shape, const btTransform& start, const Vector3& direction,
               float maxDistance, const Filter& f, std::vector<RaycastHit>& out);
    std::vector<Collider*> Overlap(const btCollisionShape& shape, const btTransform& at,
                                   const Filter& f);
    // Kept for the single-hit casts, which answer without a list of their own.
    std::vector<RaycastHit> castScratch;
    void PrepareQuery();
    void RecordCast(const PhysicsCastRecord& record);

    // The collider behind a Bullet object (and compound child or triangle index).
    Collider* Resolve(const btCollisionObject* o, int childIndex) const;
    Collider* ResolveWrapper(const btCollisionObjectWrapper* w, int index) const;
    bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
    bool ShapesAllowed(const btCollisionShape* a, const btCollisionShape* b) const;

    PhysicsSettings& settings() { return settings_; }
    void SetGravity(const Vector3& g);
    PhysicsStats stats() const;

    bool recordCasts = false;
    std::vector<PhysicsCastRecord> casts, lastFrameCasts;
    void CollectDebugLines(std::vector<PhysicsDebugLine>& out);

    btDiscreteDynamicsWorld& dynamics() { return *world_; }

  private:
    class Dispatcher;
    class PairFilter;

    void OverlapInto(const btCollisionShape& shape, const btTransform& at, const Filter& f,
                     std::vector<QueryFound>& found);
    void SyncTransforms(bool stepping);
    void Place(Collider* c);
    void Unplace(Collider* c);
    void BuildShape(Collider* c);
    void Rebuild(Rigidbody* b);
    void DetachFromWorld(Rigidbody* b);
    void QueueCollider(Collider* c);
    void QueueBody(Rigidbody* b);
    void ForgetPairs(const Collider* c);
    Rigidbody* FindBody(const Collider* c) const;
    void SortBodies();
    void WriteBack();
    void CollectContacts();
    void ApplyDamping(Rigidbody* b, float dt);
    void TryBuildJoint(Joint* j);
    void DropJoint(Joint* j);
    btTransform BodyPose(const Rigidbody* b) const;
    static const void* FollowedBody(const btCollisionObject* o);
    static uint32_t LayersOf(const btCollisionObject* o);

    // First: the library's allocator is in place before anything of it is made.
    [[maybe_unused]] bool recycledHeap_ = PhysicsAllocator::Install();
    PhysicsSettings settings_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<PairFilter> filter_;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Joint*> joints_;
    std::vector<Collider*> dirtyColliders_, flushColliders_;
    std::vector<Rigidbody*> dirtyBodies_, flushBodies_;
    std::vector<QueryFound> overlapScratch_, sweepScratch_;
    bool bodiesSorted_ = true;
    bool jointsPending_ = false;
    float lastStep_ = 0.02f;
    int steps_ = 0;

    // Contacts.
    struct PairKey {
        const Collider* a;
        const Collider* b;
        bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
        bool operator<(const PairKey& o) const {
            const std::less<const void*> less;
            return a != o.a ? less(a, o.a) : less(b, o.b);
        }
    };
    enum class EventKind { CollisionEnter, TriggerEnter, TriggerStay };
    struct Event {
        EventKind kind;
        Collision forA;  // as seen from collider a (self = a)
        Collision forB;
    };
    // Sorted, so that a step of steady contacts reuses their storage.
    std::vector<PairKey> touching_, touchingNow_;
    std::vector<Event> events_;
    // Kept between steps for their capacity.
    std::vector<Event> deliveredEvents_;
    std::vector<Ref<Behaviour>> receivers_;
    std::vector<Rigidbody*> written_;
    std::vector<std::vector<ContactPoint>> spareContacts_;
};

}  // namespace engine::physics_detail
