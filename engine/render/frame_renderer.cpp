/*
 * Draws a whole frame with OpenGL: a shadow map, then each camera's view, then the UI through a
 * separate DrawUi call after Draw. Draw gathers view-independent items once, uploads bone palettes
 * and reuses the list for the shadow map and all cameras. Each pass sorts pointers to its items
 * and uploads their matrices in the same order, so an item's list index also finds its matrix in
 * the instance buffer. boundMaterial_, meshProgram_ and cull_ mirror GL state to skip repeated
 * calls; code that changes that state directly must reset them. Init must succeed first, and
 * Release undoes it.
 */
#include "engine/render/frame_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/frustum.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_painter.h"
#include "engine/render/ui_vertex_array.h"

namespace engine {

namespace {
Vector3 Rgb(const Color& c, float scale = 1.0f) {
    return Vector3(c.r, c.g, c.b) * scale;
}

using Clock = std::chrono::steady_clock;
double MillisecondsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Tells whether two neighbouring items can share one instanced draw. Everything that needs another
// program, uniform, winding or index range must be compared here; only the model matrix may
// differ. Since only neighbours are compared, the sort order decides how many items merge.
bool SameRun(const DrawItem& a, const DrawItem& b) {
    return a.material == b.material && a.mesh == b.mesh && a.subMesh == b.subMesh &&
           a.receiveShadows == b.receiveShadows && a.mirrored == b.mirrored &&
           (a.palette != nullptr) == (b.palette != nullptr);
}

// Units 0 and 1 are taken by the material texture and the shadow map.
constexpr int kPaletteUnit = 2;
}  // namespace

FrameRenderer::~FrameRenderer() = default;

// Needs a current GL context. Repeated calls after success do nothing. A shader or world UI
// failure returns false and leaves ready_ unset, which turns Draw and DrawUi into no-ops; a failed
// shadow framebuffer only costs the shadows.
bool FrameRenderer::Init() {
    if (ready_) return true;
    if (!mesh_.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment) ||
        !depth_.Build("depth", shaders::kDepthVertex, shaders::kDepthFragment) ||
        !outline_.Build("outline", shaders::kOutlineVertex, shaders::kOutlineFragment) ||
        !sky_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment) ||
        !ui_.Build("ui", shaders::kUiVertex, shaders::kUiFragment) ||
        !line_.Build("line", shaders::kLineVertex, shaders::kLineFragment) ||
        !meshSkin_.Build("skinned mesh", shaders::Skinned(shaders::kMeshVertex),
                         shaders::kMeshFragment) ||
        !depthSkin_.Build("skinned depth", shaders::Skinned(shaders::kDepthVertex),
                          shaders::kDepthFragment) ||
        !outlineSkin_.Build("skinned outline", shaders::Skinned(shaders::kOutlineVertex),
                            shaders::kOutlineFragment))
        return false;
    glGenBuffers(1, &paletteBuffer_);
    glBindBuffer(GL_TEXTURE_BUFFER, paletteBuffer_);
    // Room for one bone (three rows), so the buffer has storage before the texture is attached to
    // it.
    glBufferData(GL_TEXTURE_BUFFER, sizeof(Vector4) * 3, nullptr, GL_STREAM_DRAW);
    glGenTextures(1, &paletteTex_);
    glBindTexture(GL_TEXTURE_BUFFER, paletteTex_);
    // The texture refers to the buffer object itself, so UploadPalettes can refill the buffer each
    // frame without attaching it again.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, paletteBuffer_);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    GLint texels = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &texels);
    // One row is one texel. 65536 is the smallest limit GL guarantees and stands in if the query
    // yields less; it holds 21845 bones.
    paletteLimit_ = static_cast<size_t>(std::max(texels, 65536));
    for (GlProgram* p : {&meshSkin_, &depthSkin_, &outlineSkin_}) {
        p->Use();
        p->Set("uPalette", kPaletteUnit);
    }
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    // Each line vertex is 16 bytes: three floats of position, then four colour bytes at offset 12,
    // normalised to 0..1. This must match the struct in DrawDebugLines.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 16, reinterpret_cast<void*>(12));
    CreateUiVertexArray(uiVao_, uiVbo_, uiIbo_);
    ui_.Use();
    ui_.Set("uTex", 0);
    glGenBuffers(1, &instanceBuffer_);
    cache_.SetInstanceBuffer(instanceBuffer_);
    cache_.SetRenderTargets(&targets_);
    if (!worldUi_.Init()) return false;
    // Holds no attributes, because the sky is drawn without vertex data, but core GL still needs a
    // vertex array bound to draw.
    glGenVertexArrays(1, &skyVao_);

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, sampling returns the result of testing a reference depth against the
    // stored one instead of the depth itself; with linear filtering GL may blend several such
    // results, which softens edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // The framebuffer has depth only. Without these calls, some GL versions report it as
    // incomplete for lack of a colour attachment.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("the shadow map framebuffer is incomplete; shadows are off");
        glDeleteFramebuffers(1, &shadowFbo_);
        // A zero id is what RenderShadowMap tests to skip its work.
        shadowFbo_ = 0;
    }
    for (GlProgram* p : {&mesh_, &meshSkin_}) {
        p->Use();
        p->Set("uTex", 0);
        p->Set("uShadowMap", 1);
    }
    ready_ = true;
    return true;
}

