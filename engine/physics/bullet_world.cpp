/*
 * Keeps a Bullet dynamics world matched to the engine's colliders, bodies and joints. Changes are
 * mostly queued; Flush then places colliders, rebuilds the bodies they join and makes the joints,
 * in that order, since each stage uses the result of the one before. Step copies moved transforms
 * into Bullet, simulates once and writes the poses of dynamic bodies back. Stored transform
 * versions tell outside moves from the world's own writes. Layer rules are asked for twice, once
 * per object pair and once per pair of compound children.
 */
#include "engine/physics/bullet_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics_detail {

namespace {

// Mirrored axes count by their size, and a flattened axis keeps a sliver of 1e-4, so primitive
// shapes never get a zero extent.
Vector3 AbsScale(const Vector3& s) {
    return {std::max(std::fabs(s.x), 1e-4f), std::max(std::fabs(s.y), 1e-4f),
            std::max(std::fabs(s.z), 1e-4f)};
}

// Within two percent: animated chests breathe by most of one, and rebuilding a
// shape each frame for that costs a heap allocation and its broadphase entry.
bool SameScale(const Vector3& a, const Vector3& b) {
    auto same = [](float x, float y) {
        // From 1 to 1.015 counts as the same, since 0.015 is below 0.0203; from 1 to 1.03 does
        // not, since 0.03 is above 0.0206. The small constant covers scales near zero.
        return std::fabs(x - y) <= 0.02f * std::max(std::fabs(x), std::fabs(y)) + 1e-5f;
    };
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}

// Equal but for the rounding of a pose read back from the transform it was written to.
bool SamePose(const btTransform& a, const btTransform& b) {
    // The limit is for a squared length, so it stands for a distance of 1e-5.
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    const btQuaternion d = qa.dot(qb) < 0 ? qa + qb : qa - qb;  // q and -q are one rotation
    return std::max({std::fabs(d.x()), std::fabs(d.y()), std::fabs(d.z()), std::fabs(d.w())}) <
           1e-6f;
}

bool IsDynamic(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyObject && !o->isStaticOrKinematicObject();
}

// Bodies and colliders that follow a body count as moving; lone colliders do not.
bool HasBody(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) return true;
    if (o->getUserIndex() == kColliderObject) return !o->isStaticObject();
    return false;
}

// The compound children of different colliders may sit on layers that do not
// collide; Bullet asks per child pair through this hook.
bool ChildPairHook(const btCollisionShape* a, const btCollisionShape* b) {
    // Bullet's hook is a plain function pointer without user data, so the world has to be found
    // through the current system. With no current system, child pairs are let through.
    PhysicsSystem* s = PhysicsSystem::Current();
    return !s || s->world().ShapesAllowed(a, b);
}

}  // namespace

// Narrow phase filter: asked every step for every broad-phase pair, so layer
// changes and collision matrix edits take effect at once.
class BulletWorld::Dispatcher final : public btCollisionDispatcher {
  public:
    Dispatcher(btCollisionConfiguration* config, const BulletWorld& world)
        : btCollisionDispatcher(config), world_(world) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        // Two inactive objects need no contacts. Lone colliders are marked as sleeping when
        // placed, so a sleeping body resting on one costs nothing here.
        if ((!a->isActive() && !b->isActive()) || !a->checkCollideWith(b) ||
            !b->checkCollideWith(a))
            return false;
        return world_.PairAllowed(a, b);
    }

  private:
    const BulletWorld& world_;
};

// Broad phase filter: pairs that can never produce anything are dropped here.
class BulletWorld::PairFilter final : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!HasBody(a) && !HasBody(b)) return false;
        const bool triggerPair = !a->hasContactResponse() || !b->hasContactResponse();
        // Without a dynamic side no contact can push anything, but a trigger still has to notice a
        // kinematic body, so pairs with a trigger stay.
        if (!IsDynamic(a) && !IsDynamic(b) && !triggerPair) return false;
        // A body's own followers never touch it.
        const void* ownerA = a->getUserIndex() == kBodyObject ? a->getUserPointer() : nullptr;
        const void* ownerB = b->getUserIndex() == kBodyObject ? b->getUserPointer() : nullptr;
        const void* fa = FollowedBody(a);
        const void* fb = FollowedBody(b);
        // Drops a body paired with its own follower, whichever side comes first, and two followers
        // of the same body. The null checks matter: two lone colliders both follow nothing and
        // must not count as siblings.
        if ((fa && (fa == ownerB || fa == fb)) || (fb && fb == ownerA)) return false;
        return true;
    }
};

BulletWorld::BulletWorld(PhysicsSettings settings)
    : settings_(std::move(settings)),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<Dispatcher>(config_.get(), *this)),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())),
      filter_(std::make_unique<PairFilter>()) {
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static objects are few to move and moved explicitly; keep the per-step
    // bounding box refresh to moving bodies.
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(ToBt(settings_.gravity));
    // This hook is one global for the whole process, not a setting of this world.
    gCompoundChildShapePairCallback = &ChildPairHook;
}

BulletWorld::~BulletWorld() {
    // Whatever is still registered (engine torn down around live objects) lets go.
    for (Joint* j : std::vector<Joint*>(joints_)) {
        Remove(j);
        j->system_ = nullptr;
    }
    for (Rigidbody* b : std::vector<Rigidbody*>(bodies_)) {
        Remove(b);
        b->system_ = nullptr;
    }
    for (Collider* c : std::vector<Collider*>(colliders_)) {
        Remove(c);
        c->system_ = nullptr;
    }
}

