#pragma once
// Merges static mesh renderers into a few world-space meshes: one per material,
// layer, shadow flags and 32-unit ground cell (cells keep culling useful on long
// levels). Rebuilt whenever the set of static renderers, their poses, meshes or
// materials change. Private to the render module.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/draw_item.h"

namespace engine {

class Renderer;
class Mesh;
class Material;

class StaticBatcher {
  public:
    static constexpr float kCellSize = 32.0f;  // units

    // Brings the batches up to date with these renderers (the static ones among them
    // are batched; renderers listed in `exclude` stay out, e.g. outlined ones).
    void Update(const std::vector<Renderer*>& renderers,
                const std::vector<const Renderer*>& exclude);
    const std::vector<DrawItem>& items() const { return items_; }
    // Whether this renderer is drawn through a batch.
    bool Batched(const Renderer* r) const;
    int batchCount() const { return static_cast<int>(items_.size()); }
    int rebuilds() const { return rebuilds_; }

  private:
    uint64_t Signature(const std::vector<Renderer*>& renderers,
                       const std::vector<const Renderer*>& exclude) const;
    void Rebuild(const std::vector<Renderer*>& renderers,
                 const std::vector<const Renderer*>& exclude);

    uint64_t signature_ = 0;
    std::vector<DrawItem> items_;
    std::vector<std::shared_ptr<Mesh>> meshes_;
    std::vector<std::shared_ptr<Material>> materials_;  // kept alive for the items
    std::vector<const Renderer*> batched_;              // sorted
    int rebuilds_ = 0;
};

}  // namespace engine
