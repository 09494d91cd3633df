/*
 * Computes signed angles, rotated points, camera view rectangles, circle outlines and screen-to-UI
 * positions. The functions keep no state and build on one another: GetAngleMin takes its sign from
 * GetVerticalDir, the camera overloads of GetScreenCorners end in the one that works from raw
 * axes, and GetScreenPos hands its projected point to PositionConvert. A null camera or object
 * yields a default result or the unchanged input.
 */
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "src/shooting/sk_tools.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

// The angle is taken at b; the cross product only decides its sign. With a - b = (1, 0, 0), c - b
// = (0, 0, -1) gives a cross y of 1 and a negated angle, while (0, 0, 1) gives -1 and leaves it as
// it is.
float SKTools::GetAngle(const Vector3& a, const Vector3& b, const Vector3& c) {
    const Vector3 u = a - b, v = c - b;
    const float angle = engine::Angle(u, v);
    const Vector3 w = glm::cross(u, v);
    return w.x > 0.0f || w.y > 0.0f ? -angle : angle;
}

float SKTools::GetAngleMin(const Vector3& a, const Vector3& b, const Vector3& c) {
    const float angle = engine::Angle(b - a, b - c);
    // The side is measured against b - a turned clockwise: for a = (0, 0, 0) and b = (1, 0, 0)
    // that is (0, -1, 0), so c = (1, 1, 0) gives side 1 and c = (1, -1, 0) gives -1, which negates
    // the angle.
    const float side = glm::dot(GetVerticalDir(b, a), b - c);
    if (side < 0.0f) return -angle;
    if (side == 0.0f) return 180.0f;
    return angle;
}

float SKTools::GetAngleMax(const Vector3& a, const Vector3& b, const Vector3& c) {
    const Vector3 u = b - a, v = c - b;
    const float angle = engine::Angle(u, v);
    const float y = glm::cross(u, v).y;
    if (y < 0.0f) return -angle;
    if (y == 0.0f) return glm::dot(u, v) < 0.0f ? 0.0f : 180.0f;
    return angle;
}

// The result stands at right angles to a - b only when both points share the same z, because z is
// carried over unturned.
Vector3 SKTools::GetVerticalDir(const Vector3& a, const Vector3& b) {
    // A quarter turn clockwise about z, written out so that right angles stay exact.
    const Vector3 d = engine::Normalized(a - b);
    return {d.y, -d.x, d.z};
}

Vector3 SKTools::V3RotateAround(const Vector3& source, float angle, const Vector3& axis) {
    return engine::AngleAxis(angle, axis) * source;
}

Vector3 SKTools::V3RotateRound(const Vector3& position, const Vector3& center, const Vector3& axis,
                               float angle) {
    return engine::AngleAxis(angle, axis) * (position - center) + center;
}

std::array<Vector3, 4> SKTools::GetScreenCorners(const Vector3& p, const Vector3& r,
                                                 const Vector3& u, const Vector3& f,
                                                 float fieldOfView, float aspect, float distance,
                                                 float scale, float top, float down, float left,
                                                 float right) {
    // Half the view's height at that distance: a fieldOfView of 90 and distance 10 at scale 1 give
    // h = 10, and aspect 2 then gives w = 20.
    const float h = distance * scale * std::tan(fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
    const float w = h * aspect;
    Vector3 c0 = p - r * w + u * h + f * distance;  // top left
    Vector3 c1 = p + r * w + u * h + f * distance;  // top right
    Vector3 c2 = p - r * w - u * h + f * distance;  // bottom left
    Vector3 c3 = p + r * w - u * h + f * distance;  // bottom right
    // Each line reads the corners as the lines before left them.
    c0.y = engine::Lerp(c0, c2, top).y;
    // down is measured from the top edge already moved: with y running from 10 to -10, top 0.25
    // gives 5, and down 0.5 then gives -2.5, not 0. right depends on left likewise.
    c2.y = engine::Lerp(c0, c2, down).y;
    c1.y = engine::Lerp(c1, c3, top).y;
    c3.y = engine::Lerp(c1, c3, down).y;
    c0.x = engine::Lerp(c0, c1, left).x;
    c1.x = engine::Lerp(c0, c1, right).x;
    c2.x = engine::Lerp(c2, c3, left).x;
    c3.x = engine::Lerp(c2, c3, right).x;
    return {c0, c1, c2, c3};
}

std::array<Vector3, 4> SKTools::GetScreenCorners(const engine::Camera* camera, float distance,
                                                 float scale, float top, float down, float left,
                                                 float right) {
    if (!camera || camera->IsDestroyed()) {
        engine::Log::Error("SKTools.GetScreenCorners: no camera");
        return {};
    }
    const engine::Transform* t = camera->transform();
    return GetScreenCorners(t->position(), t->right(), t->up(), t->forward(), camera->fieldOfView,
                            camera->aspect(), distance, scale, top, down, left, right);
}

Vector3 SKTools::GetScreenCorners(const engine::Camera* camera, float distance, float horizontal,
                                  float vertical) {
    // These limits leave the view uncropped, so horizontal runs from 0 at the left to 1 at the
    // right, and vertical from top to bottom.
    const auto c = GetScreenCorners(camera, distance, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    return engine::Lerp(engine::Lerp(c[0], c[1], horizontal), engine::Lerp(c[2], c[3], horizontal),
                        vertical);
}

std::vector<Vector2> SKTools::GetDrawCircleCollider(float radius, int pointCount) {
    std::vector<Vector2> points;
    if (pointCount < 1) return points;
    points.reserve(static_cast<size_t>(pointCount) + 3);
    // The last three points repeat the first three; the modulo gives them the same theta, so they
    // match exactly. A pointCount of 4 yields seven points.
    for (int i = 0; i < pointCount + 3; ++i) {
        const float theta = static_cast<float>(i % pointCount) * 360.0f /
                            static_cast<float>(pointCount) * engine::Mathf::Deg2Rad;
        points.emplace_back(std::sin(theta) * radius, std::cos(theta) * radius);
    }
    return points;
}

Vector2 SKTools::PositionConvert(const engine::Transform* tran, Vector2 pos,
                                 const engine::Canvas* /*theCanvas*/) {
    // Canvases draw in screen space, so the point needs no camera of its own.
    if (!tran || !tran->parent()) return pos;
    return engine::RectTransformUtil::ScreenToLocal(tran->parent(), pos);
}

Vector2 SKTools::GetScreenPos(const engine::GameObject* worldObj, const engine::GameObject* uiObj,
                              const engine::Canvas* theCanvas) {
    const engine::Camera* camera = engine::Camera::main();
    if (!worldObj || !uiObj || !camera) return {0.0f, 0.0f};
    const Vector3 screen = camera->WorldToScreenPoint(worldObj->transform()->position());
    return PositionConvert(uiObj->transform(), {screen.x, screen.y}, theCanvas);
}

}  // namespace game
