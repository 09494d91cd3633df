/*
 * Moves objects by writing an offset from a position saved in Start, so errors do not add up over
 * time. ShakeObj waits for ShakeCamera and jumps at random in world space; Floating runs in every
 * Update and follows a cosine in local space.
 */
#include "src/shooting/shake_obj.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(ShakeObj)
RAILSHOT_REGISTER_COMPONENT(Floating)

void ShakeObj::Start() {
    v_StartPos = transform()->position();
}

void ShakeObj::ShakeCamera(float timer, float rangex, float rangey, float rangez) {
    shakeRange = {rangex, rangey, rangez};
    shakeTime = timer;
    isshakeCamera = true;
}

void ShakeObj::Update() {
    if (!isshakeCamera || shakeTime <= 0) return;
    shakeTime -= engine::Time::deltaTime();
    if (shakeTime <= 0) {
        transform()->SetPosition(v_StartPos);
        shakeTime = 0.3f;
        isshakeCamera = false;
        frameTime = 0.03f;
        return;
    }
    frameTime += engine::Time::deltaTime();
    // At 50 fps the gap is 0.02 s. The initial 0.03 is already above it, so a new shake moves on
    // its first Update.
    if (frameTime > 1.0f / fps) {
        frameTime = 0;
        const engine::Vector3 r = glm::abs(shakeRange);
        transform()->SetPosition(v_StartPos + engine::Vector3(engine::Random::Range(-r.x, r.x),
                                                              engine::Random::Range(-r.y, r.y),
                                                              engine::Random::Range(-r.z, r.z)));
    }
}

void ShakeObj::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("shakeTime", shakeTime)("fps", fps)("shakeRange", shakeRange)("frameTime", frameTime)(
        "isshakeCamera", isshakeCamera);
}

void Floating::Start() {
    oldPos = transform()->localPosition();
}

void Floating::Update() {
    // At 0.03 a frame, a full cycle takes about 209 frames. From phase 0 the motion begins near
    // the top, as the cosine starts at 1.
    radian += perRadian;
    transform()->SetLocalPosition(oldPos + engine::Vector3(0, std::cos(radian) * radius, 0));
}

void Floating::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("radian", radian)("perRadian", perRadian)("radius", radius);
}

}  // namespace game
