#pragma once
// A decorative wave on a line renderer: `PointCount` points along x from 0 to 1 with
// noise heights that scroll one point every `updateTime` seconds. SetStrengh kicks the
// amplitude, which relaxes back to its resting value.
#include <vector>

#include "engine/core/component.h"
#include "engine/render/line_renderer.h"

namespace game {

class ShowLineEffect : public engine::Behaviour {
    RAILSHOT_COMPONENT(ShowLineEffect, engine::Behaviour)
  public:
    static constexpr int kMaxPoints = 4096;

    int PointCount = 10;  // 2..kMaxPoints
    float length = 1;     // not read
    engine::Ref<engine::LineRenderer> line;
    std::vector<engine::Vector3> points;
    float rate = 1;  // noise frequency
    float moveSpeed = 1;
    float strengh = 1;        // current amplitude
    float m_strengh = 0;      // resting amplitude
    float updateTime = 0.1f;  // seconds per shift
    float m_updatetime = 0;
    float time = 0;

    void SetStrengh(float s);
    void Start() override;
    void Update() override;
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
