#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics_detail {

namespace {

// The behaviours that hear about a collider's contacts: those of its object and,
// when the body sits elsewhere, those of the body's object.
std::vector<GameObject*> Receivers(Collider* c) {
    std::vector<GameObject*> out{c->gameObject()};
    if (Rigidbody* b = c->attachedRigidbody(); b && b->gameObject() != c->gameObject())
        out.push_back(b->gameObject());
    return out;
}

}  // namespace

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
        for (int p = 0; p < n && first < 0; ++p)
            if (m->getContactPoint(p).getDistance() <= kContactOffset) first = p;
        if (first < 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        const btManifoldPoint& fp = m->getContactPoint(first);
        Collider* ca = Resolve(oa, fp.m_index0);
        Collider* cb = Resolve(ob, fp.m_index1);
        if (!ca || !cb || ca == cb) continue;
        const PairKey key = ca < cb ? PairKey{ca, cb} : PairKey{cb, ca};
        if (!touchingNow_.insert(key).second) continue;  // once per pair per step
        const bool fresh = !touching_.contains(key);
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
    std::vector<Event> events;
    events.swap(events_);
    auto side = [](EventKind kind, const Collision& c) {
        Collider* self = c.self.Get();
        if (!self || !self->inWorld()) return;  // gone or switched off by an earlier handler
        for (GameObject* g : Receivers(self)) {
            std::vector<Ref<Behaviour>> behaviours;
            for (Behaviour* b : g->GetComponents<Behaviour>())
                behaviours.emplace_back(b);
            Ref<GameObject> alive(g);
            for (auto& r : behaviours) {
                Behaviour* b = r.Get();
                Collider* other = c.other.Get();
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
}

}  // namespace engine::physics_detail