// ---- registration -----------------------------------------------------------

void BulletWorld::QueueCollider(Collider* c) {
    // The queued flag keeps a collider in the list at most once; Place clears it.
    if (!c->native_ || c->native_->queued) return;
    c->native_->queued = true;
    dirtyColliders_.push_back(c);
}

void BulletWorld::QueueBody(Rigidbody* b) {
    if (!b->native_) return;
    // The body leaves the world at once, even if it is already queued. Its compound holds plain
    // pointers to child shapes that may be freed before the next Flush, so Bullet must not touch
    // it until Rebuild.
    DetachFromWorld(b);
    if (b->native_->queued) return;
    b->native_->queued = true;
    dirtyBodies_.push_back(b);
}

// A non-null native_ marks a component as registered, which makes a second Add harmless. The shape
// itself is built by the next Flush.
void BulletWorld::Add(Collider* c) {
    if (c->native_) return;
    c->native_ = std::make_unique<ColliderNative>();
    colliders_.push_back(c);
    QueueCollider(c);
}

void BulletWorld::Remove(Collider* c) {
    if (!c->native_) return;
    // Unplace must come first: it reads native_ to take the collider out of its body or out of the
    // world, before the shape is freed below.
    Unplace(c);
    std::erase(colliders_, c);
    std::erase(dirtyColliders_, c);
    ForgetPairs(c);
    c->native_.reset();
}

void BulletWorld::ColliderChanged(Collider* c, bool shape) {
    if (!c->native_) return;
    if (shape) c->native_->shapeDirty = true;
    QueueCollider(c);
}

void BulletWorld::Add(Rigidbody* b) {
    if (b->native_) return;
    auto n = std::make_unique<BodyNative>();
    n->compound = std::make_unique<btCompoundShape>();
    // The body starts with an empty compound and no motion state; poses are exchanged by
    // SyncTransforms and WriteBack instead.
    btRigidBody::btRigidBodyConstructionInfo info(b->mass_, nullptr, n->compound.get());
    info.m_startWorldTransform = ToBt(b->transform()->position(), b->transform()->rotation());
    n->body = std::make_unique<btRigidBody>(info);
    n->body->setUserPointer(b);
    n->body->setUserIndex(kBodyObject);
    // Gravity is set per body, and this flag keeps Bullet from overwriting it with the world's
    // value when the body is added.
    n->body->setFlags(n->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Velocities held while there was no native body are handed over, then zeroed so that a later
    // Add does not apply them again.
    n->body->setLinearVelocity(ToBt(b->pendingVelocity_));
    n->body->setAngularVelocity(ToBt(b->pendingAngularVelocity_));
    b->pendingVelocity_ = Vec3::zero;
    b->pendingAngularVelocity_ = Vec3::zero;
    // Depth counts the parents above the body, 0 for a root and 1 for its child. It is taken once,
    // here, and used as the sort key.
    int depth = 0;
    for (Transform* t = b->transform()->parent(); t; t = t->parent())
        ++depth;
    n->depth = depth;
    b->native_ = std::move(n);
    bodies_.push_back(b);
    bodiesSorted_ = false;
    QueueBody(b);
    // Colliders below now belong to this body (or to a nearer one).
    for (Collider* c : colliders_)
        if (c->transform()->IsChildOf(b->transform())) QueueCollider(c);
}

void BulletWorld::Remove(Rigidbody* b) {
    if (!b->native_) return;
    // Detaching first also drops the joints that refer to this body.
    DetachFromWorld(b);
    for (Collider* c : colliders_)
        if (c->native_->body == b) {
            // Unplace can put this body back into dirtyBodies_, so the erase from that list has to
            // follow the loop. The queued colliders look for another body at the next Flush, when
            // native_ is already gone.
            Unplace(c);
            QueueCollider(c);
        }
    std::erase(bodies_, b);
    std::erase(dirtyBodies_, b);
    b->native_.reset();
}

void BulletWorld::BodyStructureChanged(Rigidbody* b) {
    if (b->native_) QueueBody(b);
}

void BulletWorld::Add(Joint* j) {
    if (j->native_) return;
    j->native_ = std::make_unique<JointNative>();
    joints_.push_back(j);
    // The constraint is made at the end of a Flush, when both bodies can be in the world.
    jointsPending_ = true;
}

void BulletWorld::Remove(Joint* j) {
    if (!j->native_) return;
    DropJoint(j);
    std::erase(joints_, j);
    j->native_.reset();
}

// ---- building -----------------------------------------------------------------

Rigidbody* BulletWorld::FindBody(const Collider* c) const {
    // The search starts at the collider's own object and goes upward. The nearest registered body
    // wins; one without native data is passed over.
    for (const GameObject* g = c->gameObject(); g; g = g->parentObject())
        if (auto* b = g->GetComponent<Rigidbody>(); b && b->native_) return b;
    return nullptr;
}

// Replaces the collider's shape and volume from its description and current scale. On failure the
// shape stays null, and Place then leaves the collider out of the world.
void BulletWorld::BuildShape(Collider* c) {
    ColliderNative& n = *c->native_;
    n.shapeDirty = false;
    // The shape goes before the array because a mesh shape refers to the array's data.
    n.shape.reset();
    n.meshArray.reset();
    const Vector3 scale = AbsScale(c->transform()->lossyScale());
    // The raw scale is kept, with its signs and without the floor, because SameScale later
    // compares it with lossyScale.
    n.builtScale = c->transform()->lossyScale();
    const ShapeDesc d = c->Describe();
    auto fail = [&](const char* why) {
        Log::Error("{} on \"{}\": {}; it takes no part in physics", c->GetType().name,
                   c->transform()->PathFromRoot(), why);
    };
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            const Vector3 half = 0.5f * glm::max(glm::abs(d.size), Vector3(1e-4f)) * scale;
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Thin boxes get a smaller margin than the usual 0.04: a smallest half extent of 0.1
            // gives 0.025.
            box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
            n.volume = 8.0f * half.x * half.y * half.z;
            n.shape = std::move(box);
            break;
        }
        case ShapeDesc::Kind::Sphere: {
            // A sphere cannot become an ellipsoid, so it takes the largest of the three scales.
            const float r =
                std::max(std::fabs(d.radius), 1e-4f) * std::max({scale.x, scale.y, scale.z});
            n.shape = std::make_unique<btSphereShape>(r);
            n.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
            break;
        }
        case ShapeDesc::Kind::Capsule: {
            const int axis = std::clamp(d.direction, 0, 2);
            // The radius grows with the larger of the two scales across the axis, the height with
            // the scale along it.
            const float across = axis == 0   ? std::max(scale.y, scale.z)
                                 : axis == 1 ? std::max(scale.x, scale.z)
                                             : std::max(scale.x, scale.y);
            const float r = std::max(std::fabs(d.radius), 1e-4f) * across;
            const float h = std::max(std::fabs(d.height) * scale[axis], 2.0f * r);
            // The height given to Bullet leaves out the round caps. With radius 0.5, height 2
            // gives a middle of 1, while height 1 or less gives 0, which is a sphere.
            const float mid = h - 2.0f * r;
            if (axis == 0)
                n.shape = std::make_unique<btCapsuleShapeX>(r, mid);
            else if (axis == 1)
                n.shape = std::make_unique<btCapsuleShape>(r, mid);
            else
                n.shape = std::make_unique<btCapsuleShapeZ>(r, mid);
            n.volume = Mathf::PI * r * r * mid + 4.0f / 3.0f * Mathf::PI * r * r * r;
            break;
        }
        case ShapeDesc::Kind::Mesh: {
            const auto& verts = *d.vertices;
            const auto& tris = *d.triangles;
            n.meshVertices.clear();
            n.meshIndices.clear();
            const int count = static_cast<int>(verts.size());
            // The signed scale is baked into the vertices, so a mirrored transform mirrors the
            // mesh instead of losing its sign as the primitives do.
            for (const Vector3& v : verts)
                for (int k = 0; k < 3; ++k)
                    n.meshVertices.push_back(v[k] * c->transform()->lossyScale()[k]);
            int dropped = 0;
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                const int a = tris[i], b = tris[i + 1], e = tris[i + 2];
                // Bullet reads vertices by these indices directly, so a bad one would reach
                // outside the vertex array.
                if (a < 0 || b < 0 || e < 0 || a >= count || b >= count || e >= count) {
                    ++dropped;
                    continue;
                }
                n.meshIndices.insert(n.meshIndices.end(), {a, b, e});
            }
            if (dropped > 0)
                Log::Error(
                    "MeshCollider on \"{}\": {} triangles name vertices that do not exist; dropped",
                    c->transform()->PathFromRoot(), dropped);
            if (n.meshIndices.empty()) {
                fail("the mesh has no triangles");
                return;
            }
            // The array only points into the two vectors, so they must neither move nor change
            // size while the shape exists.
            n.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(n.meshIndices.size() / 3), n.meshIndices.data(), 3 * sizeof(int),
                count, n.meshVertices.data(), 3 * sizeof(btScalar));
            n.shape = std::make_unique<btBvhTriangleMeshShape>(n.meshArray.get(), true);
            n.volume = 0.0f;
            break;
        }
    }
    // This pointer lets the layer check and the contact lookup get from a shape back to its
    // collider.
    n.shape->setUserPointer(c);
}

void BulletWorld::Unplace(Collider* c) {
    ColliderNative& n = *c->native_;
    // A compound child has no object of its own; leaving means dropping out of the child list and
    // having the body rebuilt without it.
    if (n.inCompound && n.body && n.body->native_) {
        std::erase(n.body->native_->children, c);
        QueueBody(n.body);
    }
    n.inCompound = false;
    if (n.object) {
        world_->removeCollisionObject(n.object.get());
        n.object.reset();
    }
    n.body = nullptr;
}

