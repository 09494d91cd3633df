/*
 * Moves an object along a DollyPath: Step advances the position by speed and time, and Place puts
 * the object there. Without a path both leave everything as it was.
 */
#include "engine/vcam/dolly_cart.h"

#include "engine/vcam/dolly_cart_system.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(DollyCart);

void DollyCart::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("path", path)("positionUnits", positionUnits)("speed", speed)("position", position)(
        "turnAlongPath", turnAlongPath);
}

void DollyCart::OnEnable() {
    if (auto* s = DollyCartSystem::Current()) s->Add(this);
}

void DollyCart::OnDisable() {
    if (auto* s = DollyCartSystem::Current()) s->Remove(this);
}

void DollyCart::Step(float seconds) {
    DollyPath* p = path.Get();
    if (!p) return;
    // On a path of length 10, position 9.5 at speed 4 for 0.25 s reaches 10.5, which becomes 10
    // when open and 0.5 when looped.
    position = p->Standardize(position + speed * seconds, positionUnits);
    Place();
}

void DollyCart::Place() {
    DollyPath* p = path.Get();
    if (!p) return;
    position = p->Standardize(position, positionUnits);
    Transform* t = transform();
    const Vector3 at = p->EvaluatePosition(position, positionUnits);
    if (turnAlongPath) {
        const Quaternion q = p->EvaluateOrientation(position, positionUnits);
        if (at != t->position() || q != t->rotation()) t->SetPositionAndRotation(at, q);
    } else if (at != t->position()) {
        t->SetPosition(at);
    }
}

}  // namespace engine
