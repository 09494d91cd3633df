/*
 * Runs an enemy: its health and shot strength by chapter, the shots it aims, and its reactions to
 * hits. A hit goes to the base class first, which lowers health and may call CharacterDie at once;
 * the code after it then shows numbers, sets off the element effect and flashes the skin, with
 * b_IsDie checked again where a dead enemy must not react. Element effects can reach other enemies
 * through NodeEnemies and return as DoPropertyDamage. Burn and thaw run on timers under separate
 * tags, so one can be cancelled without the other.
 */
#include "src/level/character_enemy.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/physics/ragdoll.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/config/fire_rate.h"
#include "src/level/enemy_gun.h"
#include "src/level/property_dap.h"
#include "src/platform/sample_sound_2d.h"
#include "src/timers/timer_manager.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(CharacterEnemy)

void CharacterEnemy::Messages(engine::MessageTable<CharacterEnemy>& m) {
    // The message "DoShoting" leads to FireWeapon, not to the method of that name, which only
    // works out a shot and fires nothing.
    m.Add("DoShoting", &CharacterEnemy::FireWeapon);
}

void CharacterEnemy::FireWeapon() {
    // The message can arrive when the enemy is no longer meant to fire, so life, combat and the
    // animator's own flag are checked at that moment.
    if (b_IsDie || !b_combat || !an_CharacterAn || !an_CharacterAn->GetBool("b_shoting")) return;
    EnemyGun::Fire(*this);
}

void CharacterEnemy::SetFireRate() {
    engine::Animator* anim = an_CharacterAn.Get();
    if (!anim || !anim->controller() || !temp_Weapon) return;
    // Both firing clips (standing, crouching) are one length: passes a second = shots a
    // second x that length.
    const auto clip = anim->controller()->FindClip(kFireClip);
    // With 2 shots a second and a clip of 0.5 seconds the speed is 1. Without a clip the length
    // counts as 1, so the speed is just the shots a second.
    anim->SetFloat("f_fire_rate",
                   ShotsPerSecond(temp_Weapon->tx_FireRate) * (clip ? clip->length() : 1.0f));
}

// Grows faster than the chapter and drops the fraction: chapter 1 gives 100, chapter 10 gives
// 2089.
int CharacterEnemy::HealthAtChapter(int chapter) {
    return static_cast<int>(std::pow(static_cast<double>(chapter), 1.32) * 100.0);
}

// Grows more slowly than the chapter: 4 at chapter 1 and 17 at chapter 10, fractions dropped.
int CharacterEnemy::BulletDamageAtChapter(int chapter) {
    return static_cast<int>(std::pow(static_cast<double>(chapter), 0.6) * 4.5);
}

// Index 0 gives the full share and index 1 gives 0.8; from index 5 on the share is 0.
float CharacterEnemy::BurnShare(int index) {
    // The written fall-off goes negative from the sixth place on, which would heal.
    return std::max(0.0f, 1.0f - 0.2f * static_cast<float>(index));
}

void CharacterEnemy::UpdateModule() {
    Super::UpdateModule();
    if (!skin_Renderer)
        skin_Renderer.Reset(
            gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true));
    // Taken only while empty, so a second call in the middle of a flash does not store the black
    // material as the normal one.
    if (!skin_MaterialNormal && skin_Renderer && !skin_Renderer->materials.empty())
        skin_MaterialNormal = skin_Renderer->materials.front();
    if (!go_Parachute)
        if (engine::Transform* t = transform()->FindDeep("Point_parachute"))
            go_Parachute.Reset(t->gameObject());
    if (!go_Rope)
        if (engine::Transform* t = transform()->FindDeep("rope")) go_Rope.Reset(t->gameObject());
}

