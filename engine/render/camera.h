#pragma once
// A camera draws the layers in its culling mask into its viewport rectangle. Cameras
// draw in increasing depth order, then the UI on top. The projection helpers work
// headless (no drawing needed): they use the screen size the engine reports.
//
// Spaces: screen points are pixels with the origin at the bottom-left of the
// screen; viewport points are 0..1 across the camera's own rectangle; in both,
// z is the distance in world units in front of the camera.
//
// A camera with a targetTexture draws into it instead (before the cameras of the
// screen), with its own culling mask, depth order and clear settings; its rect is
// then a fraction of the texture and its screen points are texture pixels. A solid
// colour clear keeps the background colour's alpha there (transparent previews).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ray.h"
#include "engine/render/rect.h"
#include "engine/render/render_texture.h"

namespace engine {

enum class CameraClearFlags {
    Skybox = 1,      // the sky gradient (skyTop / skyHorizon / skyBottom)
    SolidColor = 2,  // backgroundColor
    Depth = 3,       // keeps the colour of cameras drawn before, clears depth
    Nothing = 4,
};

class Camera : public Behaviour {
    RAILSHOT_COMPONENT(Camera, Behaviour)
  public:
    float fieldOfView = 60.0f;   // vertical, degrees
    float nearClipPlane = 0.3f;  // units
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;       // half the view height in units
    float depth = 0.0f;                  // draw order, lower first
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n: draws objects on layer n
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};   // viewport, normalised to the screen
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    Color skyTop{0.25f, 0.47f, 0.8f, 1.0f};
    Color skyHorizon{0.72f, 0.82f, 0.92f, 1.0f};
    Color skyBottom{0.35f, 0.33f, 0.3f, 1.0f};
    // Marks the main camera (the one aim and HUD code project with).
    bool mainCamera = false;
    // Draws into this texture instead of the screen; none: the screen.
    std::shared_ptr<RenderTexture> targetTexture;

    // The enabled main camera; else the enabled screen camera with the lowest depth
    // (a camera drawing into a texture only when there is no other); else none.
    static Camera* main();
    // Enabled cameras on active objects, sorted by depth (stable).
    static std::vector<Camera*> allCameras();

    // Screen size in pixels (the window's drawable size, or the virtual screen's).
    static Vector2 ScreenSize();
    // What this camera draws into, in pixels: its texture's size, else the screen's.
    Vector2 TargetSize() const;
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;  // width / height of the pixel rectangle

    Matrix4 worldToCameraMatrix() const;  // camera space: x right, y up, z forward
    Matrix4 cameraToWorldMatrix() const;
    Matrix4 projectionMatrix() const;  // camera space to clip space (z -1..1)
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    // Rays from the near plane through the point.
    Ray ViewportPointToRay(const Vector2& viewport) const;
    Ray ScreenPointToRay(const Vector2& screen) const;

    void Visit(FieldVisitor& v) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
