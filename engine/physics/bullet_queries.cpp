/*
 * Answers ray, overlap and sweep queries against the Bullet world. Each query builds a callback
 * that Bullet feeds twice over: needsCollision rejects whole objects early, and addSingleResult
 * maps a hit back to a Collider and filters again. Hits gather in scratch vectors shared by the
 * queries and are then turned into results in world units. Raycast, RaycastAll and Sweep bring the
 * world up to date before they look at it.
 */
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics_detail {

namespace {

using Found = QueryFound;

// Keeps the nearest hit of each collider, in the order they were first met. A cast meets
// a handful of colliders: a scan beats a map, and needs no heap.
void AddNearest(std::vector<QueryFound>& hits, const QueryFound& f) {
    for (QueryFound& h : hits)
        if (h.collider == f.collider) {
            // The strict comparison lets the first hit win a tie, and replacing in place keeps the
            // collider's position in the list.
            if (f.fraction < h.fraction) h = f;
            return;
        }
    hits.push_back(f);
}

// Stable, in place: the standard stable sort takes a buffer from the heap.
void SortNearestFirst(std::vector<RaycastHit>& hits) {
    for (size_t i = 1; i < hits.size(); ++i) {
        RaycastHit h = hits[i];
        size_t j = i;
        // Only strictly farther entries move up, so equal distances keep their order: 2, 1a, 1b
        // becomes 1a, 1b, 2.
        for (; j > 0 && h.distance < hits[j - 1].distance; --j)
            hits[j] = hits[j - 1];
        hits[j] = h;
    }
}

class RayCallback final : public btCollisionWorld::RayResultCallback {
  public:
    RayCallback(const BulletWorld& w, const BulletWorld::Filter& f, bool all,
                std::vector<Found>& hits)
        : hits(hits), w_(w), f_(f), all_(all) {
        // The vector is borrowed scratch storage, and clearing it keeps its capacity for the next
        // cast.
        hits.clear();
        // Level meshes are one-sided, like the surfaces they stand for.
        m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return w_.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), f_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        // For a compound this index names the child that was hit, for a mesh the triangle. Resolve
        // needs it to find the collider in a body with several children; -1 means that no part was
        // given.
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = w_.Resolve(r.m_collisionObject, index);
        // A body passes needsCollision if one of its colliders is accepted, so the collider
        // actually hit must be checked again. Returning the unchanged fraction lets the ray go on
        // past a refused one.
        if (!f_.Accept(c)) return m_closestHitFraction;
        const btVector3 n =
            normalInWorldSpace
                ? r.m_hitNormalLocal
                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The point stays zero because the ray methods work it out from the fraction.
        Found f{c, static_cast<float>(r.m_hitFraction), Vec3::zero, Normalized(FromBt(n))};
        if (all_) {
            AddNearest(hits, f);
            // The closest fraction is not lowered here, so Bullet goes on reporting hits that lie
            // farther along the ray.
            return m_closestHitFraction;
        }
        if (hits.empty())
            hits.push_back(f);
        else if (f.fraction < hits[0].fraction)
            hits[0] = f;
        m_collisionObject = r.m_collisionObject;
        // Lowering the fraction shortens the ray, and Bullet can then skip whatever lies beyond
        // this hit.
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
    std::vector<Found>& hits;

  private:
    const BulletWorld& w_;
    const BulletWorld::Filter& f_;
    bool all_;
};

class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
  public:
    SweepCallback(const BulletWorld& w, const BulletWorld::Filter& f, std::vector<Found>& hits)
        : hits(hits), w_(w), f_(f) {
        hits.clear();
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return w_.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), f_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = w_.Resolve(r.m_hitCollisionObject, index);
        if (!f_.Accept(c)) return m_closestHitFraction;
        const btVector3 n =
            normalInWorldSpace
                ? r.m_hitNormalLocal
                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Bullet hands the hit point over in world space despite the member's name.
        AddNearest(hits, Found{c, static_cast<float>(r.m_hitFraction), FromBt(r.m_hitPointLocal),
                               Normalized(FromBt(n))});
        // As the fraction never shrinks, the sweep reports farther colliders too, not just the
        // first one met.
        return m_closestHitFraction;
    }
    std::vector<Found>& hits;

  private:
    const BulletWorld& w_;
    const BulletWorld::Filter& f_;
};

