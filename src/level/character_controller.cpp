/*
 * Keeps a character's health and turns its death into a ragdoll. Each damage method checks its own
 * conditions, reduces the hit, lowers f_Hp and ends in AfterHealthChange, which reports the change
 * and calls CharacterDie at zero or below. Death frees the bodies that UpdateModule collected and
 * held kinematic, so that collection has to come first. Derived characters extend the virtual
 * steps, and b_IsDie keeps later hits out.
 */
#include "src/level/character_controller.h"

#include "engine/physics/ragdoll.h"
#include "src/shooting/sk_tools.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(CharacterController)

void CharacterController::Messages(engine::MessageTable<CharacterController>& m) {
    m.Add("CreateAnimatorEnd", &CharacterController::CreateAnimatorEnd);
}

void CharacterController::Awake() {
    // One of these already filled is enough to skip the search, so references set beforehand are
    // kept.
    if (!an_CharacterAn && lis_Rigidbody.empty() && lis_Collider.empty()) UpdateModule();
}

void CharacterController::UpdateModule() {
    an_CharacterAn.Reset(GetComponent<engine::Animator>());
    lis_Rigidbody.clear();
    lis_Collider.clear();
    for (engine::Rigidbody* body : gameObject()->GetComponentsInChildren<engine::Rigidbody>(true)) {
        // i_RagdollLayer has to be right before this runs: a body on another layer is neither held
        // here nor freed at death.
        if (body->gameObject()->layer() != i_RagdollLayer) continue;
        body->SetIsKinematic(true);
        lis_Rigidbody.emplace_back(body);
    }
    for (engine::Collider* c : gameObject()->GetComponentsInChildren<engine::Collider>(true)) {
        c->SetEnabled(true);
        lis_Collider.emplace_back(c);
    }
}

void CharacterController::SetShot(bool shot) {
    if (an_CharacterAn) an_CharacterAn->SetBool("b_aim", shot);
}

void CharacterController::SetCombat(bool combat) {
    b_combat = combat;
    if (an_CharacterAn) an_CharacterAn->SetBool("b_combat", combat);
}

void CharacterController::CreateAnimatorEnd() {
    // Taken out before the call, so a repeated event finds it empty, and a new callback set during
    // the call is not wiped afterwards.
    ED_Void done = std::move(ED_OnCreateEnd);
    ED_OnCreateEnd = nullptr;
    done();
}

void CharacterController::SetShotType(int) {}

int CharacterController::Reduced(int amount) const {
    // The part removed is cut to a whole number: 15 at f_EDF 0.25 loses 3 and 12 gets through. Two
    // such amounts reduced apart give 24, while 30 at once would give 23.
    return amount - static_cast<int>(f_EDF * static_cast<float>(amount));
}

void CharacterController::DoPropertyDamage(int property_damage) {
    // A hit after death changes nothing: no second report, no movement restarted.
    if (!b_Start || b_God || b_IsDie) return;
    f_Hp -= Reduced(property_damage);
    AfterHealthChange(nullptr);
}

void CharacterController::DoImpactForce(int damage, int property_damage, int,
                                        PropertyType en_PropertyType) {
    if (!b_Start || b_God || b_IsDie) return;
    if (en_PropertyType == PropertyType::SK) {
        // Set outright, so neither the damage nor f_EDF counts and AfterHealthChange goes straight
        // to death.
        f_Hp = -1;
    } else {
        // On a frozen character the element damage passed in is replaced, not added to: damage 10
        // becomes 10 + 20, so 30 before reduction.
        if (b_Ice) property_damage = 2 * damage;
        f_Hp -= Reduced(damage) + Reduced(property_damage);
    }
    AfterHealthChange(nullptr);
}

void CharacterController::DoExplodeForce(int damage, int property_damage,
                                         engine::Transform* target) {
    if (!b_Start || b_IsDie) return;
    if (b_Ice) {
        damage *= 2;
        property_damage *= 2;
    }
    f_Hp -= Reduced(damage) + Reduced(property_damage);
    AfterHealthChange(target);
}

void CharacterController::AfterHealthChange(engine::Transform* target) {
    // f_Hp can already be below zero here, and both reports go out before ED_OnDie.
    ED_OnUpdateHp(f_Hp, f_MaxHp);
    ED_OnHit();
    if (f_Hp <= 0)
        CharacterDie(target);
    else
        SKTools::TapticImpact(SKTools::TapticImpactType::Medium);
}

void CharacterController::CharacterDie(engine::Transform*) {
    if (b_IsDie) return;
    // Set before anything else, so a hit or a second death set off by the steps below is ignored.
    b_IsDie = true;
    DropWeapon();
    // A running animator would go on posing the bones against the physics that takes over below.
    if (an_CharacterAn) an_CharacterAn->SetEnabled(false);
    if (auto* ragdoll = GetComponent<engine::Ragdoll>()) ragdoll->Release();
    for (const auto& body : lis_Rigidbody)
        if (body) body->SetIsKinematic(false);
    for (const auto& c : lis_Collider)
        if (c) c->SetEnabled(true);
    SKTools::TapticImpact(SKTools::TapticImpactType::Heavy);
    if (!str_EffectName.empty()) {
        if (auto* pool = PoolManager::Instance()) {
            if (engine::GameObject* fx =
                    pool->CreatePool(str_EffectName, PoolType::Effect, nullptr)) {
                fx->transform()->SetPosition(transform()->position());
                pool->TimingRecycleObj(4.0f, fx);
            }
        }
    }
    ED_Void died = std::move(ED_OnDie);
    ED_OnDie = nullptr;
    died();
}

void CharacterController::DropWeapon() {
    engine::GameObject* weapon = go_Weapon.Get();
    if (!weapon) return;
    go_Weapon.Reset();
    weapon->transform()->SetParent(nullptr, true);
    weapon->SetLayerRecursively(kEnemyRagdollLayer);
    // The weapon needs a collider and a body to fall and land. Each is added only where missing,
    // and a collider on a child is enough.
    if (!weapon->GetComponentInChildren<engine::Collider>(true))
        weapon->AddComponent<engine::BoxCollider>()->SetSize({0.08f, 0.15f, 0.7f});
    engine::Rigidbody* body = weapon->GetComponent<engine::Rigidbody>();
    if (!body) body = weapon->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(false);
}

void CharacterController::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("f_Hp", f_Hp)("f_MaxHp", f_MaxHp)("f_EDF", f_EDF)("b_Start", b_Start)("b_IsDie", b_IsDie)(
        "b_CanPlayHit", b_CanPlayHit)("an_CharacterAn", an_CharacterAn)(
        "str_EffectName", str_EffectName)("str_PropertyEffectName", str_PropertyEffectName)(
        "lis_Collider", lis_Collider)("lis_Rigidbody", lis_Rigidbody)("b_combat", b_combat)(
        "tran_HitTarget", tran_HitTarget)("go_Weapon", go_Weapon)("b_God", b_God)("b_Ice", b_Ice)(
        "i_RagdollLayer", i_RagdollLayer);
}

}  // namespace game
