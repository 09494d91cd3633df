/*
 * Draws a wave that travels along the line toward x = 0. Start samples the first heights; Update
 * shifts them one point down the line, takes a new sample at the far end and passes the points to
 * the renderer. The amplitude counts only when a sample is taken, so a kick enters at x = 1 and
 * moves along with the shifts.
 */
#include "src/shooting/show_line_effect.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/noise.h"
#include "engine/core/time.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(ShowLineEffect)

namespace {
// Noise centred on 0, about ±0.5 like a 0..1 noise less one half.
float Wave(float x) {
    return engine::Noise::Perlin(x + 0.37f, 0.21f) * 0.5f;
}
}  // namespace

void ShowLineEffect::Start() {
    if (!line) line.Reset(GetComponent<engine::LineRenderer>());
    // A single point would make the divisor PointCount - 1 below zero.
    if (PointCount < 2 || PointCount > kMaxPoints) {
        const int bounded = std::clamp(PointCount, 2, kMaxPoints);
        engine::Log::Error("ShowLineEffect on \"{}\": PointCount {} out of 2..{}; {} used",
                           gameObject()->name(), PointCount, kMaxPoints, bounded);
        PointCount = bounded;
    }
    // Start must come before a kick: an earlier SetStrengh would become the resting amplitude too.
    m_strengh = strengh;
    points.assign(static_cast<size_t>(PointCount), engine::Vector3(0.0f));
    for (int j = 0; j < PointCount; ++j) {
        const float x = static_cast<float>(j) / static_cast<float>(PointCount - 1);
        points[static_cast<size_t>(j)] = {x, Wave(x * rate) * strengh, 0};
    }
    if (engine::LineRenderer* l = line.Get()) l->SetPositions(points);
}

void ShowLineEffect::Update() {
    if (points.empty()) return;
    m_updatetime += engine::Time::deltaTime();
    if (m_updatetime > updateTime) {
        for (size_t i = 0; i + 1 < points.size(); ++i)
            points[i].y = points[i + 1].y;
        points.back().y = Wave(engine::Time::time() * rate) * strengh;
        m_updatetime = 0;
    }
    if (engine::LineRenderer* l = line.Get()) l->SetPositions(points);
    // With time 0 at 60 frames a second, a frame closes 1/30 of the gap: 4 over a rest of 1
    // becomes 3.9.
    strengh += (m_strengh - strengh) * std::clamp(time + 2 * engine::Time::deltaTime(), 0.0f, 1.0f);
}

void ShowLineEffect::SetStrengh(float s) {
    time = 0;
    strengh = s;
}

void ShowLineEffect::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("PointCount", PointCount)("length", length)("line", line)("rate", rate)(
        "moveSpeed", moveSpeed)("strengh", strengh)("updateTime", updateTime);
}

}  // namespace game
