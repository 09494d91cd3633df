/*
 * Puts a weapon model into a character's hands, blends the arms onto it and turns animation events
 * into bullets. UpdateWeapon comes first: it stores the template and finds the muzzle, the arm
 * constraints and, in third person, the rigid body. An animation event then calls DoShoting, which
 * takes a pooled bullet from CreationBullet, or from a callback while b_Recordings is set, and
 * hands it to the ED_DoShoting listeners. DiscardWeapon later throws the third-person model using
 * the body that UpdateWeapon found.
 */
#include "src/shooting/weapon_controller.h"

#include <charconv>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"
#include "src/config/sound_template.h"
#include "src/platform/orlo_utils.h"
#include "src/shooting/sk_tools.h"
#include "src/shooting/sound_3d.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(WeaponController)

namespace {

// Gives null when no descendant has the name, so callers must test the result.
engine::Transform* Descendant(engine::GameObject* root, const std::string& name) {
    engine::GameObject* go = OrloUtils::FindGameObjectByNameInAllChildren(root, name);
    return go ? go->transform() : nullptr;
}

}  // namespace

// The hands' clips name these; the holder's own events come through sAnimationEvent.
void WeaponController::Messages(engine::MessageTable<WeaponController>& m) {
    m.Add("DoShoting", &WeaponController::DoShoting)
        .Add("DoCameraJump", &WeaponController::DoCameraJump);
}

void WeaponController::UpdateModule() {
    Super::UpdateModule();
    an_Weapon.Reset(GetComponent<engine::Animator>());
    sAnimationEvent.Reset(GetComponent<UGUIAnimationEvent>());
}

void WeaponController::Awake() {
    // If either reference is already set, neither is looked up again.
    if (!an_Weapon && !sAnimationEvent) UpdateModule();
}

void WeaponController::Start() {
    if (!str_StartWeapon.empty()) {
        // The key is checked here because UpdateWeapon(key) ignores an unknown one without a
        // message.
        if (WeaponTemplate::Tem(str_StartWeapon))
            UpdateWeapon(str_StartWeapon);
        else
            engine::Log::Error("WeaponController \"{}\": no weapon \"{}\"", gameObject()->name(),
                               str_StartWeapon);
    }
    if (!sAnimationEvent) return;
    // The callbacks capture a bare `this`, so the event component must not call them after this
    // controller is gone; UpdateModule takes it from the same object.
    sAnimationEvent->SetCallBackEvent("DoShoting", ED_Void([this] { DoShoting(); }));
    // Only a listener that is there now (the first-person hands) gets the camera kick.
    if (ED_DoCameraJump != nullptr)
        sAnimationEvent->SetCallBackEvent("DoCameraJump", ED_Void([this] { ED_DoCameraJump(); }));
}

void WeaponController::UpdateWeapon(const std::string& key) {
    if (auto temp = WeaponTemplate::Tem(key)) UpdateWeapon(temp);
}

