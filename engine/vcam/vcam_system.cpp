/*
 * Keeps references to the cameras and brains that were added, picks the live camera on request and
 * steps the enabled brains after the late update. Drop clears out dead references when something
 * is added or removed, so the readers still have to skip those that died since. The number
 * AddCamera hands out settles ties of priority in LiveCamera.
 */
#include "engine/vcam/vcam_system.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/vcam/camera_brain.h"
#include "engine/vcam/virtual_camera.h"

namespace engine {

RAILSHOT_REGISTER_SYSTEM(VcamSystem, 600);

namespace {
template <class T>
void Drop(std::vector<Ref<T>>& list, T* item) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Ref<T>& r) { return !r.Get() || r.Raw() == item; }),
               list.end());
}
}  // namespace

VcamSystem* VcamSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<VcamSystem>() : nullptr;
}

uint64_t VcamSystem::AddCamera(VirtualCamera* cam) {
    // Dropping first leaves one entry for a camera that is added twice; it still gets a new,
    // higher number.
    Drop(cameras_, cam);
    cameras_.emplace_back(cam);
    return nextActivation_++;
}

void VcamSystem::RemoveCamera(VirtualCamera* cam) {
    Drop(cameras_, cam);
}

void VcamSystem::AddBrain(CameraBrain* brain) {
    Drop(brains_, brain);
    brains_.emplace_back(brain);
}

void VcamSystem::RemoveBrain(CameraBrain* brain) {
    Drop(brains_, brain);
}

VirtualCamera* VcamSystem::LiveCamera() const {
    VirtualCamera* best = nullptr;
    for (const auto& r : cameras_) {
        VirtualCamera* c = r.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // Given priority 10 with activation 3, priority 10 with activation 5 and priority 5 with
        // activation 9, the second is live.
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activation() > best->activation()))
            best = c;
    }
    return best;
}

std::vector<VirtualCamera*> VcamSystem::cameras() const {
    std::vector<VirtualCamera*> out;
    for (const auto& r : cameras_)
        if (VirtualCamera* c = r.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void VcamSystem::OnAfterLateUpdate() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    stepping_ = brains_;  // a brain's update may switch objects; the copy keeps its storage
    // The check runs just before a brain's own step, so one that an earlier step disabled is
    // skipped in the same frame.
    for (const auto& r : stepping_)
        if (CameraBrain* b = r.Get(); b && b->isActiveAndEnabled())
            b->Step(b->ignoreTimeScale ? unscaled : scaled);
    stepping_.clear();
}

}  // namespace engine
