#pragma once
// GLSL 3.30 sources of the render module's programs. Private.
#include <string>

namespace engine::shaders {

// Meshes: lit or unlit, textured, vertex colours, emission, shadows, fog.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The skinned form of a mesh, depth or outline vertex program: bones from a palette.
std::string Skinned(const char* vertexSource);
// Depth only, for the shadow map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// Meshes pushed out along their smoothed normals by a width in pixels, one colour.
extern const char* const kOutlineVertex;
extern const char* const kOutlineFragment;
// Full-screen sky gradient.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// World-space debug lines: position and colour per vertex.
extern const char* const kLineVertex;
extern const char* const kLineFragment;
// Screen-space 2D (UI, text, overlays): pixel positions, texture, colour; with
// uPremultiplied set the texture's colour is premultiplied by its alpha (a camera's
// picture) and is blended as such.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace engine::shaders