void CharacterEnemy::Start() {
    // A boss keeps the health it was set up with. The full health is copied afterwards, so both
    // kinds start with a full bar.
    if (!b_IsBoss) f_Hp = HealthAtChapter(GameArchives::ChapterIndex());
    f_MaxHp = f_Hp;
    temp_Weapon = WeaponTemplate::Tem(str_WeaponKey);
    if (!temp_Weapon)
        engine::Log::Error("CharacterEnemy \"{}\": no weapon record \"{}\"", gameObject()->name(),
                           str_WeaponKey);
    if (an_CharacterAn)
        an_CharacterAn->SetBool("b_throw",
                                temp_Weapon && temp_Weapon->en_ShotType == ShotType::Throw);
    // Needs temp_Weapon, so it has to follow the lookup above; without a record it returns and
    // leaves the rate alone.
    SetFireRate();
    b_HudVisible = false;
    ED_OnUpdateHp(f_Hp, f_MaxHp);
}

void CharacterEnemy::OnDestroy() {
    if (TimerManager::HasInstance()) {
        // This tag holds the burn this enemy started, so the ticks still due on its neighbours end
        // with it. The next tag holds the thaw.
        TimerManager::Instance()->DoKill(TimerTag(this));
        TimerManager::Instance()->DoKill(TimerTag(&go_Ice));
    }
    Super::OnDestroy();
}

void CharacterEnemy::SetShotType(int shotType) {
    if (an_CharacterAn) an_CharacterAn->SetInteger("i_ShotType", shotType);
}

engine::Vector3 CharacterEnemy::HudPosition() const {
    return tran_HUD ? tran_HUD->position() : transform()->position();
}

// Solves d = v * t + gravity * t * t / 2 for v, with gravity acting on y alone and negative when
// it pulls down. For d = (4, 0, 0), t = 1 and gravity = -10 the result is (4, 5, 0). t must not be
// zero.
engine::Vector3 CharacterEnemy::ThrowVelocity(const engine::Vector3& from,
                                              const engine::Vector3& to, float t, float gravity) {
    const engine::Vector3 d = to - from;
    return {d.x / t, d.y / t - 0.5f * gravity * t, d.z / t};
}

EnemyShot CharacterEnemy::DoShoting() {
    EnemyShot shot;
    shot.isBoss = b_IsBoss;
    shot.hit.damage = BulletDamageAtChapter(GameArchives::ChapterIndex());
    shot.hit.property_damage = 0;
    engine::Transform* from = tran_BulletStartPos ? tran_BulletStartPos.Get() : transform();
    shot.position = from->position();
    shot.rotation = from->rotation();
    // Without a target the aim point lies straight ahead of the muzzle.
    const engine::Vector3 target =
        tran_Target ? tran_Target->position() : shot.position + from->forward();
    auto jitter = [](float r) {
        return engine::Vector3(engine::Random::Range(-r, r), engine::Random::Range(-r, r),
                               engine::Random::Range(-r, r));
    };
    if (temp_Weapon && temp_Weapon->en_ShotType == ShotType::Throw) {
        // The flight time is drawn and the speed follows from it: a short time gives a flat, fast
        // throw, a long one a high arc.
        const float t = engine::Random::Range(0.7f, 1.8f);
        const engine::Vector3 v =
            ThrowVelocity(shot.position, target + jitter(1.0f), t, engine::Physics::gravity().y);
        shot.speed = glm::length(v);
        // Speed and direction must multiply back to v or the throw misses its point. A vector near
        // zero keeps the default direction, as dividing by its length would give no usable one.
        if (shot.speed > 1e-5f) shot.direction = v / shot.speed;
    } else {
        // The spread shifts the aim point by a distance and not by an angle, so the same
        // f_AimSpread turns the shot less at long range.
        const engine::Vector3 d = target + jitter(f_AimSpread) - shot.position;
        if (glm::length(d) > 1e-5f) shot.direction = glm::normalize(d);
    }
    return shot;
}

