// A node at full fight: 30 enemies of the shipped prefab with animators and firing
// cycles, 3 aircraft on their tracks and 10 ragdolls released, stepped one frame at a
// time. "game off" runs the same scene with the game's components switched off, so the
// difference is the game's own cost per frame; "drawn" adds rendering (270 x 480). Each
// frame's engine-side cost and heap allocations are counted (p50, p99).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/frame_stats.h"

#include "engine/core/prefab.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_allocator.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/testing/counting_new.h"
#include "engine/testing/harness.h"
#include "engine/vcam/dolly_cart.h"
#include "engine/vcam/dolly_path.h"
#include "src/level/enemy_controller.h"
#include "src/platform/sound_2d.h"
#include "src/platform/sound_2d_key2audio_proxy.h"
#include "src/shooting/sound_3d.h"

namespace {

using namespace game;

// Builds one placement: a root with a "Path" child and a "Move" cart, and the enemy under the
// cart. For an air placement a helicopter with its own collider goes between cart and enemy, so
// the enemy rides on it. The returned controller sits on the root and is not ready until the
// caller has set its player and called ReadyComplete().
EnemyController* Place(engine::Vector3 at, EnemyController::MoveType move, EnemyType arm,
                       const std::shared_ptr<engine::Prefab>& enemy) {
    auto* root = engine::GameObject::Create("placement");
    root->transform()->SetPosition(at);
    auto* path =
        engine::GameObject::Create("Path", root->transform())->AddComponent<engine::DollyPath>();
    // Land paths stay level; air paths rise to 2 at the middle waypoint.
    path->waypoints = {{{0, 0, 0}}, {{6, arm == EnemyType::Land ? 0.0f : 2.0f, 2}}, {{12, 0, 0}}};
    auto* cart = engine::GameObject::Create("Move", root->transform());
    cart->AddComponent<engine::DollyCart>();
    engine::Transform* carrier = cart->transform();
    if (arm == EnemyType::Air) {
        auto* plane = engine::GameObject::Create("plane_emeny_helicopter", carrier);
        plane->SetLayer(PlaneController::kLayer);
        plane->AddComponent<engine::BoxCollider>()->SetSize({3, 1.5f, 6});
        plane->AddComponent<PlaneController>();
        carrier = plane->transform();
    }
    engine::GameObject* e = engine::Instantiate(*enemy, carrier);
    e->SetName("ch_enemy");
    // The controller is added once the objects below the root exist, and gets its move type and
    // arm before UpdateModule() runs.
    auto* c = root->AddComponent<EnemyController>();
    c->en_MoveType = move;
    c->en_ArmServices = arm;
    c->UpdateModule();
    return c;
}

void BM_CombatNode(benchmark::State& state) {
    const bool gameOn = state.range(0) != 0;
    const bool drawn = state.range(1) != 0;
    engine::testing::HarnessOptions o;
    o.screenWidth = 270;
    o.screenHeight = 480;
    o.frameStep = 1.0f / 60.0f;
    engine::testing::Harness h(o);
    h.NewScene();
    auto* platform = engine::GameObject::Create("__orloapplication__");
    platform->AddComponent<Sound2D>();
    platform->AddComponent<Sound3D>();
    Sound2DKey2AudioProxy::Install();
    auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    cam->mainCamera = true;
    cam->transform()->SetPosition({0, 4, -12});
    engine::GameObject::Create("Ground")->AddComponent<engine::BoxCollider>()->SetSize(
        {80, 0.2f, 80});
    auto* p = engine::GameObject::Create("player");
    p->transform()->SetPosition({0, 3, -12});
    auto* player = p->AddComponent<CharacterController>();
    // The player's own transform serves as the point enemies aim at.
    player->tran_HitTarget.Reset(p->transform());

    auto enemy = engine::Prefab::Load("Entities/Prefabs/Enemy/ch_enemy");
    std::vector<EnemyController*> placed;
    const EnemyController::MoveType moves[] = {EnemyController::MoveType::Combat,
                                               EnemyController::MoveType::Patrol,
                                               EnemyController::MoveType::Occupation};
    // Ten columns 2.5 apart and four rows 3 apart. Enemy 23 is in column 3 and row 2, so it stands
    // at x = -4.5, z = 12, and 23 % 3 = 2 gives it Occupation.
    for (int i = 0; i < 40; ++i)
        placed.push_back(Place(
            {static_cast<float>(i % 10) * 2.5f - 12, 0, 6.0f + static_cast<float>(i / 10) * 3},
            moves[i % 3], EnemyType::Land, enemy));
    for (int i = 0; i < 3; ++i)
        placed.push_back(Place({static_cast<float>(i) * 8 - 8, 12, 20},
                               EnemyController::MoveType::None, EnemyType::Air, enemy));
    // The player has to be set before ReadyComplete(), which starts the placement.
    for (EnemyController* c : placed) {
        c->sPlayer.Reset(player);
        c->ReadyComplete();
    }
    h.StepFrames(2);
    // The indexes run 0, 4, 8 up to 36, all below 40, so the aircraft at the end of the list are
    // not touched and 30 land enemies stay up.
    for (int i = 0; i < 10; ++i)  // ten of the forty fall as ragdolls
        placed[static_cast<size_t>(i * 4)]->sEnemy->DoExplodeForce(100000, 0, nullptr);
    // This comes after the ragdolls are released, so both variants step the same bodies. Only the
    // controllers and their sEnemy components are switched off; the objects stay in the scene.
    if (!gameOn)
        for (EnemyController* c : placed) {
            c->SetEnabled(false);
            c->sEnemy->SetEnabled(false);
        }
    // Room for 65,536 frames is reserved here, so recording a frame never has to grow the vectors
    // during the run.
    bench::FrameStats frames(1 << 16);
    for (auto _ : state) {
        // Both allocation counters are running totals, so a frame's share is the difference
        // between two readings. They are read outside the clocked span.
        const long before = engine::testing::AllocationCount().load();
        const long physicsBefore = engine::physics_detail::PhysicsAllocator::SystemAllocations();
        const auto t = std::chrono::steady_clock::now();
        h.StepFrames(1);
        const std::chrono::duration<double, std::micro> spent =
            std::chrono::steady_clock::now() - t;
        // Past the reserved room frames are still stepped but no longer recorded, so in a very
        // long run the percentiles describe the first 65,536 frames.
        if (frames.frames() < (1 << 16))
            frames.Add(
                spent.count(), engine::testing::AllocationCount().load() - before,
                engine::physics_detail::PhysicsAllocator::SystemAllocations() - physicsBefore);
        // Drawing happens after the frame's cost is taken. It shows in the benchmark's own time
        // but not in the "step" counters.
        if (drawn) benchmark::DoNotOptimize(engine::RenderSystem::Current()->RenderNow());
    }
    frames.Report(state, "step");
    state.SetLabel(std::string(gameOn ? "game on" : "game off") + (drawn ? ", drawn" : ""));
}
// The pairs are {game on, drawn}. There is no drawn run with the game off, so the game's cost
// comes from comparing the first two.
BENCHMARK(BM_CombatNode)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
