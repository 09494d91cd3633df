/*
 * Turns the contact manifolds of a physics step into events for game behaviours. CollectContacts
 * compares the collider pairs touching now with those of the previous step, queues enter and stay
 * events, and makes the new set the reference for the next step. Deliver then empties the queue
 * and calls the handlers on both sides of a pair. Both pair lists must stay sorted, as they are
 * searched by bisection. Event, receiver and contact lists are recycled between steps to save
 * allocations.
 */
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics_detail {

namespace {

// The objects whose behaviours hear about a collider's contacts: its own and, when the
// body sits elsewhere, the body's.
struct Receivers {
    GameObject* objects[2] = {};
    int count = 0;
    explicit Receivers(Collider* c) {
        objects[count++] = c->gameObject();
        // A collider on a child object reports to the body's object as well; when both are the
        // same object it is listed once, so handlers are not called twice.
        if (Rigidbody* b = c->attachedRigidbody(); b && b->gameObject() != c->gameObject())
            objects[count++] = b->gameObject();
    }
    GameObject* const* begin() const { return objects; }
    GameObject* const* end() const { return objects + count; }
};

}  // namespace

// erase_if keeps the order, so the binary search still works. If the collider touches something
// again, that counts as a new contact.
void BulletWorld::ForgetPairs(const Collider* c) {
    std::erase_if(touching_, [c](const PairKey& k) { return k.a == c || k.b == c; });
}

void BulletWorld::CollectContacts() {
    touchingNow_.clear();
    btDispatcher& d = *world_->getDispatcher();
    const int manifolds = d.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        int first = -1;
        // A manifold can hold points that are still apart, so the pair counts as touching only
        // from the first point within kContactOffset.
        for (int p = 0; p < n && first < 0; ++p)
            if (m->getContactPoint(p).getDistance() <= kContactOffset) first = p;
        if (first < 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        const btManifoldPoint& fp = m->getContactPoint(first);
        Collider* ca = Resolve(oa, fp.m_index0);
        Collider* cb = Resolve(ob, fp.m_index1);
        if (!ca || !cb || ca == cb) continue;
        // Ordered by address, so the pair gives one key whichever body Bullet lists first.
        const PairKey key = ca < cb ? PairKey{ca, cb} : PairKey{cb, ca};
        const auto at = std::lower_bound(touchingNow_.begin(), touchingNow_.end(), key);
        if (at != touchingNow_.end() && *at == key) continue;  // once per pair per step
        // Recorded before the event is chosen: pairs skipped below, such as resting triggers or
        // two non-dynamic bodies, still count as touching and give no second enter next step.
        touchingNow_.insert(at, key);
        const bool fresh = !std::binary_search(touching_.begin(), touching_.end(), key);
        const bool trigger = ca->isTrigger() || cb->isTrigger();
        Event e;
        if (trigger) {
            if (fresh)
                e.kind = EventKind::TriggerEnter;
            else if (oa->isActive() || ob->isActive())
                e.kind = EventKind::TriggerStay;
            else
                continue;
        } else {
            if (!fresh) continue;
            const bool dynamicA =
                oa->getUserIndex() == kBodyObject && !oa->isStaticOrKinematicObject();
            const bool dynamicB =
                ob->getUserIndex() == kBodyObject && !ob->isStaticOrKinematicObject();
            if (!dynamicA && !dynamicB) continue;
            e.kind = EventKind::CollisionEnter;
            // Velocities from before the solver stopped the bodies: the speed of the impact.
            const Vector3 va =
                oa->getUserIndex() == kBodyObject
                    ? static_cast<const Rigidbody*>(oa->getUserPointer())->native_->preStepVelocity
                    : Vec3::zero;
            const Vector3 vb =
                ob->getUserIndex() == kBodyObject
                    ? static_cast<const Rigidbody*>(ob->getUserPointer())->native_->preStepVelocity
                    : Vec3::zero;
            for (std::vector<ContactPoint>* list : {&e.forA.contacts, &e.forB.contacts})
                if (!spareContacts_.empty()) {
                    *list = std::move(spareContacts_.back());
                    spareContacts_.pop_back();
                }
            // Each side sees its own velocity minus the other's: if A moves at 5 along x into a B
            // at rest, A gets +5 and B gets -5.
            e.forA.relativeVelocity = va - vb;
            e.forB.relativeVelocity = vb - va;
            for (int p = first; p < n; ++p) {
                const btManifoldPoint& mp = m->getContactPoint(p);
                if (mp.getDistance() > kContactOffset) continue;
                ContactPoint cp;
                cp.point =
                    0.5f * (FromBt(mp.getPositionWorldOnA()) + FromBt(mp.getPositionWorldOnB()));
                cp.normal = FromBt(mp.m_normalWorldOnB);  // from B towards A
                cp.separation = static_cast<float>(mp.getDistance());
                cp.thisCollider = ca;
                cp.otherCollider = cb;
                e.forA.contacts.push_back(cp);
                // B's copy of the same point, with normal and colliders turned round to its view.
                cp.normal = -cp.normal;
                cp.thisCollider = cb;
                cp.otherCollider = ca;
                e.forB.contacts.push_back(cp);
            }
        }
        e.forA.self = ca;
        e.forA.other = cb;
        e.forB.self = cb;
        e.forB.other = ca;
        events_.push_back(std::move(e));
    }
    touching_.swap(touchingNow_);
}

void BulletWorld::Deliver() {
    // Handlers may step physics again: take the spare lists, hand them back when done.
    std::vector<Event> events = std::move(deliveredEvents_);
    events.clear();
    // Events raised by a step inside a handler collect in the now empty events_ and do not disturb
    // this loop.
    events.swap(events_);
    std::vector<Ref<Behaviour>> behaviours = std::move(receivers_);
    auto side = [&behaviours](EventKind kind, const Collision& c) {
        Collider* self = c.self.Get();
        if (!self || !self->inWorld()) return;  // gone or switched off by an earlier handler
        for (GameObject* g : Receivers(self)) {
            behaviours.clear();
            // Listed before any call, because a handler may add or remove components while the
            // list is walked.
            g->ForEachComponent<Behaviour>([&](Behaviour& b) { behaviours.emplace_back(&b); });
            Ref<GameObject> alive(g);
            for (auto& r : behaviours) {
                Behaviour* b = r.Get();
                Collider* other = c.other.Get();
                // Checked anew for each behaviour, as the handler before it may have destroyed or
                // disabled one of these.
                if (!b || !alive || !g->activeInHierarchy() || !other) continue;
                switch (kind) {
                    case EventKind::CollisionEnter:
                        b->OnCollisionEnter(c);
                        break;
                    case EventKind::TriggerEnter:
                        b->OnTriggerEnter(other);
                        break;
                    case EventKind::TriggerStay:
                        b->OnTriggerStay(other);
                        break;
                }
            }
        }
    };
    for (const Event& e : events) {
        side(e.kind, e.forA);
        side(e.kind, e.forB);
    }
    behaviours.clear();
    receivers_ = std::move(behaviours);
    for (Event& e : events)
        for (std::vector<ContactPoint>* list : {&e.forA.contacts, &e.forB.contacts})
            if (list->capacity() > 0) {
                // clear keeps the capacity, which is what CollectContacts takes back from the
                // spare lists.
                list->clear();
                spareContacts_.push_back(std::move(*list));
            }
    events.clear();
    deliveredEvents_ = std::move(events);
}

}  // namespace engine::physics_detail
