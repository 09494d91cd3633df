/*
 * Wears a shelter down by bullets and blasts, flashes its outline, shows smoke when little health
 * is left and breaks it at zero. Both kinds of damage end in UpdateHp, which alone decides between
 * smoke and destruction. An exploding shelter calls UpdateHp on the shelters it reaches, so blasts
 * chain by recursion, and b_die, set before the blast, keeps a broken shelter from being hit
 * again.
 */
#include "src/level/prop_shelter.h"

#include <cmath>
#include <set>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "src/archive/game_archives.h"
#include "src/level/character_controller.h"
#include "src/platform/sample_sound_2d.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(PropShelter)

int PropShelter::DamageAtChapter(int chapter) {
    // Chapter 1 gives 100; chapter 2 gives 2^1.33 x 100 = 251.4, cut to 251.
    return static_cast<int>(std::pow(static_cast<double>(chapter), 1.33) * 100.0);
}

void PropShelter::Awake() {
    // A missing outline is taken as the sign that the parts were not gathered yet.
    if (!outline) UpdateModule();
}

void PropShelter::UpdateModule() {
    gameObject()->SetLayer(kLayer);
    engine::Outline* o = GetComponent<engine::Outline>();
    if (!o) {
        // Only a newly added outline gets this colour; one made by hand keeps its own, though its
        // width and enabled state are reset either way.
        o = gameObject()->AddComponent<engine::Outline>();
        o->color = engine::Color(1.0f, 0.0f, 0.0f, 0.3176471f);
    }
    o->width = 0.0f;
    o->SetEnabled(false);
    outline.Reset(o);
}

void PropShelter::Start() {
    i_Damage = DamageAtChapter(GameArchives::ChapterIndex());
    if (outline) outline->SetEnabled(false);
    // An effect already wired is kept; otherwise the smoke prefab is placed at the shelter's own
    // origin. Either one stays hidden until health is low.
    if (!effect && !str_Smoke.empty()) {
        if (auto prefab = engine::Prefab::Load(str_Smoke)) {
            engine::GameObject* smoke = engine::Instantiate(*prefab, transform());
            smoke->transform()->SetLocalPosition({0, 0, 0});
            effect.Reset(smoke);
        }
    }
    if (effect) effect->SetActive(false);
    i_MaxHp = i_Hp;
    // A fifth of the starting health, rounded up: with 10 the smoke starts at 2, which is after
    // eight bullets of damage 1.
    i_TipsHp = static_cast<int>(std::ceil(static_cast<float>(i_Hp) * 0.2f));
}

void PropShelter::DoImpactForce(bool isBoss) {
    if (b_die) return;
    // A bullet that may not hurt the shelter still goes on to UpdateHp, so the outline flashes
    // without any loss of health.
    if (!b_OnlyBossCanHit || isBoss) i_Hp -= i_BulletDamage;
    UpdateHp();
}

void PropShelter::DoExplodeForce() {
    if (b_die) return;
    i_Hp -= i_ExplodeDamage;
    UpdateHp();
}

engine::Routine PropShelter::Flash() {
    if (!outline) co_return;
    outline->width = kFlashWidth;
    outline->SetEnabled(true);
    co_await engine::WaitSeconds{kFlashSeconds};
    // Checked again because the outline may have gone during the wait.
    if (outline) outline->SetEnabled(false);
}

void PropShelter::UpdateHp() {
    if (b_die) return;
    if (gameObject()->activeInHierarchy()) Routines().Start(Flash());
    if (i_Hp <= 0) {
        // Must be set before Explode. If A's blast breaks B, B's own blast finds A already marked
        // and skips it; without that the two would keep setting each other off.
        b_die = true;
        if (!str_SoundName.empty()) SampleSound2D::Play3DEffect(transform(), str_SoundName, 15.0f);
        if (!str_EffectName.empty()) {
            if (auto* pool = PoolManager::Instance()) {
                if (engine::GameObject* fx =
                        pool->CreatePool(str_EffectName, PoolType::Effect, nullptr)) {
                    fx->transform()->SetPosition(transform()->position());
                    pool->TimingRecycleObj(4.0f, fx);
                }
            }
        }
        if (b_HaveDamage) Explode();
        DoDestroy();
    } else if (i_Hp <= i_TipsHp && effect) {
        effect->SetActive(true);
    }
}

void PropShelter::Explode() {
    const engine::Vector3 centre = transform()->position();
    // The blast reaches up from the shelter as far as casts go.
    const auto hits = engine::Physics::SphereCastAll(
        centre, kBlastRadius, transform()->up(), engine::Physics::kMaxCastDistance,
        engine::Layers::kAllLayers, engine::QueryTriggerInteraction::Collide);
    // Held by reference: a chained blast may change the world while this one walks its list.
    std::vector<engine::Ref<engine::Collider>> met;
    for (const auto& hit : hits)
        met.emplace_back(hit.collider);
    std::set<const void*> done;  // a character or body with many colliders is hit once
    for (const auto& ref : met) {
        engine::Collider* c = ref.Get();
        if (!c) continue;
        engine::GameObject* go = c->gameObject();
        if (go->layer() == kCharacterLayer) {
            auto* character = go->GetComponent<CharacterController>();
            // The insert comes last in the test, so a character enters the set only when it is
            // really hurt.
            if (character && character->b_Start && done.insert(character).second)
                character->DoExplodeForce(i_Damage, i_PropertyDamage, transform());
            // Characters take damage only and never reach the push below.
            continue;
        }
        if (go->layer() == kLayer) {
            auto* other = go->GetComponent<PropShelter>();
            if (other && other != this && !other->b_die && done.insert(other).second) {
                // The same loss as in DoExplodeForce: a shelter with 10 health and a blast damage
                // of 2 breaks at the fifth blast. UpdateHp may run that shelter's whole explosion
                // before this loop goes on.
                other->i_Hp -= other->i_ExplodeDamage;
                other->UpdateHp();
            }
            // A shelter is never pushed, even when it was skipped above; an object on this layer
            // without the component can still be pushed as a loose body.
            if (other) continue;
        }
        // Several colliders can share one body, and the set lets it be pushed once. VelocityChange
        // ignores mass, so light and heavy bodies at the same distance gain the same speed.
        if (engine::Rigidbody* body = c->attachedRigidbody())
            if (done.insert(body).second)
                body->AddExplosionForce(f_Force, centre, f_Radius, 0.0f,
                                        engine::ForceMode::VelocityChange);
    }
}

void PropShelter::DoDestroy() {
    // The object is switched off, not deleted, so references to it stay valid.
    gameObject()->SetActive(false);
}

void PropShelter::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("i_Hp", i_Hp)("i_BulletDamage", i_BulletDamage)("i_ExplodeDamage", i_ExplodeDamage)(
        "str_EffectName", str_EffectName)("str_SoundName", str_SoundName)(
        "b_OnlyBossCanHit", b_OnlyBossCanHit)("b_HaveDamage", b_HaveDamage)("i_Damage", i_Damage)(
        "i_PropertyDamage", i_PropertyDamage)("f_Force", f_Force)("f_Radius", f_Radius)(
        "str_Smoke", str_Smoke)("effect", effect)("outline", outline)("i_MaxHp", i_MaxHp)(
        "i_TipsHp", i_TipsHp)("b_die", b_die);
}

}  // namespace game