void CharacterEnemy::DoImpactForce(int damage, int property_damage, int damageType,
                                   PropertyType en_PropertyType) {
    if (b_IsDie) return;
    Super::DoImpactForce(damage, property_damage, damageType, en_PropertyType);
    // Super changed only its own copy, so the doubling is worked out again for the number: a hit
    // of 10 on an enemy still frozen shows 20. Property runs later, so the hit that freezes is not
    // itself doubled.
    if (b_Ice) property_damage = 2 * damage;
    if (en_PropertyType == PropertyType::SK) {
        SampleSound2D::PlayEffect("@1146");
        ShowNumber(kNumberKill, damage, damageType);
    } else if (en_PropertyType != PropertyType::None) {
        Property(damage, en_PropertyType);
    }
    if (en_PropertyType != PropertyType::SK) {
        ShowNumber(kNumber, damage, damageType);
        // The element number shows the element damage, in the element's form.
        if (property_damage > 0)
            ShowNumber(kNumberElement, property_damage, BulletHitData::kElement);
    }
    AfterHit();
}

void CharacterEnemy::DoExplodeForce(int damage, int property_damage, engine::Transform* target) {
    if (b_IsDie) return;
    Super::DoExplodeForce(damage, property_damage, target);
    ShowNumber(kNumber, damage, BulletHitData::kExplosion);
    AfterHit();
}

void CharacterEnemy::DoPropertyDamage(int property_damage) {
    // Super returns silently for a dead enemy, so without this check a later burn tick would still
    // show a number.
    if (b_IsDie) return;
    Super::DoPropertyDamage(property_damage);
    ShowNumber(kNumberElement, property_damage, BulletHitData::kElement);
    AfterHit();
}

void CharacterEnemy::AfterHit() {
    // A killing hit gets here too, with CharacterDie already run; a flash or the HUD must not
    // start again on the body.
    if (b_IsDie) return;
    Routines().Start(HitFlash());
    b_HudVisible = true;
    if (b_CanPlayHit && an_CharacterAn) an_CharacterAn->SetTrigger("t_be_hit");
}

void CharacterEnemy::ShowNumber(const char* panel, int amount, int damageType) {
    // Made once: a number shows at every hit, and each name is too long to fit in place.
    static const std::string kPanels[] = {kNumber, kNumberElement, kNumberKill};
    for (const std::string& name : kPanels)
        if (name == panel) return ED_OnDropNumber(name, amount, damageType);
    ED_OnDropNumber(std::string(panel), amount, damageType);
}

// Read from the material instead of a flag, so it also holds after death, when CharacterDie leaves
// the black material on.
bool CharacterEnemy::IsFlashing() const {
    return skin_Renderer && skin_MaterialBlack &&
           skin_Renderer->sharedMaterial() == skin_MaterialBlack.get();
}

engine::Routine CharacterEnemy::HitFlash() {
    if (b_IsDie || !skin_Renderer) co_return;
    if (skin_MaterialBlack) skin_Renderer->SetSharedMaterial(skin_MaterialBlack);
    co_await engine::WaitSeconds{kFlashSeconds};
    // The enemy may have died during the wait, and then the black material has to stay.
    if (!b_IsDie && skin_Renderer && skin_MaterialNormal)
        skin_Renderer->SetSharedMaterial(skin_MaterialNormal);
}

std::vector<CharacterEnemy*> CharacterEnemy::NodeEnemies() {
    // Without the callback the enemy knows only itself, so a burn stays on it and chain lightning
    // finds no target.
    if (!ED_NodeEnemies) return {this};
    std::vector<CharacterEnemy*> out;
    for (CharacterEnemy* e : ED_NodeEnemies())
        if (e && !e->IsDestroyed() && !e->b_IsDie) out.push_back(e);
    return out;
}

