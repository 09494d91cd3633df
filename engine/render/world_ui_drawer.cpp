/*
 * Draws world-placed UI panels for one camera with a single shader program. Init builds the
 * program and buffers and has to succeed before Draw. Draw picks the visible panels, sorts them
 * far to near, then uploads each panel's recorded vertices and indices into the same two buffers
 * and issues one call per non-empty batch. Release gives the vertex array and buffers back.
 */
#include "engine/render/world_ui_drawer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "engine/render/ui_vertex_array.h"

namespace engine {

namespace {
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uMvp * vec4(aPos, 0.0, 1.0);
}
)";

const char* const kFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uPremultiplied;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTex, vUV) * vColor;
    // Fully clear texels would still hide what is drawn behind them later.
    if (c.a <= 0.004) discard;
    // A camera's picture holds premultiplied colour; turn it back to straight.
    if (uPremultiplied != 0) c.rgb /= max(texture(uTex, vUV).a, 0.004);
    fragColor = c;
}
)";
}  // namespace

Matrix4 WorldUiPanel::ModelFor(const Camera& camera) const {
    const Quaternion r = faceCamera ? camera.transform()->rotation() : rotation;
    // Read from the right: a point is scaled, then turned, then moved, so the position is not
    // affected by the scale.
    return glm::translate(Matrix4(1.0f), position) * glm::mat4_cast(r) *
           glm::scale(Matrix4(1.0f), scale);
}

bool WorldUiDrawer::Init() {
    if (!program_.Build("world ui", kVertex, kFragment)) return false;
    CreateUiVertexArray(vao_, vbo_, ibo_);
    program_.Use();
    // Set once here, since Draw binds its textures to unit 0.
    program_.Set("uTex", 0);
    return true;
}

void WorldUiDrawer::Release() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    GLuint buffers[] = {vbo_, ibo_};
    glDeleteBuffers(2, buffers);
    vao_ = vbo_ = ibo_ = 0;
}

void WorldUiDrawer::Draw(const std::vector<WorldUiPanel>& panels, const Camera& cam,
                         const std::function<GLuint(const Texture&)>& textureId,
                         FrameStats& stats) {
    const Vector3 eye = cam.transform()->position();
    const Vector3 ahead = cam.transform()->forward();
    std::vector<const WorldUiPanel*> order;
    // The layer is masked to 0..31 to keep the shift in range, so layer 33 tests bit 1. A panel
    // whose position is level with or behind the eye is left out.
    for (const WorldUiPanel& p : panels)
        if ((cam.cullingMask >> (p.layer & 31) & 1u) && !p.painter.batches().empty() &&
            glm::dot(p.position - eye, ahead) > 0.0f)
            order.push_back(&p);
    if (order.empty()) return;
    // Blending needs the farther panel painted first; the stable sort keeps panels of equal depth
    // in the order given.
    std::stable_sort(order.begin(), order.end(), [&](const WorldUiPanel* a, const WorldUiPanel* b) {
        return glm::dot(a->position - eye, ahead) > glm::dot(b->position - eye, ahead);
    });

    program_.Use();
    glBindVertexArray(vao_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0 stores 0.5, where the
    // colour factors would store 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    const Matrix4 vp = cam.viewProjectionMatrix();
    const Texture& atlas = *Font::Atlas();
    const float aw = static_cast<float>(atlas.width()), ah = static_cast<float>(atlas.height());
    for (const WorldUiPanel* p : order) {
        const UiPainter& painter = p->painter;
        // Glyph rectangles are in atlas pixels until drawn (the atlas may have grown).
        scratch_ = painter.vertices();
        // The conversion works on a copy because the panels are const and may be drawn again for
        // another camera. In an atlas 512 high, y = 128 from the top becomes v = 0.75.
        for (const auto& b : painter.batches())
            if (b.atlasPixels)
                for (uint32_t i = b.firstVertex;
                     i < b.firstVertex + b.vertexCount && i < scratch_.size(); ++i)
                    scratch_[i].uv = Vector2(scratch_[i].uv.x / aw, 1.0f - scratch_[i].uv.y / ah);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(UiVertex)),
                     scratch_.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(painter.indices().size() * 4),
                     painter.indices().data(), GL_STREAM_DRAW);
        program_.Set("uMvp", vp * p->ModelFor(cam));
        for (const auto& b : painter.batches()) {
            if (b.indexCount == 0) continue;
            program_.Set("uPremultiplied", b.texture && b.texture->renderTarget() ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, textureId(b.texture ? *b.texture : *Texture::White()));
            // The offset is in bytes, 4 per index: a batch starting at index 6 begins at byte 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * 4));
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(b.indexCount / 3);
        }
    }
    glDisable(GL_BLEND);
    // Left off, the mask would also keep a later glClear from clearing the depth buffer.
    glDepthMask(GL_TRUE);
}

}  // namespace engine
