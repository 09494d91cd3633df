/*
 * Counts down f_Wait and, each time it runs out, builds a HitData and passes it to HitEffects.
 */
#include "src/shooting/hit_effect_demo.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(HitEffectDemo)

void HitEffectDemo::Update() {
    f_Wait -= engine::Time::deltaTime();
    if (f_Wait > 0) return;
    // The floor keeps a zero or negative interval from firing every frame: at most about 20 hits a
    // second.
    f_Wait = std::max(f_Interval, 0.05f);
    HitData hit;
    hit.point = transform()->position();
    if (const engine::Camera* cam = engine::Camera::main())
        hit.normal = cam->transform()->position() - hit.point;
    hit.damage = f_Damage;
    hit.surface = en_Surface;
    if (HitEffects* fx = HitEffects::Instance()) fx->Show(hit);
}

void HitEffectDemo::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    // The enum travels through an int and is copied back, so a visitor that writes fields can
    // change it.
    int surface = static_cast<int>(en_Surface);
    v("en_Surface", surface)("f_Interval", f_Interval)("f_Damage", f_Damage)("f_Wait", f_Wait);
    en_Surface = static_cast<HitSurface>(surface);
}

}  // namespace game