void CharacterEnemy::Property(int damage, PropertyType en_PropertyType) {
    if (b_IsDie) return;
    switch (en_PropertyType) {
        case PropertyType::DAP:
            ChainLightning(damage);
            break;
        case PropertyType::FIRE:
            Burn(damage);
            break;
        case PropertyType::ICE:
            Freeze();
            break;
        case PropertyType::TD:
            // Played before the damage, which may kill. The extra damage is twice the hit, so 20
            // adds 40, with a number of its own.
            Play(effect_DT);
            DoPropertyDamage(static_cast<int>(static_cast<float>(damage) * 2.0f));
            SampleSound2D::PlayEffect("@1145");
            break;
        default:
            break;
    }
}

void CharacterEnemy::ChainLightning(int damage) {
    const engine::Vector3 here = transform()->position();
    std::vector<CharacterEnemy*> targets;
    for (CharacterEnemy* e : NodeEnemies()) {
        // The limit is reached in list order; the sort below then puts the chosen enemies nearest
        // first.
        if (static_cast<int>(targets.size()) >= kChainTargets) break;
        if (e == this) continue;
        if (engine::Distance(e->transform()->position(), here) < kChainRange) targets.push_back(e);
    }
    if (targets.empty()) return;
    std::stable_sort(targets.begin(), targets.end(), [&](CharacterEnemy* a, CharacterEnemy* b) {
        return engine::Distance(a->transform()->position(), here) <
               engine::Distance(b->transform()->position(), here);
    });
    auto* pool = PoolManager::Instance();
    if (!pool) return;
    engine::GameObject* bolt = pool->CreatePool(kChainEffect, PoolType::None, nullptr);
    if (!bolt) return;
    bolt->SetActive(true);
    PropertyDAP* dap = bolt->GetComponent<PropertyDAP>();
    if (!dap) {
        engine::Log::Error("\"{}\" has no PropertyDAP; no chain lightning", kChainEffect);
        // The bolt was already taken from the pool and switched on, so it has to go back when it
        // cannot be used.
        pool->RecycleObj(bolt);
        return;
    }
    dap->SetLinePoint(damage, this, targets);
}

void CharacterEnemy::Burn(int damage) {
    const engine::Vector3 here = transform()->position();
    // The group is fixed when the burn starts, in list order, and a member's place sets its share:
    // with damage 20 the first takes 20 a tick and the second 16. An enemy that walks up later
    // does not catch fire.
    std::vector<engine::Ref<CharacterEnemy>> group;
    for (CharacterEnemy* e : NodeEnemies())
        if (e == this || engine::Distance(e->transform()->position(), here) < kBurnRange)
            group.emplace_back(e);
    Play(effect_Fire);
    // Holds copies and no pointer to this enemy, because the timers run it after this call has
    // returned.
    auto tick = [group, damage] {
        for (size_t i = 0; i < group.size(); ++i)
            if (CharacterEnemy* e = group[i].Get())  // gone since the burn began: passed over
                e->DoPropertyDamage(
                    static_cast<int>(BurnShare(static_cast<int>(i)) * static_cast<float>(damage)));
    };
    // The first tick comes at once and the timers add two more, after 1 and 2 seconds, so
    // full-share damage of 20 comes to 60 before reduction.
    tick();
    // A one-shot timer cancels every timer of its tag when it fires, so each tick
    // schedules the next.
    const TimerTag tag(this);
    if (auto* timers = TimerManager::Instance()) {
        timers
            ->DoTime(1.0f, ED_Void([tick, tag] {
                         tick();
                         if (auto* t = TimerManager::Instance())
                             t->DoTime(1.0f, ED_Void(tick)).SetId(tag);
                     }))
            .SetId(tag);
    }
    SampleSound2D::PlayEffect("@1144");
}

void CharacterEnemy::Freeze() {
    SampleSound2D::PlayEffect("@1143");
    if (go_Ice) go_Ice->SetActive(true);
    // While this is set the damage methods raise each hit, so a frozen enemy falls sooner.
    b_Ice = true;
    if (an_CharacterAn) an_CharacterAn->SetSpeed(0.0f);
    if (auto* timers = TimerManager::Instance()) {
        // The thaw has a tag of its own so a new freeze restarts only the thaw.
        timers->DoKill(TimerTag(&go_Ice));
        // Held as a Ref and tested when the timer fires, so an enemy gone by then is passed over.
        engine::Ref<CharacterEnemy> self(this);
        timers
            ->DoTime(kFreezeSeconds, ED_Void([self] {
                         if (self) self->IceBomm();
                     }))
            .SetId(TimerTag(&go_Ice));
    }
}

