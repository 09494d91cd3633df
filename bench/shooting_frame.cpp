// The player's shooting frame at a node of 30 enemies: the aim turned by the pointer with
// its fire cast, the weapon firing at its rate, its bullets in flight and their hits'
// effects and sounds, and the aim assist choosing among the 30 every few frames. One
// benchmark per kind of fire: a rifle, the fastest gun and the shotgun's six pellets.
// "drawn" adds rendering (270 x 480).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/prefab.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/testing/harness.h"
#include "src/level/character_enemy.h"
#include "src/platform/sound_2d.h"
#include "src/platform/sound_2d_key2audio_proxy.h"
#include "src/shooting/shooting_controller.h"
#include "src/shooting/sound_3d.h"

namespace {

using namespace game;

const char* const kWeapons[] = {"m4a1", "minigun", "spas12"};

void BM_ShootingFrame(benchmark::State& state) {
    const std::string key = kWeapons[state.range(0)];
    const bool drawn = state.range(1) != 0;
    engine::testing::HarnessOptions o;
    o.screenWidth = 270;
    o.screenHeight = 480;
    engine::testing::Harness h(o);
    h.NewScene();
    auto* platform = engine::GameObject::Create("__orloapplication__");
    platform->AddComponent<Sound2D>();
    platform->AddComponent<Sound3D>();
    Sound2DKey2AudioProxy::Install();
    engine::Physics::SetGravity({0, -9.81f, 0});
    engine::GameObject::Create("Ground")->AddComponent<engine::BoxCollider>()->SetSize(
        {80, 0.2f, 80});
    h.Instantiate("UI/Prefabs/UICanva");
    auto* panel =
        h.Instantiate("UI/Prefabs/TouchPanel", h.Find("UICanva/Canvas_Touch")->transform())
            ->GetComponent<TouchPanel>();

    // The aiming rig.
    auto* view = engine::GameObject::Create("ShotView");
    view->transform()->SetPosition({0, ShootingController::kViewRestY, 0});
    auto* cam = engine::GameObject::Create("ShotCamera", view->transform());
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->mainCamera = true;
    auto* root = engine::GameObject::Create("Shooting");
    root->SetActive(false);
    auto* sc = root->AddComponent<ShootingController>();
    sc->ShotCamera.Reset(camera);
    sc->tran_ShotView.Reset(view->transform());
    sc->tran_ShotWeapon.Reset(cam->transform());
    sc->tran_Adsorb.Reset(engine::GameObject::Create("Adsorb")->transform());
    sc->sTouchPanel.Reset(panel);
    root->SetActive(true);
    sc->LoadWeapon(WeaponTemplate::Tem(key));

    // Six rows of five, 15 to 30 m ahead, who stand and take every hit.
    auto enemy = engine::Prefab::Load("Entities/Prefabs/Enemy/ch_enemy");
    std::vector<CharacterEnemy*> node;
    for (int i = 0; i < 30; ++i) {
        engine::GameObject* e = engine::Instantiate(*enemy);
        e->transform()->SetPosition(
            {static_cast<float>(i % 5) * 2.5f - 5.0f, 0, 15.0f + static_cast<float>(i / 5) * 3.0f});
        e->transform()->SetEulerAngles({0, 180, 0});
        auto* c = e->GetComponent<CharacterEnemy>();
        c->b_IsBoss = true;
        c->f_Hp = c->f_MaxHp = 1000000000;
        node.push_back(c);
    }
    sc->ED_NodeEnemies = [&node] { return node; };
    h.StepFrames(2);
    for (CharacterEnemy* c : node)
        c->b_Start = true;
    sc->OnTouchDown({}, {});
    h.StepSeconds(0.1f);  // the aiming camera takes over

    int shots = 0, hits = 0;
    sc->sWeaponController_Fps->ED_DoShoting.Add([&shots](BulletController*) { ++shots; });
    for (CharacterEnemy* c : node)
        c->ED_OnHit.Add([&hits] { ++hits; });
    int frame = 0;
    for (auto _ : state) {
        // A slow sweep across the rows, on and off the bodies.
        const float t = static_cast<float>(frame) / 60.0f;
        sc->OnUpdateRotation({0.6f * std::sin(t * 1.3f), 0.3f * std::sin(t * 0.7f) - 0.2f}, {});
        if (frame % 20 == 0) sc->FiltrateAttackTarget(false);
        h.StepFrames(1);
        if (drawn) benchmark::DoNotOptimize(engine::RenderSystem::Current()->RenderNow());
        ++frame;
    }
    int bullets = 0;
    for (auto* b : h.world().FindObjectsOfType<BulletController>())
        bullets += b != nullptr;
    state.counters["bullets_live"] = bullets;
    const double seconds = static_cast<double>(frame) / 60.0;
    state.counters["shots_per_s"] = static_cast<double>(shots) / seconds;
    state.counters["hits_per_s"] = static_cast<double>(hits) / seconds;
    state.SetLabel(key + (drawn ? ", drawn" : ""));
}
BENCHMARK(BM_ShootingFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