// Needs the GL context to be current still. Ids are set back to 0 so a second call does not delete
// them twice and Init can build them again. GL ignores id 0 in delete calls, which is why the UI
// buffers need no check.
void FrameRenderer::Release() {
    cache_.Clear();
    targets_.Clear();
    worldUi_.Release();
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
    GLuint uiBuffers[] = {uiVbo_, uiIbo_};
    glDeleteBuffers(2, uiBuffers);
    uiVao_ = uiVbo_ = uiIbo_ = 0;
    if (lineVao_) glDeleteVertexArrays(1, &lineVao_);
    if (lineVbo_) glDeleteBuffers(1, &lineVbo_);
    lineVao_ = lineVbo_ = 0;
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (paletteTex_) glDeleteTextures(1, &paletteTex_);
    if (paletteBuffer_) glDeleteBuffers(1, &paletteBuffer_);
    instanceBuffer_ = skyVao_ = shadowFbo_ = shadowTex_ = paletteTex_ = paletteBuffer_ = 0;
    ready_ = false;
}

// Collects what looks the same from every viewpoint, so the shadow map and all cameras share one
// list. View-dependent renderers are left to RenderCamera. The palettes come last because that
// step edits and may erase collected items.
void FrameRenderer::CollectShared(const FrameInput& in) {
    shared_.clear();
    const RenderView none;
    for (Renderer* r : in.renderers) {
        if (r->viewDependent()) continue;
        r->Collect(none, shared_);
    }
    if (in.staticItems)
        shared_.insert(shared_.end(), in.staticItems->begin(), in.staticItems->end());
    UploadPalettes();
}

// Joins the bone palettes of all skinned items into one buffer and writes each item's place into
// its model matrix. Palettes of 6 and 9 rows, for example, start at rows 0 and 6 and give bone
// counts 2 and 3. It must run before any pass copies the matrices into instances_.
void FrameRenderer::UploadPalettes() {
    paletteRows_.clear();
    palettes_ = 0;
    const std::vector<Vector4>* last = nullptr;
    int lastBase = 0;
    for (auto it = shared_.begin(); it != shared_.end();) {
        DrawItem& d = *it;
        if (!d.palette) {
            ++it;
            continue;
        }
        // Sub-meshes of one renderer come together and share its palette.
        if (d.palette != last) {
            // An item whose palette does not fit is dropped from the frame. last stays unchanged,
            // so the renderer's other sub-meshes are tested and dropped too, while a smaller
            // palette later in the list may still fit.
            if (paletteRows_.size() + d.palette->size() > paletteLimit_) {
                if (!paletteFullLogged_)
                    Log::Error("too many skinned bones in one frame ({} rows); some are not drawn",
                               paletteRows_.size() + d.palette->size());
                paletteFullLogged_ = true;
                it = shared_.erase(it);
                continue;
            }
            last = d.palette;
            ++palettes_;
            // The base is taken before the rows are appended, so it is the index of this palette's
            // first row.
            lastBase = static_cast<int>(paletteRows_.size());
            paletteRows_.insert(paletteRows_.end(), d.palette->begin(), d.palette->end());
        }
        d.model = Matrix4(0.0f);
        d.model[0][0] = static_cast<float>(lastBase);
        d.model[0][1] = static_cast<float>(d.palette->size() / 3);
        ++it;
    }
    if (paletteRows_.empty()) return;
    glBindBuffer(GL_TEXTURE_BUFFER, paletteBuffer_);
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(paletteRows_.size() * sizeof(Vector4)),
                 paletteRows_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    // Stays bound on its own unit for the skinned draws that follow. Unit 0 is made active again
    // because the other binding code expects it.
    glActiveTexture(GL_TEXTURE0 + kPaletteUnit);
    glBindTexture(GL_TEXTURE_BUFFER, paletteTex_);
    glActiveTexture(GL_TEXTURE0);
}

// Switches between the plain and the skinned mesh program. Uniforms belong to a program, so the
// bound material is forgotten and BindMaterial sends its values to the new one.
void FrameRenderer::UseMeshProgram(bool skinned) {
    GlProgram* want = skinned ? &meshSkin_ : &mesh_;
    if (want == meshProgram_) return;
    meshProgram_ = want;
    meshProgram_->Use();
    boundMaterial_ = nullptr;
}

