#pragma once
// A ribbon behind a moving object: a point is kept wherever the object has moved
// `minVertexDistance` since the last one, and each point lives `time` seconds (game
// time). Width and colour run from the head (start) to the oldest point (end).
#include <vector>

#include "engine/core/color.h"
#include "engine/render/renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
    RAILSHOT_COMPONENT(TrailRenderer, Renderer)
  public:
    TrailRenderer();
    ~TrailRenderer() override;

    float time = 0.3f;        // seconds a point lives
    float startWidth = 0.1f;  // units, at the head
    float endWidth = 0.0f;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0.0f);
    float minVertexDistance = 0.1f;  // units
    // Off: no new points (the old ones fade away); back on: it goes on from here.
    bool emitting = true;

    // Forgets every point (a pooled bullet fired anew).
    void Clear();
    int positionCount() const { return static_cast<int>(points_.size()); }
    // Engine side: after the late hooks, with the game clock in seconds.
    void Record(float now);

    Bounds bounds() const override;
    void Collect(const RenderView& view, std::vector<DrawItem>& out) override;
    bool viewDependent() const override { return true; }
    void Visit(FieldVisitor& v) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Point {
        Vector3 position;
        float born;
    };
    std::vector<Point> points_;  // oldest first
    float now_ = 0.0f;
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
