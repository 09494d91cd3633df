/*
 * Draws two rectangles in front of a camera with debug lines, yellow for the full view and green
 * for the narrowed one. Awake settles which camera is used, and Update asks SKTools for the
 * corners again each frame, so the lines follow the camera.
 */
#include "src/shooting/camera_view.h"

#include "engine/core/game_object.h"
#include "engine/render/render_system.h"
#include "src/shooting/sk_tools.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(CameraView)

std::array<engine::Vector3, 4> CameraView::GetCorners(const engine::Camera* camera, float distance,
                                                      float scale, float top, float down) {
    return SKTools::GetScreenCorners(camera, distance, scale, top, down, 0, 1);
}

void CameraView::Awake() {
    // A camera assigned beforehand wins over the one on this object.
    if (!theCamera) theCamera.Reset(GetComponent<engine::Camera>());
    if (engine::Camera* c = theCamera.Get()) tx.Reset(c->transform());
}

namespace {
void Outline(engine::RenderSystem& rs, const std::array<engine::Vector3, 4>& c,
             const engine::Color& color) {
    // The corners come row by row, so the walk goes 0, 1, 3, 2; plain number order would draw the
    // diagonals.
    rs.DrawDebugLine(c[0], c[1], color);
    rs.DrawDebugLine(c[1], c[3], color);
    rs.DrawDebugLine(c[3], c[2], color);
    rs.DrawDebugLine(c[2], c[0], color);
}
}  // namespace

void CameraView::Update() {
    engine::RenderSystem* rs = engine::RenderSystem::Current();
    const engine::Camera* cam = theCamera.Get();
    if (!rs || !rs->showDebug || !cam) return;
    Outline(*rs, SKTools::GetScreenCorners(cam, upperDistance, 1, 0, 1, 0, 1),
            engine::Color(1, 1, 0, 1));
    // With the default fields this gets the same arguments as the call above, and the green
    // outline lies on the yellow one.
    Outline(*rs, SKTools::GetScreenCorners(cam, upperDistance, Scale, Top, Down, Left, Right),
            engine::Color(0, 1, 0, 1));
}

void CameraView::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("theCamera", theCamera)("upperDistance", upperDistance)("Scale", Scale)("Top", Top)(
        "Down", Down)("Left", Left)("Right", Right)("CutOffRule", CutOffRule);
}

}  // namespace game
