/*
 * Mirrors CPU meshes and textures in GL objects. The Get calls find an entry by serial, upload
 * again if its version differs and stamp it with the current frame; Sweep later deletes entries
 * whose stamp is too old. BeginFrame therefore has to advance the frame for ageing to work.
 * SetInstanceBuffer must come before a mesh's first upload, because the vertex array records that
 * buffer once. Render textures bypass the texture map and are answered by the target pool.
 */
#include "engine/render/gpu_cache.h"

#include <cstring>
#include <map>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/render_target_pool.h"
#include "engine/render/texture.h"

namespace engine {

// Makes no GL calls, so the objects are released by Clear, which needs the context current.
GpuCache::~GpuCache() = default;

void GpuCache::Upload(GpuMesh& g, const Mesh& mesh) {
    // Runs once per entry: the buffer names and attribute layout stay fixed, and later versions
    // only refill the buffers.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glEnableVertexAttribArray(0);
        // The offsets follow the packing below: position at 0, normal at 12, uv at 24 and colour
        // at 32, which ends at kStride, 36.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(24));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                              reinterpret_cast<void*>(32));
        // The vertex array stores this index buffer binding, so it must be bound here while g.vao
        // is current.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        // Per-instance model matrices: locations 4..7, pointed at the right offset per draw.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // A mat4 attribute takes four locations, one per column of 16 bytes. Divisor 1 advances
        // them once per instance instead of once per vertex.
        for (int i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, 64,
                                  reinterpret_cast<void*>(16 * i));
            glVertexAttribDivisor(4 + i, 1);
        }
        // No smoothed normals until an outline asks: a constant stands in.
        glVertexAttrib3f(8, 0, 1, 0);
    }
    // Must precede the index buffer binding further down, which would otherwise change whichever
    // vertex array was bound before.
    glBindVertexArray(g.vao);
    const size_t n = mesh.vertices().size();
    std::vector<unsigned char> data(n * kStride);
    // Interleaves the mesh's separate arrays. Normals, uvs and colours are read with the vertex
    // index, so each needs at least as many entries as there are vertices.
    for (size_t i = 0; i < n; ++i) {
        unsigned char* p = &data[i * kStride];
        std::memcpy(p, &mesh.vertices()[i], 12);
        std::memcpy(p + 12, &mesh.normals()[i], 12);
        std::memcpy(p + 24, &mesh.uv()[i], 8);
        std::memcpy(p + 32, &mesh.colors()[i], 4);
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * 4),
                 mesh.indices().data(), GL_STATIC_DRAW);
    if (mesh.skinned())
        UploadSkin(g, mesh);
    else if (g.skin) {
        // The mesh had weights in an earlier version: its skin arrays are switched off, and the
        // buffer is kept for reuse until Sweep.
        glDisableVertexAttribArray(9);
        glDisableVertexAttribArray(10);
    }
    g.version = mesh.version();
}

// Expects Upload to have bound g.vao, since the attribute setup at the end is recorded in it.
void GpuCache::UploadSkin(GpuMesh& g, const Mesh& mesh) {
    struct Skin {
        uint16_t bones[4];
        float weights[4];
    };
    // Four 2-byte bones and four floats make 8 + 16 = 24 bytes, and the weights' offset of 8
    // further down depends on it.
    static_assert(sizeof(Skin) == 24, "skin vertex layout");
    const auto& w = mesh.boneWeights();
    std::vector<Skin> data(w.size());
    for (size_t i = 0; i < w.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            data[i].bones[k] = w[i].bones[k];
            data[i].weights[k] = w[i].weights[k];
        }
    if (!g.skin) glGenBuffers(1, &g.skin);
    glBindBuffer(GL_ARRAY_BUFFER, g.skin);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(Skin)), data.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(9);
    // The integer variant is required because the shader declares the bones as uvec4; the plain
    // call would convert them to floats.
    glVertexAttribIPointer(9, 4, GL_UNSIGNED_SHORT, sizeof(Skin), nullptr);
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Skin), reinterpret_cast<void*>(8));
}

