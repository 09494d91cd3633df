/*
 * Builds a scene with a camera, a touch panel and a live shooting controller, then lets a test
 * stand enemies in it. The constructor wires the controller and steps one frame; AddEnemy appends
 * to the `enemies` list, which the controller reads back through a callback and LiveEnemies
 * counts. That callback captures `this`, so the rig has to stay at its address for as long as the
 * controller may ask for targets.
 */
#include "tests/src/bot/shooting_rig.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/store/preferences.h"
#include "src/level/body_controller.h"
#include "src/shooting/touch_panel.h"
#include "tests/common/sound_platform.h"
#include "tests/common/ui_fixture.h"

namespace game::bottest {

using engine::GameObject;

ShootingRig::ShootingRig(engine::testing::Harness& h) : h_(h) {
    h.NewScene();
    testing_support::CreateSoundPlatform();
    engine::Physics::SetGravity({0, -9.81f, 0});
    auto* view = GameObject::Create("ShotView");
    view->transform()->SetPosition({0, ShootingController::kViewRestY, 0});
    auto* cam = GameObject::Create("ShotCamera", view->transform());
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->mainCamera = true;
    GameObject* canvas = uitest::MakeCanvas("Canvas_Touch", -10);
    GameObject* panel = h.Instantiate("UI/Prefabs/TouchPanel", canvas->transform());
    auto* root = GameObject::Create("Shooting");
    // Inactive while the component is added and its references are filled in, so activation finds
    // them set.
    root->SetActive(false);
    shooting = root->AddComponent<ShootingController>();
    shooting->ShotCamera.Reset(camera);
    shooting->tran_ShotView.Reset(view->transform());
    shooting->tran_ShotWeapon.Reset(cam->transform());
    shooting->sTouchPanel.Reset(panel->GetComponent<TouchPanel>());
    root->SetActive(true);
    shooting->LoadWeapon(WeaponTemplate::Tem("m4a1"));
    shooting->ED_NodeEnemies = [this] {
        std::vector<CharacterEnemy*> out;
        for (const auto& e : enemies)
            if (e && !e->b_IsDie) out.push_back(e.Get());
        return out;
    };
    h.StepFrames(1);
}

CharacterEnemy* ShootingRig::AddEnemy(engine::Vector3 pos, int hp) {
    auto* root = GameObject::Create("enemy");
    root->SetLayer(17);
    root->transform()->SetPosition(pos);
    // The first letter picks the shape: "head" sits at 1.7 with radius 0.2 and "body" at 1.0 with
    // radius 0.35. They span 1.5 to 1.9 and 0.65 to 1.35, so the two spheres do not overlap.
    for (const char* name : {"body", "head"}) {
        const bool head = name[0] == 'h';
        auto* part = GameObject::Create(name, root->transform());
        part->SetLayer(CharacterController::kEnemyRagdollLayer);
        part->transform()->SetLocalPosition({0, head ? 1.7f : 1.0f, 0});
        part->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        part->AddComponent<engine::SphereCollider>()->SetRadius(head ? 0.2f : 0.35f);
        part->AddComponent<BodyCharacter>()->b_Head = head;
    }
    auto* hud = GameObject::Create("HUD", root->transform());
    hud->transform()->SetLocalPosition({0, 2.1f, 0});
    auto* e = root->AddComponent<CharacterEnemy>();
    e->b_IsBoss = true;  // keeps the health set here
    e->f_Hp = e->f_MaxHp = hp;
    e->tran_HUD.Reset(hud->transform());
    h_.StepFrames(1);
    // Set after the step, so the enemy has been through a frame before it starts.
    e->b_Start = true;
    enemies.emplace_back(e);
    return e;
}

int ShootingRig::LiveEnemies() const {
    int n = 0;
    for (const auto& e : enemies)
        n += e && !e->b_IsDie;
    return n;
}

}  // namespace game::bottest
