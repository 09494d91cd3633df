/*
 * Drives the real camera from the live virtual one. Step asks the camera system which camera is
 * live, starts a blend when that has changed, mixes the two poses and passes the result to Write,
 * which stores it and applies it to the object. A blendDuration_ above zero is what marks a
 * running blend, so ending one means setting it to zero.
 */
#include "engine/vcam/camera_brain.h"

#include "engine/vcam/vcam_system.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(CameraBrain);

namespace {
struct FovField : FieldVisitor {
    void Visit(const char* name, void* field, const FieldOps& ops) override {
        // Comparing the ops address proves the field is a float before the cast; the first match
        // is kept.
        if (!ptr && &ops == &OpsOf<float>() && std::string_view(name) == "fieldOfView")
            ptr = static_cast<float*>(field);
    }
    float* ptr = nullptr;
};
}  // namespace

void CameraBrain::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("defaultBlend", defaultBlend)("customBlends", customBlends)("ignoreTimeScale",
                                                                  ignoreTimeScale);
}

void CameraBrain::OnEnable() {
    if (auto* s = VcamSystem::Current()) s->AddBrain(this);
}

void CameraBrain::OnDisable() {
    if (auto* s = VcamSystem::Current()) s->RemoveBrain(this);
}

float CameraBrain::blendProgress() const {
    return blendDuration_ > 0.0f ? Mathf::Clamp01(blendElapsed_ / blendDuration_) : 1.0f;
}

BlendDefinition CameraBrain::BlendFor(const VirtualCamera* from, const VirtualCamera* to) const {
    const std::string fromName = from ? from->gameObject()->name() : std::string();
    const std::string toName = to ? to->gameObject()->name() : std::string();
    // The exact pair first, then any camera into `to`, then `from` into any.
    for (const auto& c : customBlends)
        if (c.from == fromName && c.to == toName) return c.blend;
    // With entries A to "*" and "*" to B, a move from A to B takes the second, because this loop
    // runs first.
    for (const auto& c : customBlends)
        if (c.from == "*" && c.to == toName) return c.blend;
    for (const auto& c : customBlends)
        if (c.from == fromName && c.to == "*") return c.blend;
    return defaultBlend;
}

CameraPose CameraBrain::PoseOf(const VirtualCamera& cam) {
    const Transform* t = cam.transform();
    return CameraPose{t->position(), t->rotation(), cam.fieldOfView};
}

void CameraBrain::Step(float seconds) {
    auto* system = VcamSystem::Current();
    VirtualCamera* cam = system ? system->LiveCamera() : nullptr;
    if (!cam) {
        // Nothing live: the camera holds its last pose.
        live_.Reset();
        // hasOutput_ stays set, so the next live camera can blend in from the held output_ rather
        // than cut.
        blendDuration_ = 0.0f;
        return;
    }
    if (cam != live_.Get()) {
        VirtualCamera* old = live_.Get();
        const BlendDefinition def = BlendFor(old, cam);
        if (!hasOutput_ || def.style == BlendStyle::Cut || def.time <= 0.0f) {
            blendDuration_ = 0.0f;
        } else {
            // Must be tested before blendDuration_ is overwritten below, as it still tells whether
            // the previous blend was running.
            if (blendDuration_ > 0.0f || !old) {
                // Interrupting a blend (or starting from no camera): from where the view is now.
                from_.Reset();
                fromPose_ = output_;
            } else {
                from_.Reset(old);
                fromPose_ = PoseOf(*old);
            }
            blendElapsed_ = 0.0f;
            blendDuration_ = def.time;
            blendStyle_ = def.style;
        }
        live_.Reset(cam);
    }
    CameraPose pose = PoseOf(*cam);
    if (blendDuration_ > 0.0f) {
        blendElapsed_ += seconds;
        // The old camera may keep moving, so its pose is read again each step; once it is gone,
        // the last pose read stays in use.
        if (VirtualCamera* f = from_.Get()) fromPose_ = PoseOf(*f);
        // Time is added first, so the first step already moves: 0.5 s into a 2 s EaseInOut blend
        // gives t = 0.25 and a fraction of about 0.156.
        const float t = EaseBlend(blendStyle_, blendElapsed_ / blendDuration_);
        pose.position = fromPose_.position + (pose.position - fromPose_.position) * t;
        pose.rotation = Slerp(fromPose_.rotation, pose.rotation, t);
        pose.fieldOfView = fromPose_.fieldOfView + (pose.fieldOfView - fromPose_.fieldOfView) * t;
        // EaseBlend clamps its input, so the pose has already arrived at the new camera when the
        // blend is closed.
        if (blendElapsed_ >= blendDuration_) {
            blendDuration_ = 0.0f;
            from_.Reset();
        }
    }
    Write(pose);
}

void CameraBrain::Write(const CameraPose& pose) {
    output_ = pose;
    hasOutput_ = true;
    Transform* t = transform();
    if (pose.position != t->position() || pose.rotation != t->rotation())
        t->SetPositionAndRotation(pose.position, pose.rotation);
    for (const auto& c : gameObject()->components()) {
        // A virtual camera here would only feed the lens back into itself.
        if (c.get() == this || c->IsDestroyed() || c.get() == t ||
            dynamic_cast<VirtualCamera*>(c.get()))
            continue;
        FovField f;
        // Uses the component's field listing as a lookup, so the lens can be set without knowing
        // the component's type.
        c->Visit(f);
        if (f.ptr) *f.ptr = pose.fieldOfView;
    }
}

}  // namespace engine
