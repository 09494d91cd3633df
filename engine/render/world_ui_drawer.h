#pragma once
// Draws world-space UI panels inside a camera's 3D pass: depth-tested against the
// scene, not writing depth (a panel's own layers draw in paint order), far ones
// first, both sides visible. Needs the GL context current. Private.
#include <epoxy/gl.h>

#include <functional>
#include <vector>

#include "engine/render/frame_stats.h"
#include "engine/render/gl_program.h"
#include "engine/render/world_ui_panel.h"

namespace engine {

class Texture;

class WorldUiDrawer {
  public:
    bool Init();
    void Release();
    void Draw(const std::vector<WorldUiPanel>& panels, const Camera& camera,
              const std::function<GLuint(const Texture&)>& textureId, FrameStats& stats);

  private:
    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::vector<UiVertex> scratch_;
};

}  // namespace engine