void BulletWorld::Place(Collider* c) {
    ColliderNative& n = *c->native_;
    n.queued = false;
    // The old placement must go before BuildShape frees the shape that the object or the compound
    // still points to.
    Unplace(c);
    if (n.shapeDirty || !n.shape) BuildShape(c);
    if (!n.shape) return;
    Rigidbody* body = FindBody(c);
    const bool mesh = c->Describe().kind == ShapeDesc::Kind::Mesh;
    n.syncedVersion = c->transform()->version();
    // Solid primitives join the body's compound. Triggers stay apart because the no-response flag
    // covers a whole object, and meshes because the triangle shape is not meant for moving bodies;
    // both follow the body as kinematic objects.
    if (body && !c->isTrigger() && !mesh) {
        n.body = body;
        n.inCompound = true;
        body->native_->children.push_back(c);
        QueueBody(body);
        return;
    }
    n.body = body;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(n.shape.get());
    obj->setUserPointer(c);
    obj->setUserIndex(kColliderObject);
    // Bullet's collision objects start out static; followers of a body are not.
    int flags = obj->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    obj->setCollisionFlags(flags);
    // A follower must never fall asleep, or it could miss contacts with sleeping objects. A lone
    // collider sleeps from the start and leaves the waking to the other side.
    obj->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    obj->setFriction(c->friction());
    obj->setRestitution(c->bounciness());
    Transform* t = c->transform();
    // Mesh vertices are already relative to the transform's origin, while primitives are built
    // around their own centre and have to be shifted there.
    obj->setWorldTransform(
        ToBt(mesh ? t->position() : t->TransformPoint(c->center()), t->rotation()));
    n.object = std::move(obj);
    world_->addCollisionObject(n.object.get(), btBroadphaseProxy::DefaultFilter,
                               btBroadphaseProxy::AllFilter);
}

btTransform BulletWorld::BodyPose(const Rigidbody* b) const {
    const Transform* t = b->transform();
    const Quaternion q = t->rotation();
    // Bullet places a body by its centre of mass. An unrotated body at height 5 with com at (0, 1,
    // 0) is handed over at height 6.
    return ToBt(t->position() + q * b->native_->com, q);
}

void BulletWorld::DetachFromWorld(Rigidbody* b) {
    BodyNative& n = *b->native_;
    if (!n.inWorld) return;
    // Constraints hold references to their bodies, so they must go before the body does. DropJoint
    // leaves joints_ itself untouched, which keeps this loop valid.
    for (Joint* j : joints_)
        if (j->native_ && j->native_->constraint) {
            btTypedConstraint& c = *j->native_->constraint;
            if (&c.getRigidBodyA() == n.body.get() || &c.getRigidBodyB() == n.body.get())
                DropJoint(j);
        }
    world_->removeRigidBody(n.body.get());
    n.inWorld = false;
}

// Makes a new compound from the children and puts the body back into the world. Velocities stay as
// they are unless the body is kinematic.
void BulletWorld::Rebuild(Rigidbody* b) {
    BodyNative& n = *b->native_;
    n.queued = false;
    DetachFromWorld(b);
    btRigidBody& rb = *n.body;
    Transform* t = b->transform();
    const Vector3 bodyPos = t->position();
    const Quaternion bodyRot = t->rotation();
    const Quaternion inv = glm::inverse(bodyRot);

    // Poses of the children in the body's frame, and the centre of mass by volume.
    std::erase_if(n.children, [](Collider* c) { return !c->native_ || !c->native_->shape; });
    Vector3 weighted(0.0f);
    float volume = 0.0f;
    for (Collider* c : n.children) {
        ColliderNative& cn = *c->native_;
        Transform* ct = c->transform();
        // Only rotation and position are undone, not scale, so child offsets stay in world units.
        cn.localPos = inv * (ct->TransformPoint(c->center()) - bodyPos);
        cn.localRot = inv * ct->rotation();
        cn.syncedVersion = ct->version();
        weighted += cn.localPos * cn.volume;
        volume += cn.volume;
    }
    // Volumes 1 and 3 at x 0 and 4 give 12 / 4, a centre at x 3.
    n.com = volume > 0.0f ? weighted / volume : Vec3::zero;
    // With no volume to weigh by, the plain average of the child positions is used. Without
    // children the centre stays at the body's origin.
    if (volume <= 0.0f && !n.children.empty()) {
        for (Collider* c : n.children)
            n.com += c->native_->localPos;
        n.com /= static_cast<float>(n.children.size());
    }
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(n.children.size()));
    for (Collider* c : n.children)
        compound->addChildShape(ToBt(c->native_->localPos - n.com, c->native_->localRot),
                                c->native_->shape.get());
    // The body must point to the new compound before the assignment below frees the old one.
    rb.setCollisionShape(compound.get());
    n.compound = std::move(compound);

    const btTransform pose = ToBt(bodyPos + bodyRot * n.com, bodyRot);
    rb.setWorldTransform(pose);
    // The interpolation pose is moved along with it; otherwise a kinematic body would get a
    // velocity from the difference to its former place.
    rb.setInterpolationWorldTransform(pose);
    n.syncedVersion = t->version();
    if (!n.children.empty()) {
        // A Bullet body has a single friction and restitution, so the first child's values hold
        // for all of them.
        const Collider* first = n.children.front();
        rb.setFriction(first->friction());
        rb.setRestitution(first->bounciness());
    }
    n.built = true;
    // Mass and flags must be set before the body is added, because Bullet sorts it into its lists
    // by them.
    ApplyBodyProperties(b);
    world_->addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    n.inWorld = true;
    // Joints dropped while the body was out, or still waiting for it, get another try.
    jointsPending_ = true;
}