// Draws everything but the UI, into the framebuffer that is bound on entry. Timings and counts are
// added to stats, not reset.
void FrameRenderer::Draw(const FrameInput& in, int64_t frame, FrameStats& stats) {
    if (!ready_) return;
    cache_.BeginFrame(frame);
    env_ = in.environment;
    light_ = in.light;
    // Other code may have changed GL since the last frame, so nothing is assumed to be bound; -1
    // means the cull state is unknown.
    boundMaterial_ = nullptr;
    cull_ = -1;
    GLint target = 0;
    // Remembered because the caller's target need not be framebuffer 0. Both the shadow pass and
    // texture cameras bind others.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    const auto collectStart = Clock::now();
    // Has to come before the shadow map, which draws from the shared list and needs the palette
    // positions in it.
    CollectShared(in);
    stats.skinnedPalettes = palettes_;
    stats.prepareMilliseconds += MillisecondsSince(collectStart);
    RenderShadowMap(in, stats);
    // Clockwise faces are the front for all passes; DrawItems flips this for mirrored items and
    // sets it back.
    glFrontFace(GL_CW);
    targets_.Sweep();
    for (Camera* cam : in.cameras) {
        const RenderTexture* into = cam->targetTexture.get();
        int w = in.width, h = in.height;
        if (into) {
            // A camera whose texture cannot be bound is skipped, and is not counted either.
            if (!targets_.Bind(*into)) continue;
            w = into->width();
            h = into->height();
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        }
        cache_.SetDrawingInto(into);
        RenderCamera(in, *cam, w, h, stats);
        cache_.SetDrawingInto(nullptr);
        ++stats.cameras;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    // Cameras leave the scissor test on. Left that way it would limit later clears and draws to
    // the last camera's rectangle.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, in.width, in.height);
    if (frame % 120 == 0) cache_.Sweep(600);
}

// Renders the depth of shadow casters as seen from the light into the shadow map. It fits a sphere
// around the view volume of one camera, builds an orthographic light view over it, then draws the
// casters in instanced runs. An early return leaves shadowValid_ false, and DrawItems then uses a
// shadow strength of 0.
void FrameRenderer::RenderShadowMap(const FrameInput& in, FrameStats& stats) {
    shadowValid_ = false;
    if (!shadowFbo_ || !light_ || !light_->shadows || light_->shadowStrength <= 0.0f ||
        in.cameras.empty())
        return;
    // Fit the map around the main camera's view up to the shadow distance.
    // The main camera; else the first drawing to the screen; else the first.
    Camera* cam = nullptr;
    // A main camera replaces an earlier pick, and an ordinary camera counts only while nothing is
    // picked. If several are marked main, the last one wins.
    for (Camera* c : in.cameras)
        if (c->mainCamera || (!cam && !c->targetTexture)) cam = c;
    if (!cam) cam = in.cameras.front();
    const float nearZ = cam->nearClipPlane;
    // The lower bound keeps the volume from collapsing. With near 0.3 and far 1000, a shadow
    // distance of 50 gives 50, and one of 0.2 gives 0.4.
    const float farZ = std::max(nearZ + 0.1f, std::min(cam->farClipPlane, light_->shadowDistance));
    Vector3 corners[8];
    Vector3 center(0.0f);
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: bit 0 is x, bit 1 is y, bit 2 is near or far. For i = 5
        // that is x 1, y 0 on the far side.
        corners[i] = cam->ViewportToWorldPoint(
            {static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1), (i & 4) ? farZ : nearZ});
        center += corners[i] / 8.0f;
    }
    // A sphere, not a tight box, because its size stays the same however the camera is turned.
    float radius = 0.0f;
    for (const auto& c : corners)
        radius = std::max(radius, glm::length(c - center));
    // Rounds up to a quarter unit, for example 10.1 to 10.25, so tiny float differences do not
    // change the scale of the map.
    radius = std::ceil(radius * 4.0f) / 4.0f;  // steady size: less shimmer as the camera turns
    const Vector3 dir = light_->direction();
    // For a light that points almost straight up or down, the usual up vector would be nearly
    // parallel to the view direction and the matrix would degenerate.
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vec3::forward : Vec3::up;
    constexpr float kBehind = 150.0f;  // casters between the light and the view still count
    Matrix4 view = glm::lookAtLH(center - dir * (radius + kBehind), center, up);
    // Snap to whole texels so edges do not crawl when the camera moves.
    const float texel = 2.0f * radius / kShadowMapSize;
    const Vector4 c = view * Vector4(center, 1.0f);
    const Vector2 snapped = glm::round(Vector2(c) / texel) * texel;
    view = glm::translate(Matrix4(1.0f), Vector3(snapped - Vector2(c), 0.0f)) * view;
    // The depth range covers the sphere with room to spare. For radius 10 the eye is 160 units
    // from the centre, the sphere spans 150 to 170 and the far plane lies at 180.
    const Matrix4 proj =
        glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, 2.0f * radius + kBehind + 10.0f);
    // Kept for the mesh programs, which must look up the map with the same matrix it was drawn
    // with.
    lightViewProj_ = proj * view;
    const auto casterStart = Clock::now();
    const Frustum frustum(lightViewProj_);

    // One map serves all cameras, so no culling mask is applied here. Blended items cast no
    // shadow.
    std::vector<const DrawItem*> casters;
    for (const auto& d : shared_)
        if (d.castShadows && !d.material->blended() && frustum.Intersects(d.bounds))
            casters.push_back(&d);
    // Unskinned casters come first so the program changes at most once below. Mesh and sub-mesh
    // then put equal geometry side by side; the material does not matter for depth.
    std::sort(casters.begin(), casters.end(), [](const DrawItem* a, const DrawItem* b) {
        if ((a->palette != nullptr) != (b->palette != nullptr)) return b->palette != nullptr;
        if (a->mesh != b->mesh) return a->mesh->serial() < b->mesh->serial();
        return a->subMesh < b->subMesh;
    });
    // Filled in the order of casters, so index i below is also the first matrix of a run.
    instances_.clear();
    for (const DrawItem* d : casters)
        instances_.push_back(d->model);
    stats.prepareMilliseconds += MillisecondsSince(casterStart);
    UploadInstances();

    // Clearing obeys the scissor test and the depth mask, so both must be set before glClear.
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces: open shapes (quads, planes) cast too; the offset keeps acne off.
    glDisable(GL_CULL_FACE);
    // Culling was switched off without SetCull, so its remembered mode no longer holds.
    cull_ = -1;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    // Both programs get the matrix up front. depth_ is made current last because the unskinned
    // casters are drawn first.
    depthSkin_.Use();
    depthSkin_.Set("uViewProj", lightViewProj_);
    depth_.Use();
    depth_.Set("uViewProj", lightViewProj_);
    bool skinned = false;
    for (size_t i = 0; i < casters.size();) {
        // Finds the end of the run that starts at i. Casters A A A B become two draws, three
        // instances from offset 0 and one from offset 3.
        size_t j = i + 1;
        while (j < casters.size() && casters[j]->mesh == casters[i]->mesh &&
               casters[j]->subMesh == casters[i]->subMesh &&
               (casters[j]->palette != nullptr) == (casters[i]->palette != nullptr))
            ++j;
        const DrawItem& d = *casters[i];
        if (d.palette && !skinned) {
            depthSkin_.Use();
            skinned = true;
        }
        const GpuMesh& g = cache_.Get(*d.mesh);
        PointInstances(g.vao, i);
        const auto& sm = d.mesh->subMeshes()[d.subMesh];
        // sm.start counts indices, and each one takes 4 bytes in the buffer.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<uintptr_t>(sm.start) * 4),
                                static_cast<GLsizei>(j - i));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(sm.count / 3 * (j - i));
        i = j;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    stats.shadowCasters += static_cast<int>(casters.size());
    shadowTexel_ = 1.0f / kShadowMapSize;
    // Set only once the map has been drawn, since the camera passes rely on it.
    shadowValid_ = true;
}

