/*
 * Holds the GLSL text of the render programs as vertex and fragment pairs that are joined by the
 * names of their in and out variables. The mesh, depth and outline vertex programs splice in one
 * shared Model() function, so the same vertex lands in the same world position in each pass.
 * Skinned() takes one of those three and switches Model() to the bone blend by adding a define. A
 * change to an attribute location here must be matched where the vertex arrays are set up.
 */
#include "engine/render/gl_shaders.h"

#include <string>

namespace engine::shaders {

// The model matrix of a vertex: the instance's, or with SKINNED defined the blend
// of its four bones' palette matrices (three rows each in a buffer texture; an
// index past the renderer's bones uses its last one). Skinned instances carry the
// first row of their palette and their bone count in the instance matrix's first
// column, so renderers sharing a mesh and material draw in one instanced call.
#define RAILSHOT_MODEL_MATRIX                                                              \
    "layout(location = 4) in mat4 aModel;\n"                                               \
    "#ifdef SKINNED\n"                                                                     \
    "layout(location = 9) in uvec4 aBones;\n"                                              \
    "layout(location = 10) in vec4 aWeights;\n"                                            \
    "uniform samplerBuffer uPalette;\n"                                                    \
    "mat4 Bone(uint i) {\n"                                                                \
    "    int count = int(aModel[0][1] + 0.5);\n"                                           \
    "    int b = int(aModel[0][0] + 0.5) + int(min(i, uint(max(count - 1, 0)))) * 3;\n"    \
    "    return transpose(mat4(texelFetch(uPalette, b), texelFetch(uPalette, b + 1),\n"    \
    "                          texelFetch(uPalette, b + 2), vec4(0.0, 0.0, 0.0, 1.0)));\n" \
    "}\n"                                                                                  \
    "mat4 Model() {\n"                                                                     \
    "    return Bone(aBones.x) * aWeights.x + Bone(aBones.y) * aWeights.y +\n"             \
    "           Bone(aBones.z) * aWeights.z + Bone(aBones.w) * aWeights.w;\n"              \
    "}\n"                                                                                  \
    "#else\n"                                                                              \
    "mat4 Model() { return aModel; }\n"                                                    \
    "#endif\n"

// The inverse transpose keeps normals perpendicular to the surface when the model matrix scales
// axes unequally. The shadow lookup uses a point moved along the normal by uShadowNormalOffset
// world units, while gl_Position uses the unmoved one. uUVTransform holds the scale in xy and the
// offset in zw: uv (0.5, 0.5) with (2, 2, 0.25, 0) gives (1.25, 1).
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
)" RAILSHOT_MODEL_MATRIX R"(
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUVTransform;
uniform float uShadowNormalOffset;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadowPos;
void main() {
    mat4 model = Model();
    vec4 world = model * vec4(aPos, 1.0);
    mat3 nm = transpose(inverse(mat3(model)));
    vNormal = normalize(nm * aNormal);
    vWorldPos = world.xyz;
    vUV = aUV * uUVTransform.xy + uUVTransform.zw;
    vColor = aColor;
    vShadowPos = uLightViewProj * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Shadow() averages nine depth comparisons around the point and dims only the direct light, never
// the ambient: 3 of 9 lit at strength 0.75 gives 0.25 + 0.75 / 3 = 0.5. Points outside the map
// count as lit. Normals of back faces are flipped so both sides light correctly. Emission is added
// before fog, so it fades with distance too. Fog mode 1 is linear: from 10 to 50, a distance of 30
// keeps 20 / 40 = half the colour, and the 1e-4 floor prevents a division by zero when both ends
// are equal.
const char* const kMeshFragment = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadowPos;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uVertexColors;
uniform int uLit;
uniform int uBlend;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform vec2 uShadowTexel;
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec3 uFogParams;
uniform vec3 uFogColor;
out vec4 fragColor;

float Shadow() {
    if (uShadowStrength <= 0.0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - uShadowBias));
    return mix(1.0, sum / 9.0, uShadowStrength);
}

void main() {
    vec4 base = texture(uTex, vUV) * uColor * mix(vec4(1.0), vColor, uVertexColors);
    vec3 rgb = base.rgb;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y)
                                  : mix(uAmbientEquator, uAmbientGround, -n.y);
        float ndl = max(dot(n, -uLightDir), 0.0);
        float lit = ndl > 0.0 ? Shadow() : 1.0;
        rgb = base.rgb * (ambient + uLightColor * ndl * lit);
    }
    rgb += uEmission;
    if (uFogMode != 0) {
        float d = length(vWorldPos - uCameraPos);
        float f;
        if (uFogMode == 1) f = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
        else if (uFogMode == 2) f = exp(-uFogParams.z * d);
        else f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
        // Additive light fades to nothing in fog; everything else to the fog colour.
        rgb = uBlend == 2 ? rgb * f : mix(uFogColor, rgb, f);
    }
    fragColor = vec4(rgb, uBlend == 0 ? 1.0 : base.a);
}
)";