// A body of one collider whose scale is animated (a breathing bone) swaps the shape in
// place: taking the body out of the world every frame would drop its contacts and joints.
// Its centre of mass is that collider's centre whatever the size, so only mass follows.
bool BulletWorld::RescaleLoneChild(Rigidbody* b) {
    BodyNative& n = *b->native_;
    if (n.compound->getNumChildShapes() != 1) return false;
    ColliderNative& cn = *n.children.front()->native_;
    // The old shape is kept alive until the new one is known to fit. If building fails or the type
    // differs, it goes back in place and the caller queues a full rebuild.
    std::unique_ptr<btCollisionShape> old = std::move(cn.shape);
    BuildShape(n.children.front());
    if (!cn.shape || cn.shape->getShapeType() != old->getShapeType()) {
        cn.shape = std::move(old);
        return false;
    }
    btCompoundShapeChild& child = n.compound->getChildList()[0];
    // The compound stores the child's pointer and margin itself, so both have to be replaced along
    // with the shape.
    child.m_childShape = cn.shape.get();
    child.m_childMargin = cn.shape->getMargin();
    // Refreshes the child's box in the compound's tree; the compound's overall bounds are left to
    // SyncTransforms.
    n.compound->updateChildTransform(0, child.m_transform, false);
    ApplyBodyProperties(b);
    return true;
}

void BulletWorld::ApplyBodyProperties(Rigidbody* b) {
    BodyNative& n = *b->native_;
    btRigidBody& rb = *n.body;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b->isKinematic_) {
        // Bullet marks a body without mass as static, so the kinematic flag has to be set after
        // this call.
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        const float mass = b->mass_;
        // A lone unrotated child can give its exact inertia. A compound only estimates it from its
        // bounding box, which is still needed when the child is turned against the body's axes.
        if (n.children.size() == 1 && n.compound->getNumChildShapes() == 1 &&
            n.compound->getChildTransform(0).getBasis() == btMatrix3x3::getIdentity()) {
            n.compound->getChildShape(0)->calculateLocalInertia(mass, inertia);
        } else if (n.compound->getNumChildShapes() > 0) {
            n.compound->calculateLocalInertia(mass, inertia);
        } else {
            // A solid ball has 0.4 times mass times radius squared, and 0.4 * 0.25 is 0.1. Zero
            // inertia would keep the body from turning.
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a half-unit ball
        }
        rb.setMassProps(mass, inertia);
        rb.setCollisionFlags(flags);
        // A body that was kinematic still has its sleep disabled, and Bullet's ordinary state
        // setter refuses to leave that state, hence the forced one.
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        rb.updateInertiaTensor();
    }
    // Bullet keeps gravity as a force, so this has to follow the mass.
    rb.setGravity(b->useGravity_ ? ToBt(settings_.gravity) : btVector3(0, 0, 0));
    rb.setAngularFactor(b->freezeRotation_ ? 0.0f : 1.0f);
    rb.setSleepingThresholds(0.2f, 0.2f);
    // The drag may have changed while the step length did not; -1 makes ApplyDamping compute
    // again.
    n.dampingStep = -1.0f;
    ApplyDamping(b, lastStep_);
    if (b->continuous_ && n.compound->getNumChildShapes() > 0) {
        btVector3 lo, hi;
        n.compound->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 ext = hi - lo;
        const float smallest = static_cast<float>(std::min({ext.x(), ext.y(), ext.z()}));
        // With a smallest extent of 0.4, moving more than 0.1 in a step turns on the swept test,
        // made with a ball of radius 0.16 that fits inside the shape.
        rb.setCcdMotionThreshold(0.25f * smallest);
        rb.setCcdSweptSphereRadius(0.4f * smallest);
    } else {
        rb.setCcdMotionThreshold(0.0f);
        rb.setCcdSweptSphereRadius(0.0f);
    }
}

void BulletWorld::ApplyDamping(Rigidbody* b, float dt) {
    BodyNative& n = *b->native_;
    // Nothing to do if the damping was worked out for this step length. Without a valid length it
    // waits for the first Step.
    if (n.dampingStep == dt || dt <= 0.0f) return;
    n.dampingStep = dt;
    // Bullet damps by (1 - d)^dt per step; pick d so a step scales velocity by
    // 1 / (1 + drag * dt), the usual game-engine drag.
    auto factor = [dt](float drag) {
        if (drag <= 0.0f) return 0.0f;
        // Drag 1 at a step of 0.02 gives 1 - (1 / 1.02)^50, about 0.63, and Bullet's (1 -
        // 0.63)^0.02 then scales the velocity by about 0.98.
        return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
    };
    n.body->setDamping(factor(b->drag_), factor(b->angularDrag_));
}

void BulletWorld::SortBodies() {
    // Parents have to come before their children: WriteBack sets world poses in this order, and
    // moving a parent afterwards would drag along a child already written.
    if (bodiesSorted_) return;
    // Stable, like std::stable_sort, but in place: a body is added with every pooled shot
    // and the list is sorted but for the newcomers, so this is quick and needs no buffer.
    for (size_t i = 1; i < bodies_.size(); ++i) {
        Rigidbody* b = bodies_[i];
        size_t j = i;
        for (; j > 0 && b->native_->depth < bodies_[j - 1]->native_->depth; --j)
            bodies_[j] = bodies_[j - 1];
        bodies_[j] = b;
    }
    bodiesSorted_ = true;
}