// Replaces the whole instance buffer with instances_, so the matrices of an earlier pass are gone
// afterwards. An empty list still allocates one matrix, so the buffer never has zero size.
void FrameRenderer::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(std::max<size_t>(instances_.size(), 1) * sizeof(Matrix4)),
                 instances_.empty() ? nullptr : instances_.data(), GL_STREAM_DRAW);
}

// Makes instance 0 of the next draw read matrix number first, because glDrawElementsInstanced
// itself has no starting instance. A matrix fills attributes 4 to 7, one column each: with first =
// 3, column 1 starts at byte 3 * 64 + 16 = 208. Only the pointers are set here, so this must be
// repeated for every run.
void FrameRenderer::PointInstances(GLuint vao, size_t first) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(
            4 + i, 4, GL_FLOAT, GL_FALSE, 64,
            reinterpret_cast<void*>(first * sizeof(Matrix4) + 16 * static_cast<size_t>(i)));
}

// Skips the GL calls when the mode is already set. Code that changes culling directly has to set
// cull_ to -1, or the next call here may wrongly do nothing.
void FrameRenderer::SetCull(int mode) {
    if (mode == cull_) return;
    cull_ = mode;
    if (mode == static_cast<int>(CullMode::Off)) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(mode == static_cast<int>(CullMode::Front) ? GL_FRONT : GL_BACK);
}

// Sends a material to meshProgram_, which must be the program in use, and sets blending, depth
// writes and culling for it. A repeated material returns at once, so any code that disturbs this
// state must clear boundMaterial_.
void FrameRenderer::BindMaterial(const Material& m) {
    if (boundMaterial_ == &m) return;
    boundMaterial_ = &m;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cache_.Get(m.texture ? *m.texture : *Texture::White()));
    meshProgram_->Set("uColor", m.color);
    meshProgram_->Set("uEmission", Rgb(m.emission));
    meshProgram_->Set("uVertexColors", m.vertexColors ? 1.0f : 0.0f);
    meshProgram_->Set("uLit", m.lit ? 1 : 0);
    meshProgram_->Set("uBlend", static_cast<int>(m.blend));
    meshProgram_->Set("uUVTransform", Vector4(m.tiling, m.offset));
    switch (m.blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case BlendMode::Transparent:
            glEnable(GL_BLEND);
            // Alpha gets its own factors so that a target texture gathers correct coverage: 0.5
            // drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. Using source alpha for both would give
            // 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            // Blended surfaces are still tested against depth but do not write it, so they cannot
            // hide other blended items behind them.
            glDepthMask(GL_FALSE);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds colour and leaves the target's alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
    SetCull(static_cast<int>(m.cull));
}

