#pragma once
// Renderers put meshes with materials on screen. Renderer is the shared base (its
// materials, shadows, static flag); MeshRenderer draws the MeshFilter's mesh on the
// same object, one material per sub-mesh (the last material repeats).
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw_item.h"
#include "engine/render/render_fields.h"

namespace engine {

class Renderer : public Behaviour {
    RAILSHOT_COMPONENT(Renderer, Behaviour)
  public:
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;  // among blended renderers: higher draws later
    // Scenery that never moves or changes while active: drawn merged with other
    // static renderers of the same material (moving it later rebuilds the batch).
    bool isStatic = false;

    // The first material, shared with whoever else uses it.
    Material* sharedMaterial() const {
        return materials.empty() ? nullptr : materials.front().get();
    }
    // Swaps the first material (a hit flash: normal <-> dark and back).
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of its first material, made on the first call, so
    // changing it affects only this renderer.
    std::shared_ptr<Material> material();

    // World-space box around what it draws.
    virtual Bounds bounds() const { return {}; }
    // Adds what it draws this frame.
    virtual void Collect(const RenderView& view, std::vector<DrawItem>& out) = 0;
    // True when the geometry depends on the viewer (camera-facing quads): collected
    // once per camera instead of once per frame.
    virtual bool viewDependent() const { return false; }

    void Visit(FieldVisitor& v) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    DrawItem BaseItem() const;
    // One item per drawable sub-mesh of `mesh`, each with its material (needs materials).
    void PushSubMeshes(DrawItem d, const Mesh& mesh, std::vector<DrawItem>& out) const;

  private:
    bool ownsMaterial_ = false;
};

class MeshFilter final : public Component {
    RAILSHOT_COMPONENT(MeshFilter, Component)
  public:
    std::shared_ptr<Mesh> mesh;
    void Visit(FieldVisitor& v) override;
};

class MeshRenderer : public Renderer {
    RAILSHOT_COMPONENT(MeshRenderer, Renderer)
  public:
    const Mesh* mesh() const;
    Bounds bounds() const override;
    void Collect(const RenderView& view, std::vector<DrawItem>& out) override;

  private:
    mutable Ref<MeshFilter> filter_;
};

}  // namespace engine