void BulletWorld::Flush() {
    // Placing a collider can queue its body, which the second half of the same round rebuilds. The
    // limit of 8 rounds keeps endless requeuing from hanging the frame.
    for (int guard = 0; guard < 8 && (!dirtyColliders_.empty() || !dirtyBodies_.empty()); ++guard) {
        // Double-buffered: a queue handed over whole would leave the next one without storage.
        std::vector<Collider*> cs = std::move(flushColliders_);
        cs.clear();
        cs.swap(dirtyColliders_);
        for (Collider* c : cs)
            if (c->native_) Place(c);
        cs.clear();
        flushColliders_ = std::move(cs);
        std::vector<Rigidbody*> bs = std::move(flushBodies_);
        bs.clear();
        bs.swap(dirtyBodies_);
        for (Rigidbody* b : bs)
            if (b->native_) Rebuild(b);
        bs.clear();
        flushBodies_ = std::move(bs);
    }
    if (jointsPending_) {
        // The flag is cleared before the attempts. A joint that cannot be built yet is not retried
        // each frame, but only once something raises the flag again, such as a body entering the
        // world.
        jointsPending_ = false;
        for (Joint* j : joints_)
            if (j->native_ && !j->native_->constraint) TryBuildJoint(j);
    }
    SortBodies();
}

// ---- transforms ----------------------------------------------------------------

void BulletWorld::SyncTransforms() {
    SyncTransforms(false);
}

// Before a step the bounds of awake objects need no refresh here: the step's collision
// pass refreshes every awake object's bounds itself.
void BulletWorld::SyncTransforms(bool stepping) {
    // Queued work goes first, so the loops below compare against current shapes and poses.
    Flush();
    bool rebuilt = false;
    for (Rigidbody* b : bodies_) {
        BodyNative& n = *b->native_;
        if (!n.inWorld) continue;
        Transform* t = b->transform();
        if (t->version() != n.syncedVersion) {
            // The version is stored even if the pose proves equal, so that the comparison is not
            // repeated in every sync.
            n.syncedVersion = t->version();
            const btTransform pose = BodyPose(b);
            btRigidBody& rb = *n.body;
            // Kinematic bodies keep their previous pose so the step derives their
            // velocity from the move, unless the jump is too far for one step (an
            // object placed anew); dynamic ones are always teleported. A version bumped
            // without a move (a parent set to where it was) is no teleport: it must not
            // wake a sleeping body.
            if (!SamePose(pose, rb.getWorldTransform())) {
                const bool jump = (pose.getOrigin() - rb.getWorldTransform().getOrigin()).length() >
                                  kKinematicJump;
                rb.setWorldTransform(pose);
                if (!b->isKinematic_ || jump) {
                    rb.setInterpolationWorldTransform(pose);
                    // A teleported body has to wake, or it could hang in the air at its new place.
                    rb.activate(true);
                }
                if (!stepping || !rb.isActive()) world_->updateSingleAabb(&rb);
            }
        }
        // Children moved relative to the body (animation) or rescaled.
        const Quaternion inv = glm::inverse(t->rotation());
        bool moved = false;
        for (size_t i = 0; i < n.children.size(); ++i) {
            Collider* c = n.children[i];
            ColliderNative& cn = *c->native_;
            Transform* ct = c->transform();
            if (ct->version() == cn.syncedVersion) continue;
            cn.syncedVersion = ct->version();
            bool rescaled = false;
            if (!SameScale(ct->lossyScale(), cn.builtScale)) {
                // With several children a new size also shifts the centre of mass, so only a full
                // rebuild will do.
                if (n.children.size() != 1 || !RescaleLoneChild(b)) {
                    cn.shapeDirty = true;
                    // This only adds to the queue. The child list being walked stays as it is
                    // until the Flush at the end.
                    QueueCollider(c);
                    rebuilt = true;
                    continue;
                }
                rescaled = moved = true;
            }
            const Vector3 p = inv * (ct->TransformPoint(c->center()) - t->position());
            const Quaternion q = inv * ct->rotation();
            // A dot of 0.999999 is a turn of about 0.16 degrees; less than that, or a shift under
            // 1e-5, is taken as noise. The absolute value treats q and -q as equal.
            if (!rescaled && glm::length(p - cn.localPos) < 1e-5f &&
                std::fabs(glm::dot(q, cn.localRot)) > 0.999999f)
                continue;
            cn.localPos = p;
            cn.localRot = q;
            // The centre of mass from the last Rebuild is kept, so an animated child moves within
            // the compound without shifting the body.
            n.compound->updateChildTransform(static_cast<int>(i), ToBt(p - n.com, q), false);
            moved = true;
        }
        if (moved) {
            // The child updates above skipped the overall bounds, which are now computed once for
            // all of them.
            n.compound->recalculateLocalAabb();
            if (!stepping || !n.body->isActive()) world_->updateSingleAabb(n.body.get());
        }
    }
    for (Collider* c : colliders_) {
        ColliderNative& n = *c->native_;
        // Only colliders with an object of their own are handled here; compound children were
        // covered by the loop above.
        if (!n.object) continue;
        Transform* t = c->transform();
        if (t->version() == n.syncedVersion) continue;
        n.syncedVersion = t->version();
        if (!SameScale(t->lossyScale(), n.builtScale)) {
            n.shapeDirty = true;
            QueueCollider(c);
            rebuilt = true;
            continue;
        }
        const bool mesh = c->Describe().kind == ShapeDesc::Kind::Mesh;
        n.object->setWorldTransform(
            ToBt(mesh ? t->position() : t->TransformPoint(c->center()), t->rotation()));
        world_->updateSingleAabb(n.object.get());
    }
    // The rescaled shapes are rebuilt before returning, so a step or query does not meet the old
    // sizes.
    if (rebuilt) Flush();
}