// Fills the camera's rectangle before any item is drawn. Depth testing and writing are off, so
// everything later draws over it. The depth mask stays off until a material or the end of the
// camera turns it on.
void FrameRenderer::DrawSky(const Camera& cam, FrameStats& stats) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    cull_ = -1;
    sky_.Use();
    // The camera's position is left out, so the sky turns with the view but does not shift as the
    // camera moves.
    const Matrix4 rotationOnly = glm::mat4_cast(glm::inverse(cam.transform()->rotation()));
    sky_.Set("uInvViewProj", glm::inverse(cam.projectionMatrix() * rotationOnly));
    sky_.Set("uTop", Rgb(cam.skyTop));
    sky_.Set("uHorizon", Rgb(cam.skyHorizon));
    sky_.Set("uBottom", Rgb(cam.skyBottom));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
}

// Draws one camera into the bound framebuffer: sets and clears its rectangle, culls and sorts the
// items, uploads matrices and per-camera uniforms, then draws opaque items, outlines, blended
// items, world UI and debug lines in that order. The light matrix and shadow state must already be
// set for the frame.
void FrameRenderer::RenderCamera(const FrameInput& in, Camera& cam, int width, int height,
                                 FrameStats& stats) {
    // The edges are rounded, not the sizes, so neighbouring viewports meet without gap or overlap.
    // Two halves of a 101 pixel target get 51 and 50 pixels.
    const Rect n = cam.rect.Intersect(Rect(0, 0, 1, 1));
    const GLint px = static_cast<GLint>(std::lround(n.x * width));
    const GLint py = static_cast<GLint>(std::lround(n.y * height));
    const GLsizei pw = static_cast<GLsizei>(std::lround(n.xMax() * width)) - px;
    const GLsizei ph = static_cast<GLsizei>(std::lround(n.yMax() * height)) - py;
    if (pw <= 0 || ph <= 0) return;
    glViewport(px, py, pw, ph);
    glScissor(px, py, pw, ph);
    // glClear ignores the viewport but obeys the scissor, which keeps this camera from wiping the
    // rest of the target.
    glEnable(GL_SCISSOR_TEST);
    viewport_ = Vector2(static_cast<float>(pw), static_cast<float>(ph));
    // Clearing also obeys the write masks, and earlier drawing may have left them off.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            DrawSky(cam, stats);
            break;
        case CameraClearFlags::SolidColor: {
            // A picture keeps its alpha, premultiplied like everything blended into it.
            const Color& c = cam.backgroundColor;
            const float a = cam.targetTexture ? Mathf::Clamp01(c.a) : 1.0f;
            // A red of 0.8 with alpha 0.5 is stored as 0.4 in a texture. On the screen a is 1, so
            // the colour is used as it is.
            glClearColor(c.r * a, c.g * a, c.b * a, a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    const Matrix4 vp = cam.viewProjectionMatrix();
    const auto cullStart = Clock::now();
    const Frustum frustum(vp);
    const Vector3 eye = cam.transform()->position();
    // The mask keeps the shift within 32 bits, so layer 33 is tested as layer 1. Items without a
    // mesh or material are dropped here, which lets the sorting and drawing code use both pointers
    // freely.
    auto wanted = [&](const DrawItem& d) {
        return d.mesh && d.material && (cam.cullingMask >> (d.layer & 31) & 1u) &&
               frustum.Intersects(d.bounds);
    };
    // Pointers into shared_ and viewItems_; neither list may change until this camera is drawn.
    std::vector<const DrawItem*> opaque, blended;
    auto place = [&](const DrawItem& d) {
        if (!wanted(d)) return;
        (d.material->blended() ? blended : opaque).push_back(&d);
    };
    for (const auto& d : shared_)
        place(d);
    viewItems_.clear();
    RenderView view;
    view.position = eye;
    view.rotation = cam.transform()->rotation();
    view.viewProjection = vp;
    view.orthographic = cam.orthographic;
    // The layer is tested before Collect so that a renderer this camera does not show builds no
    // geometry for it.
    for (Renderer* r : in.renderers)
        if (r->viewDependent() && (cam.cullingMask >> (r->gameObject()->layer() & 31) & 1u))
            r->Collect(view, viewItems_);
    // Runs only after collecting is finished: a viewItems_ that still grew could move its items
    // and leave the stored pointers dangling.
    for (const auto& d : viewItems_)
        place(d);

    // After the queue, this order serves batching, not distance. Unskinned items come first so
    // each queue changes program once at most, and the remaining keys are those SameRun compares,
    // so items that can merge end up side by side.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem* a, const DrawItem* b) {
        const int qa = a->material->renderQueue(), qb = b->material->renderQueue();
        if (qa != qb) return qa < qb;
        if ((a->palette != nullptr) != (b->palette != nullptr)) return b->palette != nullptr;
        if (a->material != b->material) return a->material->serial() < b->material->serial();
        if (a->mesh != b->mesh) return a->mesh->serial() < b->mesh->serial();
        if (a->subMesh != b->subMesh) return a->subMesh < b->subMesh;
        if (a->mirrored != b->mirrored) return a->mirrored < b->mirrored;
        return a->receiveShadows < b->receiveShadows;
    });
    std::vector<float> distance;
    // Back to front inside each queue and sorting order.
    std::stable_sort(blended.begin(), blended.end(), [&](const DrawItem* a, const DrawItem* b) {
        const int qa = a->material->renderQueue(), qb = b->material->renderQueue();
        if (qa != qb) return qa < qb;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // Measured from the eye to the centre of the bounds. Items at equal distance stay in the
        // order they were collected, thanks to the stable sort.
        const float da = glm::length(a->bounds.center - eye),
                    db = glm::length(b->bounds.center - eye);
        return da > db;
    });
    // Opaque matrices first, blended ones after them. DrawItems and DrawOutlines both depend on
    // this layout.
    instances_.clear();
    for (const DrawItem* d : opaque)
        instances_.push_back(d->model);
    for (const DrawItem* d : blended)
        instances_.push_back(d->model);
    stats.prepareMilliseconds += MillisecondsSince(cullStart);
    UploadInstances();

    // The skinned program only when something skinned is drawn this frame.
    GlProgram* programs[] = {&meshSkin_, &mesh_};
    // last(1) picks mesh_ alone when there are no palettes. In both cases mesh_ is handled last
    // and so stays the program in use, which meshProgram_ records after the loop.
    for (GlProgram* program :
         paletteRows_.empty() ? std::span(programs).last(1) : std::span(programs)) {
        GlProgram& p = *program;
        p.Use();
        p.Set("uViewProj", vp);
        p.Set("uLightViewProj", lightViewProj_);
        p.Set("uCameraPos", eye);
        const float ai = env_.ambientIntensity;
        // Flat mode gives all three ambient directions the same colour, so the shader needs no
        // separate path.
        if (env_.ambientMode == AmbientMode::Flat) {
            p.Set("uAmbientSky", Rgb(env_.ambientLight, ai));
            p.Set("uAmbientEquator", Rgb(env_.ambientLight, ai));
            p.Set("uAmbientGround", Rgb(env_.ambientLight, ai));
        } else {
            p.Set("uAmbientSky", Rgb(env_.skyColor, ai));
            p.Set("uAmbientEquator", Rgb(env_.equatorColor, ai));
            p.Set("uAmbientGround", Rgb(env_.groundColor, ai));
        }
        p.Set("uLightDir", light_ ? light_->direction() : Vec3::down);
        p.Set("uLightColor", light_ ? Rgb(light_->color, light_->intensity) : Vector3(0.0f));
        p.Set("uShadowBias", light_ ? light_->shadowBias : 0.0f);
        p.Set("uShadowTexel", Vector2(shadowTexel_));
        p.Set("uShadowNormalOffset", shadowValid_ ? shadowTexel_ * 40.0f : 0.0f);
        p.Set("uFogMode", env_.fog ? static_cast<int>(env_.fogMode) : 0);
        p.Set("uFogParams", Vector3(env_.fogStartDistance, env_.fogEndDistance, env_.fogDensity));
        p.Set("uFogColor", Rgb(env_.fogColor));
    }
    meshProgram_ = &mesh_;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);
    // Makes the first item bind its material again, which also turns depth writing back on after
    // the sky.
    boundMaterial_ = nullptr;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    DrawItems(opaque, false, stats);
    // Comes while the opaque matrices are still in the instance buffer. Only opaque items are
    // passed on, so blended ones get no outline.
    if (!in.outlines.empty()) DrawOutlines(in, opaque, cam, stats);
    DrawItems(blended, true, stats);
    if (in.worldUi && !in.worldUi->empty()) {
        worldUi_.Draw(
            *in.worldUi, cam, [this](const Texture& t) { return cache_.Get(t); }, stats);
        // The world UI uses its own programs and GL state, so the remembered material and cull
        // mode no longer hold.
        boundMaterial_ = nullptr;
        cull_ = -1;
        mesh_.Use();
    }
    if (in.debugLines && !in.debugLines->empty()) DrawDebugLines(*in.debugLines, vp, stats);
    stats.visibleItems += static_cast<int>(opaque.size() + blended.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws a sorted list in instanced runs. The matrices must already be uploaded, opaque ones first;
// blended tells which part of the buffer belongs to items.
void FrameRenderer::DrawItems(const std::vector<const DrawItem*>& items, bool blended,
                              FrameStats& stats) {
    // Instances of the blended list follow those of the opaque one.
    const size_t base = blended ? instances_.size() - items.size() : 0;
    meshProgram_ = &mesh_;
    mesh_.Use();
    // Not a strength that can occur below, so the first run always sets the uniform.
    float shadowSet = -1.0f;
    for (size_t i = 0; i < items.size();) {
        size_t j = i + 1;
        while (j < items.size() && SameRun(*items[j], *items[i]))
            ++j;
        const DrawItem& d = *items[i];
        // The other program has its own copy of the shadow uniform, so the remembered value is
        // dropped along with the material.
        if ((d.palette != nullptr) != (meshProgram_ == &meshSkin_)) {
            UseMeshProgram(d.palette != nullptr);
            shadowSet = -1.0f;
        }
        BindMaterial(*d.material);
        // Shadows need a map drawn this frame, an item that receives them and a lit material;
        // otherwise the strength is 0.
        const float shadow = shadowValid_ && d.receiveShadows && d.material->lit && light_
                                 ? light_->shadowStrength
                                 : 0.0f;
        if (shadow != shadowSet) {
            meshProgram_->Set("uShadowStrength", shadow);
            shadowSet = shadow;
        }
        // A negative scale reverses the winding on screen. Without the flip, culling would remove
        // the wrong side. It is undone right after the draw because the other items and passes
        // expect clockwise.
        if (d.mirrored) glFrontFace(GL_CCW);
        const GpuMesh& g = cache_.Get(*d.mesh);
        PointInstances(g.vao, base + i);
        const auto& sm = d.mesh->subMeshes()[d.subMesh];
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<uintptr_t>(sm.start) * 4),
                                static_cast<GLsizei>(j - i));
        if (d.mirrored) glFrontFace(GL_CW);
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(sm.count / 3 * (j - i));
        i = j;
    }
}