class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
  public:
    OverlapCallback(const BulletWorld& w, const BulletWorld::Filter& f,
                    const btCollisionObject& query, std::vector<Found>& found)
        : found(found), w_(w), f_(f), query_(query) {
        found.clear();
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return w_.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), f_);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet may pass the query object on either side, so the other side is the one to resolve
        // and the one to take the contact point from.
        const bool queryFirst = w0->getCollisionObject() == &query_;
        Collider* c = w_.ResolveWrapper(queryFirst ? w1 : w0, queryFirst ? i1 : i0);
        if (!f_.Accept(c)) return 0;
        // A collider can touch the query at several points; it is listed once, with the point
        // reported first.
        for (const Found& h : found)
            if (h.collider == c) return 0;
        found.push_back({c, 0.0f,
                         FromBt(queryFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA()),
                         Vec3::zero});
        return 0;
    }
    std::vector<Found>& found;

  private:
    const BulletWorld& w_;
    const BulletWorld::Filter& f_;
    const btCollisionObject& query_;
};

// Gives 0 for lengths that make no cast, and cuts infinity down to kMaxCastDistance so that the
// end point stays finite.
float CastLength(float maxDistance) {
    if (!(maxDistance > 0.0f)) return 0.0f;  // also NaN
    return std::min(maxDistance, Physics::kMaxCastDistance);
}

}  // namespace

// A collider passes if it has an object, its layer's bit is set in the mask and, for a trigger,
// the filter lets triggers in. With mask 5 only layers 0 and 2 pass.
bool BulletWorld::Filter::Accept(const Collider* c) const {
    if (!c || !c->gameObject()) return false;
    if (!((mask >> c->gameObject()->layer()) & 1u)) return false;
    return triggers || !c->isTrigger();
}

BulletWorld::Filter BulletWorld::MakeFilter(uint32_t mask, QueryTriggerInteraction q) const {
    Filter f;
    f.mask = mask;
    f.triggers = q == QueryTriggerInteraction::Collide ||
                 (q == QueryTriggerInteraction::UseGlobal && settings_.queriesHitTriggers);
    return f;
}

// A lone collider is judged by itself, a body by whether at least one child passes. Objects of
// other kinds, such as the temporary query object, are refused.
bool BulletWorld::AcceptObject(const btCollisionObject* o, const Filter& f) const {
    if (o->getUserIndex() == kColliderObject)
        return f.Accept(static_cast<const Collider*>(o->getUserPointer()));
    if (o->getUserIndex() != kBodyObject) return false;
    const auto* b = static_cast<const Rigidbody*>(o->getUserPointer());
    for (const Collider* c : b->native_->children)
        if (f.Accept(c)) return true;
    return false;
}

// Both branches apply queued changes. Without autoSyncTransforms, moved transforms stay unseen
// until something else syncs them.
void BulletWorld::PrepareQuery() {
    if (settings_.autoSyncTransforms)
        SyncTransforms();
    else
        Flush();
}

void BulletWorld::RecordCast(const PhysicsCastRecord& record) {
    if (recordCasts) casts.push_back(record);
}

