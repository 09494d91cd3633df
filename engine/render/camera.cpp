/*
 * Turns a camera's settings and its object's pose into view and projection matrices, and converts
 * points and rays between world, viewport (0..1) and screen pixels. World to screen goes through
 * the viewport, and the way back undoes the same steps. In these points z is the distance along
 * the camera's forward axis. Enabled cameras are held by the render system, whose list main and
 * allCameras read.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/render/render_system.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(Camera);

namespace {
// The camera's pose without scale: a scaled camera object must not skew the view.
Matrix4 PoseMatrix(const Transform& t) {
    return glm::translate(Matrix4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}
}  // namespace

// A camera flagged mainCamera wins at once. Failing that, one that draws to the screen beats one
// with a target texture, and among equals the lower depth wins, with ties left to the earlier in
// the list. A texture camera at depth -5 thus loses to a screen camera at depth 0.
Camera* Camera::main() {
    auto* rs = RenderSystem::Current();
    if (!rs) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : rs->cameras()) {
        if (c->mainCamera) return c;
        const bool screen = !c->targetTexture, bestScreen = best && !best->targetTexture;
        if (!best || (screen && !bestScreen) || (screen == bestScreen && c->depth < best->depth))
            best = c;
    }
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    auto* rs = RenderSystem::Current();
    if (!rs) return {};
    std::vector<Camera*> out = rs->cameras();
    // Sorts a copy; stable, so cameras of equal depth keep the render system's order.
    std::stable_sort(out.begin(), out.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Vector2 Camera::ScreenSize() {
    const Vector2 s = Input::screenSize();
    return {std::max(s.x, 1.0f), std::max(s.y, 1.0f)};
}

Vector2 Camera::TargetSize() const {
    if (targetTexture)
        return {static_cast<float>(targetTexture->width()),
                static_cast<float>(targetTexture->height())};
    return ScreenSize();
}

Rect Camera::pixelRect() const {
    const Vector2 s = TargetSize();
    // The viewport is clipped to the screen, as drawing clips it.
    const Rect n = rect.Intersect(Rect(0, 0, 1, 1));
    // A rect of (0.5, 0, 1, 1) is clipped to (0.5, 0, 0.5, 1), which on an 800x600 target gives
    // (400, 0, 400, 600).
    return {n.x * s.x, n.y * s.y, n.width * s.x, n.height * s.y};
}

int Camera::pixelWidth() const {
    return static_cast<int>(pixelRect().width + 0.5f);
}
int Camera::pixelHeight() const {
    return static_cast<int>(pixelRect().height + 0.5f);
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4 Camera::cameraToWorldMatrix() const {
    return PoseMatrix(*transform());
}
Matrix4 Camera::worldToCameraMatrix() const {
    return glm::inverse(PoseMatrix(*transform()));
}

Matrix4 Camera::projectionMatrix() const {
    // Near must stay above zero and far beyond near, or the projection would divide by zero.
    // orthographicSize is half the view's height: 5 at an aspect of 2 spans 20 by 10 units.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    const float fov = Mathf::Clamp(fieldOfView, 0.01f, 179.0f);
    return glm::perspectiveLH_NO(fov * Mathf::Deg2Rad, aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * view;
    // A point in the camera's plane has no projection; keep it finite.
    const float w = std::abs(clip.w) < 1e-7f ? (clip.w < 0.0f ? -1e-7f : 1e-7f) : clip.w;
    // x and y go from -1..1 to 0..1; z comes from view space, so it is negative behind the camera.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const Rect r = pixelRect();
    return {r.width > 0.0f ? (s.x - r.x) / r.width : 0.0f,
            r.height > 0.0f ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const float sx = v.x * 2.0f - 1.0f, sy = v.y * 2.0f - 1.0f;
    Vector3 local;
    if (orthographic) {
        local = {sx * orthographicSize * aspect(), sy * orthographicSize, v.z};
    } else {
        // Half the view's height at distance 1. With a field of view of 90 and an aspect of 1, t
        // is 1, and the viewport point (1, 0.5, 10) becomes (10, 0, 10) in camera space.
        const float t = std::tan(Mathf::Clamp(fieldOfView, 0.01f, 179.0f) * 0.5f * Mathf::Deg2Rad);
        local = {sx * t * aspect() * v.z, sy * t * v.z, v.z};
    }
    return Vector3(cameraToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const Vector2& v) const {
    const Vector3 onNear = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    if (orthographic) return Ray(onNear, transform()->forward());
    // A second point one unit deeper gives the direction, since perspective rays spread out;
    // orthographic ones all run along forward.
    const Vector3 far = ViewportToWorldPoint({v.x, v.y, nearClipPlane + 1.0f});
    return Ray(onNear, far - onNear);
}

Ray Camera::ScreenPointToRay(const Vector2& s) const {
    const Vector3 v = ScreenToViewportPoint({s.x, s.y, 0.0f});
    return ViewportPointToRay({v.x, v.y});
}

void Camera::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("fieldOfView", fieldOfView)("nearClipPlane", nearClipPlane)("farClipPlane", farClipPlane)(
        "orthographic", orthographic)("orthographicSize", orthographicSize)("depth", depth)(
        "cullingMask", cullingMask)("rect", rect)("clearFlags", clearFlags)(
        "backgroundColor", backgroundColor)("skyTop", skyTop)("skyHorizon", skyHorizon)(
        "skyBottom", skyBottom)("mainCamera", mainCamera)("targetTexture", targetTexture);
}

// Only registered cameras can be found by main and allCameras; without a render system nothing is
// done.
void Camera::OnEnable() {
    if (auto* rs = RenderSystem::Current()) rs->AddCamera(this);
}

void Camera::OnDisable() {
    if (auto* rs = RenderSystem::Current()) rs->RemoveCamera(this);
}

}  // namespace engine
