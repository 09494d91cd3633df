/*
 * Plays a chain of hits by moving one pooled object from enemy to enemy. SetLinePoint stores the
 * targets and the base damage, then starts DoMove, which handles one target and calls itself again
 * when that hop's tween completes. i_times links the calls: it is both the list position and the
 * damage step. When the list runs out, the object is handed to the pool after a delay.
 */
#include "src/level/property_dap.h"

#include <algorithm>

#include "engine/render/trail_renderer.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_manager.h"
#include "src/level/character_enemy.h"
#include "src/platform/sample_sound_2d.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(PropertyDAP)

int PropertyDAP::HopDamage(int damage, int index) {
    // The clamp keeps index 6 and up from turning negative. With damage 100, index 1 gives 80 and
    // index 5 gives 0; the cast drops fractions, so 7 at index 1 gives 5.
    const float share = std::max(0.0f, 1.0f - 0.2f * static_cast<float>(index));
    return static_cast<int>(share * static_cast<float>(damage));
}

void PropertyDAP::SetLinePoint(int damage, CharacterEnemy* enemy,
                               const std::vector<CharacterEnemy*>& characters) {
    if (!str_SoundName.empty()) SampleSound2D::PlayEffect(str_SoundName);
    lis_characters.clear();
    for (CharacterEnemy* c : characters)
        lis_characters.emplace_back(c);
    i_times = 0;
    i_damage = damage;
    if (enemy) {
        transform()->SetPosition(enemy->HudPosition());
        HitEffect(enemy->HudPosition());
    }
    // The ribbon starts at the first enemy, not where the pool left the bolt.
    if (auto* trail = GetComponent<engine::TrailRenderer>()) trail->Clear();
    DoMove();
}

// A target passed over still uses up an index, so the enemy after a gap takes the damage of its
// place in the list.
void PropertyDAP::DoMove() {
    // Targets gone since the chain started are passed over.
    while (i_times < static_cast<int>(lis_characters.size()) &&
           !lis_characters[static_cast<size_t>(i_times)])
        ++i_times;
    if (i_times >= static_cast<int>(lis_characters.size())) {
        if (auto* pool = PoolManager::Instance())
            pool->TimingRecycleObj(kLingerSeconds, gameObject());
        return;
    }
    CharacterEnemy* target = lis_characters[static_cast<size_t>(i_times)].Get();
    const engine::Vector3 at = target->HudPosition();
    HitEffect(at);
    const int damage = HopDamage(i_damage, i_times);
    ++i_times;
    engine::Ref<PropertyDAP> self(this);
    engine::tweens::Move(transform(), at, kHopSeconds)
        .SetEase(engine::Ease::Linear)
        .SetId(this)
        .OnComplete([self] {
            if (self) self->DoMove();
        });
    // Damage lands as the hop starts, not on arrival. The tween and i_times are already set, so
    // whatever the damage triggers finds the next hop counted.
    target->DoPropertyDamage(damage);
}

void PropertyDAP::HitEffect(const engine::Vector3& at) {
    auto* pool = PoolManager::Instance();
    if (!pool) return;
    if (engine::GameObject* fx = pool->CreatePool(kHitEffect, PoolType::Effect, nullptr)) {
        fx->transform()->SetPosition(at);
        pool->TimingRecycleObj(5.0f, fx);
    }
}

void PropertyDAP::OnDisable() {
    // DoMove tags its tween with this same id; without the kill, a disabled bolt could keep
    // hopping.
    if (auto* tweens = engine::TweenManager::Current()) tweens->Kill(engine::TweenId(this), false);
}

void PropertyDAP::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("str_SoundName", str_SoundName)("lis_characters", lis_characters)("i_times", i_times)(
        "i_damage", i_damage);
}

}  // namespace game