// Outlines the visible opaque items of chosen renderers in two stencil passes: mark the
// silhouette, then draw a widened hull everywhere else. visible must be the list whose matrices
// start the instance buffer, because its indices are used as instance offsets.
void FrameRenderer::DrawOutlines(const FrameInput& in, const std::vector<const DrawItem*>& visible,
                                 const Camera& cam, FrameStats& stats) {
    (void)cam;
    const Matrix4 vp = cam.viewProjectionMatrix();
    for (const OutlineDraw& o : in.outlines) {
        std::vector<size_t> mine;
        for (size_t i = 0; i < visible.size(); ++i)
            if (visible[i]->owner == o.renderer) mine.push_back(i);
        // Nothing to draw when the renderer was culled or is not opaque, or when the outline has
        // no width or is fully transparent.
        if (mine.empty() || o.width <= 0.0f || o.color.a <= 0.0f) continue;
        bool anySkinned = false;
        for (size_t i : mine)
            anySkinned |= visible[i]->palette != nullptr;
        // outline_ comes second so that it is the program in use afterwards, which is what current
        // is set to below.
        for (GlProgram* p : {&outlineSkin_, &outline_}) {
            if (p == &outlineSkin_ && !anySkinned) continue;
            p->Use();
            p->Set("uViewProj", vp);
            p->Set("uViewport", viewport_);
            p->Set("uWidth", 0.0f);
            p->Set("uColor", o.color);
        }
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        // Cleared for each outline, so one object's silhouette does not cut into the outline of
        // another.
        glClear(GL_STENCIL_BUFFER_BIT);
        // 1. The object's whole silhouette into the stencil, nothing on screen.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // With no depth test the silhouette is marked even where something stands in front of it,
        // so the hull cannot fill the object's hidden parts.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        cull_ = -1;
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        // With depth testing off, every covered pixel takes the last operation and stores the
        // reference value 1.
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        GlProgram* current = &outline_;
        // Draws the chosen items one instance at a time, switching program only when skinned and
        // plain ones alternate. The smooth variant is for the hull, which could split open at hard
        // edges if each face were pushed out along its own normal.
        auto drawAll = [&](bool smooth) {
            for (size_t i : mine) {
                const DrawItem& d = *visible[i];
                GlProgram* want = d.palette ? &outlineSkin_ : &outline_;
                if (want != current) want->Use();
                current = want;
                const GpuMesh& g =
                    smooth ? cache_.GetWithSmoothNormals(*d.mesh) : cache_.Get(*d.mesh);
                PointInstances(g.vao, i);
                const auto& sm = d.mesh->subMeshes()[d.subMesh];
                glDrawElementsInstanced(
                    GL_TRIANGLES, static_cast<GLsizei>(sm.count), GL_UNSIGNED_INT,
                    reinterpret_cast<void*>(static_cast<uintptr_t>(sm.start) * 4), 1);
                ++stats.drawCalls;
                stats.triangles += static_cast<int>(sm.count / 3);
            }
        };
        drawAll(false);
        // 2. The pushed-out hull in the outline colour, only outside the silhouette.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The rim is hidden by nearer geometry, but depth writing stays off, so it does not block
        // the blended items drawn next.
        glEnable(GL_DEPTH_TEST);
        glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (GlProgram* p : {&outlineSkin_, &outline_}) {
            if (p == &outlineSkin_ && !anySkinned) continue;
            p->Use();
            p->Set("uWidth", o.width);
        }
        current = &outline_;
        drawAll(true);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_BLEND);
    }
    // Programs, blending and depth writes were changed here, so the next material has to be bound
    // in full.
    boundMaterial_ = nullptr;
    meshProgram_ = &mesh_;
    mesh_.Use();
}

}  // namespace engine

