#pragma once
// Draws a frame's cameras into the bound framebuffer: shadow map, sky, opaque
// meshes (instanced where mesh and material repeat), outlines, blended meshes.
// Needs the GL context current. Private to the render module.
#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "engine/render/debug_line.h"
#include "engine/render/draw_item.h"
#include "engine/render/frame_stats.h"
#include "engine/render/gl_program.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_target_pool.h"
#include "engine/render/world_ui_drawer.h"

namespace engine {

class Camera;
class Light;
class Renderer;
class Material;
class UiPainter;

struct OutlineDraw {
    const Renderer* renderer = nullptr;
    float width = 4.0f;  // pixels
    Color color = Color::Red();
};

struct FrameInput {
    int width = 0, height = 0;
    std::vector<Camera*> cameras;      // those drawing into textures first, each part by depth
    std::vector<Renderer*> renderers;  // those not drawn through static batches
    const Light* light = nullptr;
    LightingEnvironment environment;
    std::vector<OutlineDraw> outlines;
    // Items drawn in place of static renderers (merged meshes), already in world space.
    const std::vector<DrawItem>* staticItems = nullptr;
    // Drawn over every camera's picture, not hidden by geometry.
    const std::vector<DebugLine3D>* debugLines = nullptr;
    // Canvases placed in the world, drawn in each camera's 3D pass against its depth.
    const std::vector<WorldUiPanel>* worldUi = nullptr;
};

class FrameRenderer {
  public:
    static constexpr int kShadowMapSize = 2048;

    FrameRenderer() = default;
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    bool Init();
    void Release();  // deletes GL objects (context current)
    // Draws into the framebuffer bound now, sized width x height.
    void Draw(const FrameInput& in, int64_t frame, FrameStats& stats);
    // Draws recorded UI batches over the whole target (width x height pixels).
    void DrawUi(const UiPainter& painter, int width, int height, FrameStats& stats);
    GpuCache& cache() { return cache_; }
    size_t renderTargetCount() const { return targets_.count(); }

  private:
    struct Run {
        size_t first = 0, count = 0;  // into the sorted item order
    };
    void CollectShared(const FrameInput& in);
    void RenderShadowMap(const FrameInput& in, FrameStats& stats);
    void RenderCamera(const FrameInput& in, Camera& cam, int width, int height, FrameStats& stats);
    void DrawSky(const Camera& cam, FrameStats& stats);
    void DrawItems(const std::vector<const DrawItem*>& items, bool blended, FrameStats& stats);
    void DrawOutlines(const FrameInput& in, const std::vector<const DrawItem*>& visible,
                      const Camera& cam, FrameStats& stats);
    void BindMaterial(const Material& m);
    // Switches between the rigid and skinned mesh programs (material state rebinds).
    void UseMeshProgram(bool skinned);
    // Places every skinned item's palette in the frame's palette buffer.
    void UploadPalettes();
    void SetCull(int mode);
    // Fills the instance buffer from `matrices` (one per instance).
    void UploadInstances();
    void PointInstances(GLuint vao, size_t firstInstance);

    void DrawDebugLines(const std::vector<DebugLine3D>& lines, const Matrix4& viewProjection,
                        FrameStats& stats);

    GlProgram mesh_, depth_, outline_, sky_, ui_, line_;
    GlProgram meshSkin_, depthSkin_, outlineSkin_;
    GlProgram* meshProgram_ = &mesh_;  // the one BindMaterial sets
    GLuint paletteBuffer_ = 0, paletteTex_ = 0;
    std::vector<Vector4> paletteRows_;
    int palettes_ = 0;
    size_t paletteLimit_ = 0;  // rows the buffer texture may hold
    bool paletteFullLogged_ = false;
    GLuint lineVao_ = 0, lineVbo_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    GpuCache cache_;
    RenderTargetPool targets_;
    WorldUiDrawer worldUi_;
    GLuint instanceBuffer_ = 0;
    GLuint skyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    bool ready_ = false;

    std::vector<DrawItem> shared_;  // view-independent items of this frame
    std::vector<DrawItem> viewItems_;
    std::vector<Matrix4> instances_;
    bool shadowValid_ = false;
    Matrix4 lightViewProj_{1.0f};
    float shadowTexel_ = 0.0f;
    LightingEnvironment env_;
    const Light* light_ = nullptr;
    int cull_ = -1;
    const Material* boundMaterial_ = nullptr;
    Vector2 viewport_{1.0f};
};

}  // namespace engine