void WeaponController::UpdateWeapon(WeaponTemplate::Ptr temp) {
    if (!temp) return;
    // The template becomes current even if the hand point or the model is not found below. Shots
    // then still work, leaving from the controller's own position.
    temp_Weapon = temp;
    // The old model goes before the searches below, which run through the children by name and
    // could otherwise land on one of its parts. The references cleared next pointed into it.
    if (go_weapon) engine::DestroyImmediate(go_weapon.Get());
    go_weapon.Reset(nullptr);
    rb_Weapon.Reset(nullptr);
    tran_fire_effect.Reset(nullptr);

    // First-person hands share one point for all weapons; third-person bodies have one for each
    // prefab.
    engine::Transform* point =
        Descendant(gameObject(), b_Fps ? "weapon_point" : "weapon_point_" + temp->Prefab);
    go_WeaponPoint.Reset(point ? point->gameObject() : nullptr);
    if (!point) return;

    engine::GameObject* model =
        PoolManager::Instance()->CreatePool(temp->Prefab, PoolType::Weapon, point);
    if (!model) return;
    go_weapon.Reset(model);
    // A pooled model may still carry an earlier placement, so it is set flush with the point; (1,
    // 0, 0, 0) is no rotation, w first.
    model->transform()->SetLocalPosition(engine::Vector3(0.0f));
    model->transform()->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));

    // Only the model moves to the point's layer: the holder's own body parts keep
    // theirs, or bullets and casts would stop finding them.
    const int layer = point->gameObject()->layer();
    model->SetLayer(layer);
    for (auto* r : model->GetComponentsInChildren<engine::Renderer>(true))
        r->gameObject()->SetLayer(layer);
    if (engine::Transform* p = Descendant(model, "point")) p->gameObject()->SetLayer(layer);

    // The outgoing arms are released before the references change. In third person each prefab has
    // its own pair of constraints, and the old pair would go on pulling the arms.
    if (two_left) two_left->weight = 0.0f;
    if (two_right) two_right->weight = 0.0f;
    const std::string suffix = b_Fps ? "" : "_" + temp->Prefab;
    two_left.Reset(
        OrloUtils::FindComponent<engine::TwoBoneIKConstraint>(gameObject(), "arm_left" + suffix));
    two_right.Reset(
        OrloUtils::FindComponent<engine::TwoBoneIKConstraint>(gameObject(), "arm_right" + suffix));
    if (!two_left || !two_right)
        engine::Log::Error(
            "WeaponController \"{}\": no arm constraint \"arm_left{}\" or "
            "\"arm_right{}\"",
            gameObject()->name(), suffix, suffix);
    // BlendArm accepts null, so one missing arm does not stop the other or the rest of the setup.
    BlendArm(two_left.Get(), temp->LeftWeight);
    BlendArm(two_right.Get(), temp->RightWeight);

    if (b_Fps) {
        if (an_Weapon) an_Weapon->SetController(kFpsAnimation + temp->key);
        if (auto* c = model->GetComponentInChildren<engine::Collider>()) c->SetEnabled(false);
        float pose[12];
        if (!ParseHandPose(temp->HandLocalData, pose)) {
            engine::Log::Error(
                "WeaponTemplate \"{}\": HandLocalData \"{}\" is not 12 numbers; "
                "the hands keep their pose",
                temp->key, temp->HandLocalData);
        } else {
            // Six numbers for each arm, left first: a local position, then Euler angles. The right
            // arm (i = 1) takes its position from 6..8 and its angles from 9..11.
            engine::TwoBoneIKConstraint* arms[2] = {two_left.Get(), two_right.Get()};
            for (int i = 0; i < 2; ++i) {
                if (!arms[i]) continue;
                engine::Transform* t = arms[i]->transform();
                t->SetLocalPosition({pose[i * 6], pose[i * 6 + 1], pose[i * 6 + 2]});
                t->SetLocalEulerAngles({pose[i * 6 + 3], pose[i * 6 + 4], pose[i * 6 + 5]});
            }
        }
    } else {
        if (temp->en_SightType == SightType::Sniperscope)
            if (engine::Transform* pic = Descendant(model, "CamareTextur"))
                pic->gameObject()->SetActive(false);
        // Set only in third person, which makes DiscardWeapon do nothing for first-person hands.
        rb_Weapon.Reset(model->GetComponent<engine::Rigidbody>());
    }

    tran_fire_effect.Reset(Descendant(model, "fire_effect"));
    if (!tran_fire_effect)
        engine::Log::Error("weapon model \"{}\" has no \"fire_effect\"", temp->Prefab);
    if (engine::Transform* bead = Descendant(model, "sight_bead")) tran_sight_bead.Reset(bead);
}

// Reads exactly 12 numbers separated by any run of spaces and commas, so "1,,2" counts as two.
// Values collect in a local array and are copied at the end, leaving `out` untouched on failure;
// empty text fails too.
bool WeaponController::ParseHandPose(const std::string& text, float out[12]) {
    float v[12];
    int n = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == ','))
            ++p;
        if (p == end) break;
        if (n == 12) return false;
        auto [next, ec] = std::from_chars(p, end, v[n]);
        // from_chars accepts "inf" and "nan", which would ruin the arm transforms, hence the
        // finite test.
        if (ec != std::errc() || !std::isfinite(v[n])) return false;
        ++n;
        p = next;
        // A number must end at a separator or the end of the text: "1.5x" is rejected rather than
        // read as 1.5.
        if (p < end && *p != ',' && *p != ' ') return false;
    }
    if (n != 12) return false;
    std::copy(v, v + 12, out);
    return true;
}

void WeaponController::BlendArm(engine::TwoBoneIKConstraint* arm, float weight) {
    if (!arm) return;
    // The tween outlives this call and the arm may be destroyed meanwhile, so the lambdas hold a
    // Ref they can test, not the raw pointer.
    engine::Ref<engine::TwoBoneIKConstraint> ref(arm);
    engine::tweens::To(
        arm, [ref] { return ref ? ref->weight : 0.0f; },
        [ref](float w) {
            if (ref) ref->weight = w;
        },
        weight, kArmBlend);
}

// With no listener nothing is created and no shot sound plays. A listener must accept null, which
// arrives when a bullet could not be made or, while recording, when ED_CreationBullet is unset.
void WeaponController::DoShoting() {
    if (ED_DoShoting == nullptr) return;
    if (b_Recordings) {
        ED_DoShoting(ED_CreationBullet == nullptr ? nullptr : ED_CreationBullet());
        return;
    }
    ED_DoShoting(CreationBullet());
}