// Going through Model() gives a skinned mesh the depth of its current pose. The attribute
// locations are those of the mesh program, so the same vertex array serves both.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
)" RAILSHOT_MODEL_MATRIX R"(
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * Model() * vec4(aPos, 1.0); }
)";

// The empty body is enough: the rasteriser supplies the depth, and there is no colour output.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

const char* const kOutlineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 8) in vec3 aSmoothNormal;
)" RAILSHOT_MODEL_MATRIX R"(
uniform mat4 uViewProj;
uniform vec2 uViewport;
uniform float uWidth;
void main() {
    mat4 model = Model();
    vec4 world = model * vec4(aPos, 1.0);
    vec3 n = normalize(transpose(inverse(mat3(model))) * aSmoothNormal);
    vec4 clip = uViewProj * world;
    vec2 dir = (uViewProj * vec4(n, 0.0)).xy;
    float len = length(dir);
    if (len > 1e-6) clip.xy += dir / len * uWidth * 2.0 / uViewport * clip.w;
    gl_Position = clip;
}
)";

const char* const kOutlineFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Needs no vertex buffer, just a draw of three vertices: ids 0, 1 and 2 give (-1, -1), (3, -1) and
// (-1, 3), one triangle that covers the whole screen. With z equal to w the depth is 1, the far
// plane, so a depth test against a buffer cleared to 1 must accept equal values.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel at the near and far planes and takes the difference as the view ray, so no
// camera position is needed. The exponents below 1 make the colour leave the horizon quickly: at t
// = 0.5 the upper mix is already about 0.66. Splitting on the sign of t keeps the base of pow from
// being negative, which GLSL leaves undefined.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float t = dir.y;
    vec3 c = t >= 0.0 ? mix(uHorizon, uTop, pow(t, 0.6)) : mix(uHorizon, uBottom, pow(-t, 0.4));
    fragColor = vec4(c, 1.0);
}
)";

// Colour sits at location 1, where the mesh layout has its normal, so lines need a vertex array of
// their own.
const char* const kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Pixel (0, 0) maps to the bottom left corner and y grows upwards: on an 800 by 600 screen, (400,
// 300) lands at (0, 0), the centre.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uPremultiplied;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUV) * vColor;
    if (uPremultiplied != 0) fragColor.rgb *= vColor.a;
}
)";

// GLSL wants #version ahead of other directives, and the define must precede the #ifdef in the
// model matrix code, so it goes right after the first line. This relies on the sources starting
// with #version directly after the opening parenthesis; a leading newline would put the define in
// front of it.
std::string Skinned(const char* vertexSource) {
    std::string s = vertexSource;
    const size_t line = s.find('\n');
    s.insert(line == std::string::npos ? s.size() : line + 1, "#define SKINNED 1\n");
    return s;
}

}  // namespace engine::shaders