void BulletWorld::WriteBack() {
    std::vector<Rigidbody*>& written = written_;
    written.clear();
    for (Rigidbody* b : bodies_) {
        BodyNative& n = *b->native_;
        if (!n.inWorld || b->isKinematic_) continue;
        btRigidBody& rb = *n.body;
        const bool active = rb.isActive();
        // A body that has just fallen asleep is written one last time, which leaves its transform
        // at the final pose; after that it is skipped until it wakes.
        if (!active && !n.wasActive) continue;
        n.wasActive = active;
        const btVector3 w = rb.getAngularVelocity();
        const float maxW = b->maxAngularVelocity_;
        // A negative limit means no limit. With a limit of 7, a spin of 14 is halved and keeps its
        // axis.
        if (maxW >= 0.0f && w.length2() > maxW * maxW)
            rb.setAngularVelocity(w * (maxW / w.length()));
        const btTransform& pose = rb.getWorldTransform();
        const Quaternion q = glm::normalize(FromBt(pose.getRotation()));
        // The reverse of BodyPose: an unrotated body whose centre of mass is at height 6 with com
        // (0, 1, 0) puts the transform at 5.
        b->transform()->SetPositionAndRotation(FromBt(pose.getOrigin()) - q * n.com, q);
        written.push_back(b);
    }
    // Versions are read only after all poses are written, so changes caused by these writes are
    // not taken for outside moves. Followers with their own object are left out on purpose of the
    // loop: the next sync moves them.
    for (Rigidbody* b : written) {
        b->native_->syncedVersion = b->transform()->version();
        for (Collider* c : b->native_->children)
            c->native_->syncedVersion = c->transform()->version();
    }
}

void BulletWorld::Step(float dt) {
    if (dt <= 0.0f) return;
    SyncTransforms(true);
    // Damping depends on the step length, so a new length means new factors for all bodies.
    if (dt != lastStep_) {
        lastStep_ = dt;
        for (Rigidbody* b : bodies_)
            ApplyDamping(b, dt);
    }
    for (Rigidbody* b : bodies_) {
        BodyNative& n = *b->native_;
        // The solver changes velocities on impact, so the value from before the step is saved
        // here.
        n.preStepVelocity = FromBt(n.body->getLinearVelocity());
        if (!b->isKinematic_) {
            const btVector3 w = n.body->getAngularVelocity();
            const float maxW = b->maxAngularVelocity_;
            // Spin is limited before the step as well as after it, because it may have been set
            // from outside in between.
            if (maxW >= 0.0f && w.length2() > maxW * maxW)
                n.body->setAngularVelocity(w * (maxW / w.length()));
        }
    }
    // With zero substeps Bullet advances by exactly dt in one go, without saving up time or
    // interpolating.
    world_->stepSimulation(dt, 0, dt);
    // The bounds of what the step moved, for the queries until the next one; kinematic
    // bodies and lone colliders stay where their sync put them.
    for (Rigidbody* b : bodies_) {
        btRigidBody& rb = *b->native_->body;
        if (b->native_->inWorld && !b->isKinematic_ && rb.isActive()) world_->updateSingleAabb(&rb);
    }
    // Transforms are written first, so contacts are collected with the objects already at their
    // new poses.
    WriteBack();
    CollectContacts();
    ++steps_;
}

void BulletWorld::SetGravity(const Vector3& g) {
    settings_.gravity = g;
    world_->setGravity(ToBt(g));
    // Bodies not built yet are left out, as ApplyBodyProperties gives them the new gravity. The
    // others are woken, since a sleeping body would not react to the change.
    for (Rigidbody* b : bodies_)
        if (b->native_->built) {
            b->native_->body->setGravity(b->useGravity_ ? ToBt(g) : btVector3(0, 0, 0));
            b->native_->body->activate(true);
        }
}

PhysicsStats BulletWorld::stats() const {
    PhysicsStats s;
    s.bodies = static_cast<int>(bodies_.size());
    s.colliders = static_cast<int>(colliders_.size());
    // Counts joints that have a constraint in place, not those still waiting for a body.
    for (const Joint* j : joints_)
        s.joints += j->native_ && j->native_->constraint ? 1 : 0;
    s.steps = steps_;
    s.contactPairs = static_cast<int>(touching_.size());
    return s;
}

// ---- filtering --------------------------------------------------------------------

const void* BulletWorld::FollowedBody(const btCollisionObject* o) {
    // Gives null for bodies themselves and for lone colliders. The pair filter only compares the
    // result as an address.
    if (o->getUserIndex() != kColliderObject) return nullptr;
    const auto* c = static_cast<const Collider*>(o->getUserPointer());
    return c && c->native_ ? c->native_->body : nullptr;
}

uint32_t BulletWorld::LayersOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kColliderObject) {
        const auto* c = static_cast<const Collider*>(o->getUserPointer());
        return c ? 1u << c->gameObject()->layer() : 0u;
    }
    if (o->getUserIndex() == kBodyObject) {
        const auto* b = static_cast<const Rigidbody*>(o->getUserPointer());
        // A body has one bit for each layer its children use: children on layers 0 and 3 give 9.
        // An empty body gives 0 and so meets nothing.
        uint32_t m = 0;
        if (b && b->native_)
            for (const Collider* c : b->native_->children)
                m |= 1u << c->gameObject()->layer();
        return m;
    }
    return 0u;
}

// One permitted combination of layers is enough to let the objects through; ShapesAllowed then
// sorts out the single children. With layers 0 and 3 against layer 2, bit 2 must be set in
// collides[0] or collides[3].
bool BulletWorld::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    const uint32_t la = LayersOf(a), lb = LayersOf(b);
    for (int i = 0; i < Layers::kCount; ++i)
        if (((la >> i) & 1u) && (settings_.collides[i] & lb)) return true;
    return false;
}

