/*
 * Sets up the GL objects that feed UiVertex data to a shader, leaving the buffers empty.
 */
#include "engine/render/ui_vertex_array.h"

#include "engine/render/ui_painter.h"

namespace engine {

void CreateUiVertexArray(GLuint& vao, GLuint& vbo, GLuint& ibo) {
    // Two floats, two floats and four bytes make 20, with offsets 0, 8 and 16 below; a changed
    // UiVertex has to change them too.
    static_assert(sizeof(UiVertex) == 20, "UI vertex layout");
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(16));
    glBindVertexArray(0);
}

}  // namespace engine