// Sound and vibration come before the bullet is fetched, so a shot is heard and felt even if the
// pool yields none.
BulletController* WeaponController::CreationBullet() {
    if (!temp_Weapon) return nullptr;
    const engine::Vector3 muzzle =
        tran_fire_effect ? tran_fire_effect->position() : transform()->position();
    if (!temp_Weapon->ShotSound.empty()) {
        if (auto sound = SoundTemplate::Tem(temp_Weapon->ShotSound))
            Sound3D::PlayEffect(muzzle, sound->ClipPath, kShotSoundDistance, false, sound->Delay,
                                sound->volume);
        else
            engine::Log::Error("WeaponTemplate \"{}\": no sound \"{}\"", temp_Weapon->key,
                               temp_Weapon->ShotSound);
    }
    if (b_Player) SKTools::TapticImpact(SKTools::TapticImpactType::Heavy);

    auto* pool = PoolManager::Instance();
    const std::string& name = b_Player ? temp_Weapon->PlayerBullet : temp_Weapon->EnemyBullet;
    engine::GameObject* go = pool->CreatePool(name, PoolType::Bullet, nullptr);
    if (!go) return nullptr;
    if (!temp_Weapon->ShotEffect.empty() && tran_fire_effect) {
        // The flash is parented to the muzzle so that it follows the weapon, and goes back to the
        // pool after kShotEffectLife.
        if (engine::GameObject* fx = pool->CreatePool(temp_Weapon->ShotEffect, PoolType::Effect,
                                                      tran_fire_effect.Get())) {
            fx->transform()->SetLocalPosition(engine::Vector3(0.0f));
            fx->transform()->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
            pool->TimingRecycleObj(kShotEffectLife, fx, true);
        }
    }
    go->SetActive(true);
    // Only the position is set here; the bullet's rotation is left as it is.
    go->transform()->SetPosition(muzzle);
    auto* bullet = go->GetComponent<BulletController>();
    if (!bullet) {
        engine::Log::Error("bullet \"{}\" has no BulletController", name);
        // The object is already active at the muzzle, so it must go back to the pool instead of
        // staying there.
        pool->RecycleObj(go);
        return nullptr;
    }
    bullet->ResetShot();
    return bullet;
}

void WeaponController::DiscardWeapon() {
    if (!rb_Weapon) return;
    // A kinematic body ignores forces, so this has to precede the throw.
    rb_Weapon->SetIsKinematic(false);
    auto randInt = [](int lo, int hi) {  // hi excluded
        // For (-5, 5) a random value of 0.73 gives -5 + 7 = 2. A value of exactly 1 would give 5,
        // which the next line lowers to 4.
        int v = lo + static_cast<int>(engine::Random::Value() * static_cast<float>(hi - lo));
        return v >= hi ? hi - 1 : v;
    };
    // VelocityChange ignores mass, so heavy and light weapons fly alike. go_weapon stays set, and
    // the next UpdateWeapon destroys the thrown model.
    rb_Weapon->AddForce(
        {static_cast<float>(randInt(-5, 5)), 4.0f, static_cast<float>(randInt(-5, 5))},
        engine::ForceMode::VelocityChange);
    rb_Weapon->SetAngularVelocity(
        {static_cast<float>(randInt(-60, 60)), 60.0f, static_cast<float>(randInt(-60, 60))});
}

void WeaponController::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    // The template and rigid body are not listed, since UpdateWeapon sets them.
    v("tran_fire_effect", tran_fire_effect)("tran_sight_bead", tran_sight_bead)(
        "go_WeaponPoint", go_WeaponPoint)("two_left", two_left)("two_right", two_right)(
        "b_Player", b_Player)("b_Fps", b_Fps)("go_weapon", go_weapon)("b_Recordings", b_Recordings)(
        "str_StartWeapon", str_StartWeapon);
}

WeaponController* SpawnFirstPersonHands(engine::Transform* parent, const char* who,
                                        std::function<void(BulletController*)> shoot,
                                        std::function<void()> jump) {
    engine::GameObject* hands =
        PoolManager::Instance()->CreatePool("FpsHand", PoolType::Weapon, parent);
    auto* wc = hands ? hands->GetComponent<WeaponController>() : nullptr;
    if (!wc) {
        engine::Log::Error("{}: no first-person hands \"FpsHand\"", who);
        return nullptr;
    }
    // The listeners must be in place before the controller's Start runs, because Start hooks up
    // the camera kick only if ED_DoCameraJump already has one.
    wc->ED_DoShoting.Add(std::move(shoot));
    wc->ED_DoCameraJump.Add(std::move(jump));
    return wc;
}

}  // namespace game
