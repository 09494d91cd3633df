/*
 * Gives the tests a ready scene, short builders and a recorder for contact events. Ground goes
 * through Box, and Box and Ball go through Make, so layer and position are set in one place before
 * collider and body are added. ContactLog keeps what its object is told, in order, for tests to
 * read after stepping.
 */
#pragma once
// Shared set-up for the physics tests: a headless engine whose frames are exactly
// one physics step (0.02 s), and builders for the usual shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/harness.h"

namespace phystest {

using engine::GameObject;
using engine::Vector3;

inline engine::testing::HarnessOptions OneStepPerFrame(const std::string& assets = {}) {
    engine::testing::HarnessOptions o;
    // Equal to the physics step, so frame counts can stand for step counts.
    o.frameStep = 0.02f;
    // An empty root would keep whatever an earlier engine of this process set.
    o.assetsRoot = assets.empty() ? std::string(RAILSHOT_SOURCE_ASSETS) : assets;
    return o;
}

// Each test gets its own engine and a new scene before its body runs, so the builders have
// somewhere to put objects.
class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() : h(OneStepPerFrame()) { h.NewScene(); }
    engine::PhysicsSystem& physics() { return *engine::PhysicsSystem::Current(); }
    engine::testing::Harness h;
};

// The position is set after parenting and is in world space, so a child's place does not depend on
// where its parent is.
inline GameObject* Make(const std::string& name, const Vector3& pos, int layer = 0,
                        engine::Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->SetLayer(layer);
    g->transform()->SetPosition(pos);
    return g;
}

// Without a body the box is static level geometry; with one it is dynamic and falls.
inline GameObject* Box(const std::string& name, const Vector3& pos, const Vector3& size, bool body,
                       int layer = 0) {
    GameObject* g = Make(name, pos, layer);
    g->AddComponent<engine::BoxCollider>()->SetSize(size);
    if (body) g->AddComponent<engine::Rigidbody>();
    return g;
}

inline GameObject* Ball(const std::string& name, const Vector3& pos, float radius, bool body,
                        int layer = 0) {
    GameObject* g = Make(name, pos, layer);
    g->AddComponent<engine::SphereCollider>()->SetRadius(radius);
    if (body) g->AddComponent<engine::Rigidbody>();
    return g;
}

// A static slab whose top face is at height `top`.
inline GameObject* Ground(float top = 0.0f, int layer = 0) {
    // The slab is 1 thick, so its centre lies half a unit under the wanted top: -0.5 for a top at
    // 0.
    return Box("Ground", {0, top - 0.5f, 0}, {100, 1, 100}, false, layer);
}

inline engine::Rigidbody* BodyOf(GameObject* g) {
    return g->GetComponent<engine::Rigidbody>();
}

// Records the contacts its object hears about.
class ContactLog : public engine::Behaviour {
    RAILSHOT_COMPONENT(ContactLog, engine::Behaviour)
  public:
    // Point and normal stay zero for trigger events, which carry no contact data.
    struct Entry {
        std::string kind;
        std::string other;
        Vector3 point{0.0f};
        Vector3 normal{0.0f};
        int step = 0;
    };
    std::vector<Entry> entries;
    // Optional; called after the entry is stored, so a handler that destroys or switches off
    // objects cannot lose the record.
    std::function<void(ContactLog&, const std::string& kind, engine::Collider* other)> onContact;

    int Count(const std::string& kind) const {
        int n = 0;
        for (const auto& e : entries)
            n += e.kind == kind;
        return n;
    }
    void OnCollisionEnter(const engine::Collision& c) override {
        // Only the first contact point is kept. The name becomes "?" when the collision has no
        // other object to ask.
        Entry e{"enter", c.gameObject() ? c.gameObject()->name() : "?", c.GetContact(0).point,
                c.GetContact(0).normal, engine::Time::frameCount()};
        entries.push_back(e);
        if (onContact) onContact(*this, "enter", c.collider());
    }
    void OnTriggerEnter(engine::Collider* other) override {
        entries.push_back(
            {"trigger", other->gameObject()->name(), {}, {}, engine::Time::frameCount()});
        if (onContact) onContact(*this, "trigger", other);
    }
    // Comes once per step while the overlap lasts, so entries grow with time spent inside.
    void OnTriggerStay(engine::Collider* other) override {
        entries.push_back(
            {"stay", other->gameObject()->name(), {}, {}, engine::Time::frameCount()});
        if (onContact) onContact(*this, "stay", other);
    }
};

}  // namespace phystest