void CharacterEnemy::IceBomm() {
    // Does nothing unless the ice is showing, so a second call neither repeats the sound nor
    // restarts the animator.
    if (!go_Ice || !go_Ice->activeSelf() || !b_Ice) return;
    SampleSound2D::PlayEffect("@1148");
    go_Ice->SetActive(false);
    Play(effect_IceBomm);
    if (an_CharacterAn) an_CharacterAn->SetSpeed(1.0f);
    b_Ice = false;
}

void CharacterEnemy::CharacterDie(engine::Transform* target) {
    if (b_IsDie) return;
    // Has to come first: it frees the ragdoll bodies, and a kinematic body would not react to the
    // force below. ED_OnDie therefore runs before the rest of this method.
    Super::CharacterDie(target);
    if (b_Ice) {
        // The pending thaw is dropped because the ice breaks right now.
        if (TimerManager::HasInstance()) TimerManager::Instance()->DoKill(TimerTag(&go_Ice));
        IceBomm();
        // IceBomm returns early when there is no visible ice and then leaves this set.
        b_Ice = false;
    }
    if (go_Parachute) go_Parachute->SetActive(false);
    if (go_Rope) go_Rope->SetActive(false);
    // A fragment is added for each enemy killed while the count of "rpg" reward weapons is zero.
    if (GoodsManager::GetCount(GoodsType::RewardWeapons, "rpg") == 0)
        GoodsManager::AddGoodsCount(GoodsType::WeaponDebris, "rpg", 1, "null");
    if (skin_Renderer && skin_MaterialBlack) skin_Renderer->SetSharedMaterial(skin_MaterialBlack);
    b_HudVisible = false;
    // A blast passes its centre as target and pushes twice as hard. Other deaths push from
    // tran_ExplosionPoint, or from the enemy's own position when that is not set.
    const float force = target ? 2.0f * f_ExplosionForce : f_ExplosionForce;
    const engine::Vector3 centre = target                ? target->position()
                                   : tran_ExplosionPoint ? tran_ExplosionPoint->position()
                                                         : transform()->position();
    for (const auto& body : lis_Rigidbody)
        if (body)
            body->AddExplosionForce(force, centre, 10.0f, 1.0f, engine::ForceMode::VelocityChange);
}

void CharacterEnemy::Play(const engine::Ref<engine::ParticleSystem>& effect) {
    if (!effect) return;
    // The effect's object may be switched off between uses, so it is switched on before playing.
    effect->gameObject()->SetActive(true);
    effect->Play();
}

void CharacterEnemy::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    // temp_Weapon is not listed, since Start looks it up again from str_WeaponKey.
    v("str_WeaponKey", str_WeaponKey)("skin_Renderer", skin_Renderer)(
        "skin_MaterialNormal", skin_MaterialNormal)("skin_MaterialBlack", skin_MaterialBlack)(
        "go_Parachute", go_Parachute)("go_Rope", go_Rope)("go_rig", go_rig)(
        "tran_BulletStartPos", tran_BulletStartPos)("tran_Target", tran_Target)(
        "tran_ExplosionPoint", tran_ExplosionPoint)("tran_HUD", tran_HUD)(
        "f_ExplosionForce", f_ExplosionForce)("f_AimSpread", f_AimSpread)("b_IsBoss", b_IsBoss)(
        "go_Ice", go_Ice)("effect_IceBomm", effect_IceBomm)("effect_DT", effect_DT)("effect_Fire",
                                                                                    effect_Fire);
}

}  // namespace game
