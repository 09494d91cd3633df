// The cost of our physics layer: the same scene stepped and queried through the
// engine's physics system and on Bullet directly. Per step: 300 dynamic bodies
// falling among 200 static pillars, 1,000 raycasts and 50 sphere sweeps. Each
// repetition builds a fresh scene and runs 300 steps (6 s of game time), so both
// sides see the same motion from the drop to the pile at rest.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/harness.h"

namespace {

// Also the fixed iteration count of both benchmarks. Both must use the same number, because the
// cost of a step changes as the pile settles.
constexpr int kSteps = 300;
constexpr float kStep = 0.02f;

struct Thing {
    // The centre: a pillar 3 high placed at y = 1.5 stands on the ground at y = 0.
    engine::Vector3 at;
    engine::Vector3 size;  // boxes: edges; balls: x is the radius
    bool ball = false;
};

// What both sides build and query. Rays and sweeps hold only start points; direction and length
// are given in the timed loops.
struct Scene {
    std::vector<Thing> pillars, bodies;
    std::vector<engine::Vector3> rays, sweeps;
};

// A fixed pseudo-random layout, the same for both sides.
const Scene& Layout() {
    // Built on the first call and then kept, so both benchmarks and all their repetitions read the
    // same layout.
    static const Scene scene = [] {
        Scene s;
        uint32_t seed = 12345;
        auto rnd = [&seed](float lo, float hi) {
            // Unsigned arithmetic wraps at 32 bits, which this generator relies on. The fixed seed
            // makes each run produce the same sequence.
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly, and dividing by 2^24 gives a share from 0 up to
            // 1. If the bits are 2^23, rnd(4, 14) returns 4 + 10 * 0.5 = 9.
            return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        // A grid of 20 by 10, spaced 4 apart. Pillar 47 is in column 7 and row 2, so it stands at
        // x = -12, z = -12.
        for (int i = 0; i < 200; ++i)
            s.pillars.push_back({{-40.0f + 4.0f * static_cast<float>(i % 20), 1.5f,
                                  -20.0f + 4.0f * static_cast<float>(i / 20)},
                                 {1, 3, 1}});
        for (int i = 0; i < 300; ++i) {
            const bool ball = i % 2 == 0;
            // Braces evaluate their values from left to right, so the three rnd calls have a fixed
            // order. As plain function arguments they could be ordered differently by each
            // compiler, and the layout would change.
            s.bodies.push_back({{rnd(-40, 40), rnd(4, 14), rnd(-20, 20)},
                                ball ? engine::Vector3(0.3f) : engine::Vector3(0.6f),
                                ball});
        }
        // Rays start at 20, above the highest drop of 14, and are cast 30 down, so they reach past
        // the ground.
        for (int i = 0; i < 1000; ++i)
            s.rays.push_back({rnd(-40, 40), 20.0f, rnd(-20, 20)});
        // A sweep travels 10 along x, so starts from -45 to 35 put its midpoint between -40 and
        // 40, over the field.
        for (int i = 0; i < 50; ++i)
            s.sweeps.push_back({rnd(-45, 35), rnd(0.5f, 3.0f), rnd(-20, 20)});
        return s;
    }();
    return scene;
}

const engine::Vector3 kDown(0, -1, 0);
const engine::Vector3 kAlong(1, 0, 0);

void BM_StepAndQuery_Engine(benchmark::State& state) {
    const Scene& s = Layout();
    engine::testing::Harness h;
    h.NewScene();
    auto* ground = engine::GameObject::Create("ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    for (const Thing& t : s.pillars) {
        auto* g = engine::GameObject::Create("pillar");
        g->transform()->SetPosition(t.at);
        g->AddComponent<engine::BoxCollider>()->SetSize(t.size);
    }
    for (const Thing& t : s.bodies) {
        auto* g = engine::GameObject::Create("body");
        g->transform()->SetPosition(t.at);
        if (t.ball)
            g->AddComponent<engine::SphereCollider>()->SetRadius(t.size.x);
        else
            g->AddComponent<engine::BoxCollider>()->SetSize(t.size);
        g->AddComponent<engine::Rigidbody>();
    }
    engine::PhysicsSystem& physics = *engine::PhysicsSystem::Current();
    // Done ahead of the loop, so handing over the placed objects is not charged to the first step.
    physics.SyncTransforms();
    int hits = 0;
    for (auto _ : state) {
        // The physics system is stepped directly, without the rest of the engine's frame, to
        // compare with Bullet's own step.
        physics.OnPhysicsStep(kStep);
        physics.OnAfterPhysicsStep();
        engine::RaycastHit hit;
        for (const auto& o : s.rays)
            hits += engine::Physics::Raycast(o, kDown, hit, 30.0f, engine::Layers::kAllLayers);
        for (const auto& o : s.sweeps)
            hits += static_cast<int>(
                engine::Physics::SphereCastAll(o, 1.0f, kAlong, 10.0f, engine::Layers::kAllLayers)
                    .size());
    }
    benchmark::DoNotOptimize(hits);
    // Shows how much the queries found, as a check that both sides do similar work; a large gap
    // between the two would make the times hard to compare.
    state.counters["hits_per_step"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StepAndQuery_Engine)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSteps)
    ->Repetitions(5);

// The raw side does what our casts do: closest-hit rays, and sweeps that first
// collect the shapes the sphere starts in.
struct AllSweepHits : btCollisionWorld::ConvexResultCallback {
    int hits = 0;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
        ++hits;
        // Leaves the limit as it was, so a hit does not shorten the sweep and shapes further along
        // are reported too. A closest-hit callback would lower it.
        return m_closestHitFraction;
    }
};
struct AllContacts : btCollisionWorld::ContactResultCallback {
    int hits = 0;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Called for each contact point, so one overlapping shape can count more than once.
        ++hits;
        return 0;
    }
};

