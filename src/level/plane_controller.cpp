/*
 * Gives an aircraft health by chapter, wears it down with hits and plays its crash. Hits count
 * only between ReadyComplete and death, and the one that empties the health leads to PlaneDie,
 * which tells the listener once.
 */
#include "src/level/plane_controller.h"

#include <cmath>

#include "engine/core/random.h"
#include "src/archive/game_archives.h"
#include "src/platform/sample_sound_2d.h"
#include "src/shooting/sk_tools.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(PlaneController)

int PlaneController::HealthAtChapter(int chapter) {
    // Chapter 1 gives 150; chapter 2 gives 2^1.32 x 150 = 374.5, cut to 374.
    return static_cast<int>(std::pow(static_cast<double>(chapter), 1.32) * 150.0);
}

void PlaneController::Awake() {
    gameObject()->SetLayer(kLayer);
    f_Hp = f_MaxHp = HealthAtChapter(GameArchives::ChapterIndex());
    if (!an_Plane) an_Plane.Reset(GetComponent<engine::Animator>());
}

void PlaneController::DoImpactForce(int damage, int, int damageType) {
    if (!b_Start || b_IsDie) return;
    f_Hp -= damage;
    // Both callbacks run before the death check, so the final hit is reported as well, ahead of
    // ED_OnDie.
    ED_OnDamage(damage, damageType);
    ED_OnHit();
    if (f_Hp <= 0)
        PlaneDie();
    else
        SKTools::TapticImpact(SKTools::TapticImpactType::Medium);
}

void PlaneController::PlaneDie() {
    if (b_IsDie) return;
    PoolManager::SpawnEffectAt(str_EffectName, transform()->position(), 5.0f);
    if (!str_SoundName.empty()) SampleSound2D::Play3DEffect(transform(), str_SoundName, 85.0f);
    b_IsDie = true;
    if (go_effect) go_effect->SetActive(true);
    if (an_Plane) {
        an_Plane->SetFloat("f_die_type", static_cast<float>(engine::Random::Range(0, 3)));
        an_Plane->SetTrigger("t_die");
    }
    // Moved out and cleared before the call, so a listener set from inside the handler is not
    // wiped afterwards.
    ED_Void died = std::move(ED_OnDie);
    ED_OnDie = nullptr;
    died();
}

void PlaneController::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("f_Hp", f_Hp)("f_MaxHp", f_MaxHp)("b_Start", b_Start)("b_IsDie", b_IsDie)(
        "go_effect", go_effect)("str_EffectName", str_EffectName)("str_SoundName", str_SoundName)(
        "an_Plane", an_Plane);
}

}  // namespace game
