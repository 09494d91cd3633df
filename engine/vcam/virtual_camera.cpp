/*
 * Registers the camera with the camera system while it is enabled; when no system exists, nothing
 * is registered and activation_ keeps its old value.
 */
#include "engine/vcam/virtual_camera.h"

#include "engine/vcam/vcam_system.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(VirtualCamera);

void VirtualCamera::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("priority", priority)("fieldOfView", fieldOfView);
}

void VirtualCamera::OnEnable() {
    if (auto* s = VcamSystem::Current()) activation_ = s->AddCamera(this);
}

void VirtualCamera::OnDisable() {
    if (auto* s = VcamSystem::Current()) s->RemoveCamera(this);
}

}  // namespace engine