void BM_StepAndQuery_RawBullet(benchmark::State& state) {
    const Scene& s = Layout();
    // The world keeps pointers to these four helpers. They are declared before it, so they are
    // destroyed after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    // The objects point to their shapes without owning them. Declaring shapes first means they
    // outlive the objects.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // Takes half extents, as btBoxShape does: a pillar of {1, 3, 1} is passed as (0.5, 1.5, 0.5).
    auto addStatic = [&](const btVector3& at, const btVector3& half) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        // The mask leaves out the static group, so pillars and ground never form pairs with each
        // other.
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects.push_back(std::move(o));
    };
    addStatic(btVector3(0, -0.5f, 0), btVector3(100, 0.5f, 100));
    for (const Thing& t : s.pillars)
        addStatic(btVector3(t.at.x, t.at.y, t.at.z),
                  btVector3(t.size.x, t.size.y, t.size.z) * 0.5f);
    for (const Thing& t : s.bodies) {
        if (t.ball)
            shapes.push_back(std::make_unique<btSphereShape>(t.size.x));
        else
            shapes.push_back(
                std::make_unique<btBoxShape>(btVector3(t.size.x, t.size.y, t.size.z) * 0.5f));
        btVector3 inertia;
        // Without an inertia computed from the shape the body would fall but not turn.
        shapes.back()->calculateLocalInertia(1.0f, inertia);
        // There is no motion state, so the start position has to go in through
        // m_startWorldTransform below.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shapes.back().get(), inertia);
        info.m_startWorldTransform =
            btTransform(btQuaternion::getIdentity(), btVector3(t.at.x, t.at.y, t.at.z));
        auto b = std::make_unique<btRigidBody>(info);
        world.addRigidBody(b.get());
        objects.push_back(std::move(b));
    }
    btSphereShape probe(1.0f);
    int hits = 0;
    for (auto _ : state) {
        // With 0 as the substep limit Bullet advances by exactly the time given, in one step,
        // instead of collecting time and interpolating.
        world.stepSimulation(kStep, 0, kStep);
        for (const auto& o : s.rays) {
            const btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 30.0f, o.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
        for (const auto& o : s.sweeps) {
            const btTransform start(btQuaternion::getIdentity(), btVector3(o.x, o.y, o.z));
            const btTransform end(btQuaternion::getIdentity(), btVector3(o.x + 10.0f, o.y, o.z));
            // A temporary object that is not added to the world; contactTest only needs its shape
            // and transform.
            btCollisionObject at;
            at.setCollisionShape(&probe);
            at.setWorldTransform(start);
            AllContacts inside;
            world.contactTest(&at, inside);
            AllSweepHits along;
            world.convexSweepTest(&probe, start, end, along);
            hits += inside.hits + along.hits;
        }
    }
    // The world was declared before the objects, so it is destroyed after them. Taking them out
    // here keeps it from reaching objects that are already gone.
    for (auto& o : objects)
        world.removeCollisionObject(o.get());
    benchmark::DoNotOptimize(hits);
    state.counters["hits_per_step"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StepAndQuery_RawBullet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSteps)
    ->Repetitions(5);

// Prints the usual table, then the two medians and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Medians arrive as aggregate runs because the benchmarks use Repetitions(5). The key is
        // the bare function name, without the iteration and repetition suffixes.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto ours = medians_.find("BM_StepAndQuery_Engine");
        const auto raw = medians_.find("BM_StepAndQuery_RawBullet");
        // If a filter left one of the two out, there is no ratio to print. Both times are in
        // milliseconds, the unit set at registration; 6 against 4 would print a ratio of 1.50.
        if (ours == medians_.end() || raw == medians_.end() || raw->second <= 0.0) return;
        std::printf("median per step: engine layer %.3f ms, Bullet alone %.3f ms, ratio %.2f\n",
                    ours->second, raw->second, ours->second / raw->second);
    }

  private:
    std::map<std::string, double> medians_;
};

}  // namespace

// Written out in place of BENCHMARK_MAIN() so that RatioReporter can be passed to the run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