bool BulletWorld::ShapesAllowed(const btCollisionShape* a, const btCollisionShape* b) const {
    const auto* ca = static_cast<const Collider*>(a->getUserPointer());
    const auto* cb = static_cast<const Collider*>(b->getUserPointer());
    // Shapes without a collider behind them, such as a compound itself, have no layer to judge by
    // and are let through.
    if (!ca || !cb) return true;
    return settings_.Collides(ca->gameObject()->layer(), cb->gameObject()->layer());
}

Collider* BulletWorld::Resolve(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    // The cast holds because bodies are given nothing but compounds, both in Add and in Rebuild.
    const auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
    const int n = compound->getNumChildShapes();
    if (childIndex >= 0 && childIndex < n)
        return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
    // A lone child is the answer even without a usable index. With several children the result is
    // null, which the query filter refuses.
    if (n == 1) return static_cast<Collider*>(compound->getChildShape(0)->getUserPointer());
    return nullptr;
}

Collider* BulletWorld::ResolveWrapper(const btCollisionObjectWrapper* w, int index) const {
    if (!w) return nullptr;
    // Inside a compound the wrapper holds the child's own shape, whose pointer names the collider
    // directly. If the shape carries no pointer, the object and index decide.
    if (const void* p = w->getCollisionShape()->getUserPointer())
        return static_cast<Collider*>(const_cast<void*>(p));
    return Resolve(w->getCollisionObject(), index);
}

// ---- joints -------------------------------------------------------------------------

void BulletWorld::DropJoint(Joint* j) {
    if (!j->native_ || !j->native_->constraint) return;
    // The world must let go of the constraint before it is freed. The captured frames stay with
    // the joint, so it can be rebuilt as it was.
    world_->removeConstraint(j->native_->constraint.get());
    j->native_->constraint.reset();
    jointsPending_ = true;
}

void BulletWorld::TryBuildJoint(Joint* j) {
    Rigidbody* a = j->GetComponent<Rigidbody>();
    Rigidbody* b = j->connectedBody();
    if (!a && !j->native_->reported) {
        // Remembered so that later attempts do not log the same error again.
        j->native_->reported = true;
        Log::Error("Joint on \"{}\": its object has no Rigidbody; it holds nothing",
                   j->transform()->PathFromRoot());
    }
    // Both bodies must be in the world. If one is not, the joint stays unbuilt, and that body's
    // Rebuild triggers the next attempt.
    if (!a || !a->native_ || !a->native_->inWorld) return;
    if (b && (!b->native_ || !b->native_->inWorld || b == a)) return;
    // The rest pose is captured once. A rebuild in the middle of motion would otherwise take the
    // bent pose as the new rest.
    if (!j->framesCaptured_) {
        // The joint's frame in the world: at the anchor, twist axis along `axis`.
        Transform* ta = a->transform();
        const Vector3 anchor = ta->TransformPoint(j->anchor());
        const Vector3 axis = Normalized(ta->TransformDirection(j->axis()));
        // The cone twist constraint twists about its frame's x axis, so x is turned onto the joint
        // axis. An axis of zero length falls back to x.
        const Quaternion frame =
            FromToRotation(Vec3::right, glm::length(axis) > 0.0f ? axis : Vec3::right);
        const Quaternion invA = glm::inverse(ta->rotation());
        // Frames are stored relative to the transform's origin, not the centre of mass, so they
        // stay valid when the body's colliders change.
        j->framePosA_ = invA * (anchor - ta->position());
        j->frameRotA_ = invA * frame;
        if (b) {
            Transform* tb = b->transform();
            const Quaternion invB = glm::inverse(tb->rotation());
            j->framePosB_ = invB * (anchor - tb->position());
            j->frameRotB_ = invB * frame;
        } else {
            j->framePosB_ = anchor;
            j->frameRotB_ = frame;
        }
        j->framesCaptured_ = true;
    }
    // Bullet wants the frame relative to the centre of mass, so its present offset is taken off at
    // each build.
    const btTransform fa = ToBt(j->framePosA_ - a->native_->com, j->frameRotA_);
    std::unique_ptr<btConeTwistConstraint> c;
    if (b) {
        const btTransform fb = ToBt(j->framePosB_ - b->native_->com, j->frameRotB_);
        c = std::make_unique<btConeTwistConstraint>(*a->native_->body, *b->native_->body, fa, fb);
    } else {
        // Held to the world: the fixed body sits at the origin, so its frame is the world's.
        c = std::make_unique<btConeTwistConstraint>(*a->native_->body,
                                                    btTypedConstraint::getFixedBody(), fa,
                                                    ToBt(j->framePosB_, j->frameRotB_));
    }
    // Limits are clamped in degrees and then turned into radians: 45 becomes about 0.785. The
    // swing limit serves both axes, which makes the cone round.
    const float swing = std::clamp(j->swingLimit(), 0.0f, 180.0f) * Mathf::Deg2Rad;
    const float twist = std::clamp(j->twistLimit(), 0.0f, 180.0f) * Mathf::Deg2Rad;
    c->setLimit(swing, swing, twist);
    j->native_->constraint = std::move(c);
    // The last argument turns off collisions between the two linked bodies, whose shapes often
    // overlap at the joint.
    world_->addConstraint(j->native_->constraint.get(), true);
}

}  // namespace engine::physics_detail
