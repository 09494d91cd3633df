/*
 * Owns the name of one GL program: Build fills id_, Use makes it current and the Set overloads
 * write its uniforms. glUniform calls act on the current program, so Use has to come before Set.
 */
#pragma once
// A linked GLSL program with its uniform locations looked up once. Private.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/core/color.h"
#include "engine/core/math.h"

namespace engine {

class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    // A copy would hold the same program name in a second owner.
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the compiler's message logged.
    bool Build(const char* name, const std::string& vertex, const std::string& fragment);
    void Use() const { glUseProgram(id_); }
    bool valid() const { return id_ != 0; }
    GLint Location(const char* uniform);

    void Set(const char* u, int v) { glUniform1i(Location(u), v); }
    void Set(const char* u, float v) { glUniform1f(Location(u), v); }
    void Set(const char* u, const Vector2& v) { glUniform2f(Location(u), v.x, v.y); }
    void Set(const char* u, const Vector3& v) { glUniform3f(Location(u), v.x, v.y, v.z); }
    void Set(const char* u, const Vector4& v) { glUniform4f(Location(u), v.x, v.y, v.z, v.w); }
    void Set(const char* u, const Color& c) { glUniform4f(Location(u), c.r, c.g, c.b, c.a); }
    // GL_FALSE hands the 16 floats over as they lie in memory, which GLSL reads column by column.
    void Set(const char* u, const Matrix4& m) {
        glUniformMatrix4fv(Location(u), 1, GL_FALSE, &m[0][0]);
    }

  private:
    // GL does not name a program 0, so valid() takes 0 as nothing built.
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine
