#include "engine/render/render_defaults.h"

#include <cmath>

#include "engine/core/statics.h"
#include "engine/render/material.h"

namespace engine::defaults {
namespace {

struct Slots {
    std::shared_ptr<Material> particle, line;
};
Slots& Get() {
    static Slots slots;
    return slots;
}
[[maybe_unused]] const bool reset = [] {
    EngineStatics::OnReset([] { Get() = {}; });
    return true;
}();

std::shared_ptr<Texture> SoftDot() {
    constexpr int kSize = 64;
    Bitmap img{kSize, kSize, std::vector<uint8_t>(kSize * kSize * 4, 255)};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
            const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            const float a = (1.0f - d) * (1.0f - d);
            img.rgba[(y * kSize + x) * 4 + 3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    auto t = std::make_shared<Texture>("Default-Particle", std::move(img));
    t->wrapMode = WrapMode::Clamp;
    return t;
}

}  // namespace

const std::shared_ptr<Material>& ParticleMaterial() {
    auto& m = Get().particle;
    if (!m) {
        m = Material::Create("Default-Particle", Color::White(), false, BlendMode::Additive);
        m->texture = SoftDot();
        m->cull = CullMode::Off;
    }
    return m;
}

const std::shared_ptr<Material>& LineMaterial() {
    auto& m = Get().line;
    if (!m) {
        m = Material::Create("Default-Line", Color::White(), false, BlendMode::Transparent);
        m->cull = CullMode::Off;
    }
    return m;
}

}  // namespace engine::defaults