namespace engine {

// Draws the painter's batches over the whole target in the order they were added. It uses the
// framebuffer that is bound, which Draw leaves as the caller's own, and works on a copy of the
// vertices because glyph coordinates are rewritten.
void FrameRenderer::DrawUi(const UiPainter& painter, int width, int height, FrameStats& stats) {
    if (!ready_ || painter.batches().empty()) return;
    std::vector<UiVertex> verts = painter.vertices();
    // Glyph rectangles are in atlas pixels until now: the atlas may have grown
    // while the frame's texts were laid out.
    const Texture& atlas = *Font::Atlas();
    const float aw = static_cast<float>(atlas.width()), ah = static_cast<float>(atlas.height());
    // Turns atlas pixels into texture coordinates, flipping y because the atlas counts from the
    // top. In a 1024 x 512 atlas, pixel (256, 128) becomes (0.25, 0.75).
    for (const auto& b : painter.batches())
        if (b.atlasPixels)
            for (uint32_t i = b.firstVertex; i < b.firstVertex + b.vertexCount && i < verts.size();
                 ++i)
                verts[i].uv = Vector2(verts[i].uv.x / aw, 1.0f - verts[i].uv.y / ah);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex)),
                 verts.data(), GL_STREAM_DRAW);
    // The index buffer binding is part of the vertex array, so uiVao_ has to be bound before this.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(painter.indices().size() * 4),
                 painter.indices().data(), GL_STREAM_DRAW);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    cull_ = -1;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ui_.Use();
    ui_.Set("uScreen", Vector2(static_cast<float>(width), static_cast<float>(height)));
    glActiveTexture(GL_TEXTURE0);
    // Cameras' pictures hold premultiplied colour (blending into a transparent clear
    // leaves colour times alpha): drawn straight they would darken at soft edges.
    bool premultiplied = false;
    ui_.Set("uPremultiplied", 0);
    for (const auto& b : painter.batches()) {
        if (b.indexCount == 0) continue;
        // Blend mode and uniform change only when the kind of texture does. A camera picture that
        // stores 0.8 at alpha 0.5 as 0.4 is added as it is; multiplying by alpha again would give
        // 0.2.
        if (const bool pre = b.texture && b.texture->renderTarget(); pre != premultiplied) {
            premultiplied = pre;
            ui_.Set("uPremultiplied", pre ? 1 : 0);
            if (pre)
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
        }
        if (b.clipped) {
            // Rounded outwards so that partly covered pixels stay: a clip from 10.4 to 20.2 gives
            // x 10 and width 11. Sizes stop at 0 because GL rejects negative ones.
            const GLint x = static_cast<GLint>(std::floor(b.clip.x)),
                        y = static_cast<GLint>(std::floor(b.clip.y));
            const GLsizei w = std::max(0, static_cast<GLsizei>(std::ceil(b.clip.xMax())) - x);
            const GLsizei h = std::max(0, static_cast<GLsizei>(std::ceil(b.clip.yMax())) - y);
            if (w == 0 || h == 0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, w, h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, cache_.Get(b.texture ? *b.texture : *Texture::White()));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * 4));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(b.indexCount / 3);
    }
    // Left on, the scissor would also limit later clears, which obey it.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    boundMaterial_ = nullptr;
}

}  // namespace engine

namespace engine {

// Draws all lines in one call with two vertices each, for the camera whose matrix is given. Depth
// testing is off, so lines show through geometry.
void FrameRenderer::DrawDebugLines(const std::vector<DebugLine3D>& lines, const Matrix4& vp,
                                   FrameStats& stats) {
    struct V {
        Vector3 p;
        Color32 c;
    };
    // The attribute offsets in Init assume 16 bytes with the colour at byte 12; padding would
    // break them.
    static_assert(sizeof(V) == 16, "line vertex layout");
    std::vector<V> verts;
    verts.reserve(lines.size() * 2);
    for (const auto& l : lines) {
        const Color32 c = ToColor32(l.color);
        verts.push_back({l.from, c});
        verts.push_back({l.to, c});
    }
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(V)), verts.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    line_.Use();
    line_.Set("uViewProj", vp);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(verts.size()));
    ++stats.drawCalls;
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // The line program and blend state replaced those of the meshes, so the mesh program is
    // restored and the material forgotten.
    boundMaterial_ = nullptr;
    meshProgram_ = &mesh_;
    mesh_.Use();
}

}  // namespace engine
