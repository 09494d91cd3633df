#pragma once
// GPU copies of meshes and textures, keyed by their serial and refreshed when their
// version changes. Entries unused for a while are dropped. Needs the GL context
// current. Private to the render module.
#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

namespace engine {

class Mesh;
class Texture;
class RenderTexture;
class RenderTargetPool;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, smoothNormals = 0;
    GLuint skin = 0;  // bone indices and weights (locations 9, 10), skinned meshes only
    uint64_t version = 0;
    uint64_t smoothVersion = 0;
    int64_t lastUsed = 0;
};

class GpuCache {
  public:
    // Interleaved vertex layout: position, normal, uv (floats), colour (4 bytes).
    static constexpr GLsizei kStride = 36;

    GpuCache() = default;
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    // The instance buffer every mesh VAO reads its per-instance matrices from.
    void SetInstanceBuffer(GLuint buffer) { instanceBuffer_ = buffer; }
    const GpuMesh& Get(const Mesh& mesh);
    // Also fills location 8 with normals averaged over vertices at the same place.
    const GpuMesh& GetWithSmoothNormals(const Mesh& mesh);
    GLuint Get(const Texture& texture);
    // Where render textures' pictures come from; the one being drawn into reads as
    // white (a picture cannot sample itself).
    void SetRenderTargets(RenderTargetPool* pool) { targets_ = pool; }
    void SetDrawingInto(const RenderTexture* texture) { drawingInto_ = texture; }
    void BeginFrame(int64_t frame) { frame_ = frame; }
    // Drops what was not used in the last `frames` frames.
    void Sweep(int frames);
    void Clear();
    size_t meshCount() const { return meshes_.size(); }
    size_t textureCount() const { return textures_.size(); }

  private:
    struct GpuTexture {
        GLuint id = 0;
        uint64_t version = 0;
        int64_t lastUsed = 0;
    };
    void Upload(GpuMesh& g, const Mesh& mesh);
    void UploadSkin(GpuMesh& g, const Mesh& mesh);
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    GLuint instanceBuffer_ = 0;
    int64_t frame_ = 0;
    RenderTargetPool* targets_ = nullptr;
    const RenderTexture* drawingInto_ = nullptr;
};

}  // namespace engine
