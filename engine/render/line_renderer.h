#pragma once
// A ribbon through given points, facing the camera. Width and colour run from the
// first point (start) to the last (end).
#include <vector>

#include "engine/core/color.h"
#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
    RAILSHOT_COMPONENT(LineRenderer, Renderer)
  public:
    LineRenderer();
    ~LineRenderer() override;

    std::vector<Vector3> positions;
    bool useWorldSpace = true;  // false: positions are in the object's local space
    bool loop = false;
    float startWidth = 0.1f;  // units
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count))); }
    void SetPosition(int index, const Vector3& p);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> p) { positions = std::move(p); }

    Bounds bounds() const override;
    void Collect(const RenderView& view, std::vector<DrawItem>& out) override;
    bool viewDependent() const override { return true; }
    void Visit(FieldVisitor& v) override;

  private:
    std::vector<Vector3> WorldPoints() const;
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