bool BulletWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                          const Filter& f, RaycastHit* hit) {
    PrepareQuery();
    const Vector3 dir = Normalized(direction);
    const float length = CastLength(maxDistance);
    // A cast without direction or length is a miss and is not recorded for drawing.
    if (glm::length(dir) == 0.0f || length == 0.0f) return false;
    const Vector3 to = origin + dir * length;
    RayCallback cb(*this, f, false, sweepScratch_);
    world_->rayTest(ToBt(origin), ToBt(to), cb);
    RecordCast(
        {PhysicsCastKind::Ray, origin, to, Vec3::zero, 0.0f, static_cast<int>(cb.hits.size())});
    if (cb.hits.empty()) return false;
    if (hit) {
        // The fraction is relative to the clamped length: 0.25 of an 8 unit cast gives a distance
        // of 2.
        const Found& h = cb.hits[0];
        *hit = RaycastHit{h.collider, origin + dir * (h.fraction * length), h.normal,
                          h.fraction * length};
    }
    return true;
}

std::vector<RaycastHit> BulletWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, const Filter& f) {
    PrepareQuery();
    std::vector<RaycastHit> out;
    const Vector3 dir = Normalized(direction);
    const float length = CastLength(maxDistance);
    if (glm::length(dir) == 0.0f || length == 0.0f) return out;
    const Vector3 to = origin + dir * length;
    RayCallback cb(*this, f, true, sweepScratch_);
    world_->rayTest(ToBt(origin), ToBt(to), cb);
    for (const Found& h : cb.hits)
        out.push_back(RaycastHit{h.collider, origin + dir * (h.fraction * length), h.normal,
                                 h.fraction * length});
    // Bullet reports hits in the order of its broadphase tree, not by distance.
    SortNearestFirst(out);
    RecordCast({PhysicsCastKind::Ray, origin, to, Vec3::zero, 0.0f, static_cast<int>(out.size())});
    return out;
}

// Tests the world as it stands, without applying queued changes. The callback empties the target
// vector first.
void BulletWorld::OverlapInto(const btCollisionShape& shape, const btTransform& at, const Filter& f,
                              std::vector<QueryFound>& found) {
    btCollisionObject query;
    query.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    query.setWorldTransform(at);
    query.setUserIndex(kQueryObject);
    OverlapCallback cb(*this, f, query, found);
    world_->contactTest(&query, cb);
}

std::vector<Collider*> BulletWorld::Overlap(const btCollisionShape& shape, const btTransform& at,
                                            const Filter& f) {
    OverlapInto(shape, at, f, overlapScratch_);
    std::vector<Collider*> out;
    for (const Found& h : overlapScratch_)
        out.push_back(h.collider);
    return out;
}

// Finds what the shape touches at the start and along the way. A zero direction or length still
// reports the colliders touched at the start.
void BulletWorld::Sweep(const btConvexShape& shape, const btTransform& start,
                        const Vector3& direction, float maxDistance, const Filter& f,
                        std::vector<RaycastHit>& out) {
    PrepareQuery();
    out.clear();
    const Vector3 dir = Normalized(direction);
    // Shapes the cast starts in: distance 0, facing back along the cast.
    OverlapInto(shape, start, f, overlapScratch_);
    for (const Found& h : overlapScratch_)
        out.push_back(RaycastHit{h.collider, h.point, -dir, 0.0f});
    const float length = glm::length(dir) > 0.0f ? CastLength(maxDistance) : 0.0f;
    if (length > 0.0f) {
        btTransform end = start;
        // Only the origin moves; the shape keeps its starting rotation for the whole sweep.
        end.setOrigin(start.getOrigin() + ToBt(dir * length));
        SweepCallback cb(*this, f, sweepScratch_);
        world_->convexSweepTest(&shape, start, end, cb);
        const size_t inside = overlapScratch_.size();
        for (const Found& h : sweepScratch_) {
            const auto met = [&h](const Found& o) { return o.collider == h.collider; };
            // Colliders touched at the start already have an entry at distance 0, and a second one
            // from the sweep would list them twice.
            if (std::any_of(overlapScratch_.begin(), overlapScratch_.begin() + inside, met))
                continue;
            out.push_back(RaycastHit{h.collider, h.point, h.normal, h.fraction * length});
        }
    }
    // The sort is stable, so start overlaps stay ahead of sweep hits that also have distance 0.
    SortNearestFirst(out);
}

}  // namespace engine::physics_detail