// A new entry has version 0, so mesh versions have to start above 0 to get a first upload. The
// reference stays valid when other entries are added, until Sweep erases this one.
const GpuMesh& GpuCache::Get(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.serial()];
    if (g.version != mesh.version()) Upload(g, mesh);
    g.lastUsed = frame_;
    return g;
}

const GpuMesh& GpuCache::GetWithSmoothNormals(const Mesh& mesh) {
    // Makes sure the vertex array exists and is up to date, and stamps the entry as used.
    Get(mesh);
    GpuMesh& g = meshes_[mesh.serial()];
    if (g.smoothVersion == mesh.version()) return g;
    // Hard-edged meshes (a cube) have split vertices: average the normals of every
    // vertex at the same position so the pushed-out hull has no gaps at the edges.
    const auto& v = mesh.vertices();
    const auto& nrm = mesh.normals();
    // Snaps positions to a grid of 1e-4 units so that tiny float differences still meet: 1.00001
    // and 1.00002 both give 10000.
    auto key = [](const Vector3& p) {
        return std::tuple<long, long, long>(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f),
                                            std::lround(p.z * 1e4f));
    };
    // At a cube corner the normals (1, 0, 0), (0, 1, 0) and (0, 0, 1) add up to (1, 1, 1), and
    // normalising gives each of the split vertices the same diagonal.
    std::map<std::tuple<long, long, long>, Vector3> sums;
    for (size_t i = 0; i < v.size(); ++i)
        sums[key(v[i])] += nrm[i];
    std::vector<Vector3> smooth(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        smooth[i] = Normalized(sums[key(v[i])]);
    if (!g.smoothNormals) glGenBuffers(1, &g.smoothNormals);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.smoothNormals);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(smooth.size() * 12), smooth.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    g.smoothVersion = mesh.version();
    return g;
}

// A render texture yields its pool picture, or white when there is no pool or it is the one being
// drawn into. Filter, wrap and mipmap settings are applied during an upload, so they take effect
// with a new version.
GLuint GpuCache::Get(const Texture& texture) {
    if (const RenderTexture* rt = texture.renderTarget())
        return targets_ && rt != drawingInto_ ? targets_->Colour(*rt) : Get(*Texture::White());
    GpuTexture& t = textures_[texture.serial()];
    t.lastUsed = frame_;
    // The id check covers a fresh entry, whose version of 0 could equal the texture's.
    if (t.version == texture.version() && t.id) return t.id;
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Images are stored top row first; GL's first row is the bottom one.
    const Bitmap& img = texture.image();
    std::vector<uint8_t> flipped(img.rgba.size());
    const size_t row = static_cast<size_t>(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
        std::memcpy(&flipped[y * row], &img.rgba[(img.height - 1 - y) * row], row);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    const bool point = texture.filterMode == FilterMode::Point;
    // Has to follow glTexImage2D, as the smaller levels are built from level 0. Without them the
    // filter must be a plain one, or GL treats the texture as incomplete.
    if (texture.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    texture.mipmaps ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR)
                                    : (point ? GL_NEAREST : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = texture.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t.version = texture.version();
    return t.id;
}

void GpuCache::Sweep(int frames) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // An entry exactly `frames` old stays: at frame 100 with a limit of 10, one last used at
        // 90 is kept and one from 89 goes.
        if (frame_ - it->second.lastUsed > frames) {
            GpuMesh& g = it->second;
            glDeleteVertexArrays(1, &g.vao);
            // Buffers that were never created are 0 here, which glDeleteBuffers ignores.
            GLuint buffers[] = {g.vbo, g.ibo, g.smoothNormals, g.skin};
            glDeleteBuffers(4, buffers);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > frames) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuCache::Clear() {
    // Moves the clock far ahead so that even entries used in this frame are older than 0 and get
    // swept.
    frame_ += 1 << 30;
    Sweep(0);
}

}  // namespace engine
