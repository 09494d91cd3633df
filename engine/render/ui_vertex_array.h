#pragma once
// The vertex array both UI programs read: UiVertex (position, uv, colour) from one
// vertex and one index buffer.
#include <epoxy/gl.h>

namespace engine {

// Makes the three GL objects and binds the UiVertex layout to them.
void CreateUiVertexArray(GLuint& vao, GLuint& vbo, GLuint& ibo);

}  // namespace engine
