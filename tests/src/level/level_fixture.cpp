/*
 * Prepares a fresh scene for each level test and builds enemies from code instead of prefabs. The
 * constructor sets up the scene, the sound platform and gravity. Tests then create enemies, reach
 * their body parts by name and may join them into a node whose members can list each other.
 * Numbers announced by the enemies gather in one list on the fixture.
 */
#include <gtest/gtest.h>

#include "tests/src/level/level_fixture.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "src/archive/prefs_keys.h"
#include "src/platform/sound_2d.h"
#include "src/platform/sound_2d_key2audio_proxy.h"
#include "src/shooting/sound_3d.h"
#include "tests/common/sound_platform.h"

namespace game::leveltest {

LevelFixture::LevelFixture() {
    engine::Preferences::Close();
    h.NewScene();
    testing_support::CreateSoundPlatform();
    engine::Physics::SetGravity({0, -9.81f, 0});
}

LevelFixture::~LevelFixture() {
    engine::Preferences::Close();
}

void LevelFixture::SetChapter(int chapter) {
    engine::Preferences::SetInt(std::string(PrefsKeys::kChapterIndex), chapter);
}

CharacterEnemy* LevelFixture::MakeEnemy(engine::Vector3 pos, int hp) {
    auto* root = engine::GameObject::Create("enemy");
    root->SetLayer(17);
    root->transform()->SetPosition(pos);
    auto* capsule = root->AddComponent<engine::CapsuleCollider>();
    capsule->SetCenter({0, 0.9f, 0});
    capsule->SetIsTrigger(true);
    // The first letter decides both the height and the head flag: "head" sits at 1.7 and counts as
    // a head, "body" at 1.0 does not.
    for (const char* name : {"body", "head"}) {
        auto* part = engine::GameObject::Create(name, root->transform());
        part->SetLayer(CharacterController::kEnemyRagdollLayer);
        part->transform()->SetLocalPosition({0, name[0] == 'h' ? 1.7f : 1.0f, 0});
        part->AddComponent<engine::Rigidbody>();
        part->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
        part->AddComponent<BodyCharacter>()->b_Head = name[0] == 'h';
    }
    auto* hud = engine::GameObject::Create("HUD", root->transform());
    hud->transform()->SetLocalPosition({0, 2.1f, 0});
    auto* e = root->AddComponent<CharacterEnemy>();
    e->b_IsBoss = true;  // keeps the health set here
    e->f_Hp = hp;
    e->tran_HUD.Reset(hud->transform());
    e->ED_OnDropNumber.Add([this](std::string panel, int amount, int type) {
        numbers.push_back({panel, amount, type});
    });
    // The fields are set before this frame and the enemy is marked as started after it, so a test
    // gets it ready to take hits.
    h.StepFrames(1);
    e->b_Start = true;
    return e;
}

BodyCharacter* LevelFixture::Part(CharacterEnemy* e, bool head) {
    return e->transform()
        ->Find(head ? "head" : "body")
        ->gameObject()
        ->GetComponent<BodyCharacter>();
}

void LevelFixture::JoinNode(CharacterEnemy* e) {
    node.emplace_back(e);
    // The list is built anew at each call, so enemies that join later are included and destroyed
    // ones drop out. The function reads the fixture's own list and must not be called after the
    // fixture is gone.
    e->ED_NodeEnemies = [this] {
        std::vector<CharacterEnemy*> out;
        for (const auto& r : node)
            if (r) out.push_back(r.Get());
        return out;
    };
}

}  // namespace game::leveltest
