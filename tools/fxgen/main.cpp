// Paints the sights, the hit marker, the rocket icon and the particle sprites from
// signed distances. `fxgen` writes them under assets/; `fxgen --check` exits with status 1
// when a committed picture differs from what it would paint.
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "tools/common/png_check.h"

namespace {

struct Rgba {
    float r, g, b, a;
};

// Distance (pixels, negative inside) and colour of each layer, painted back to front.
struct Layer {
    std::function<float(float, float)> sdf;
    Rgba color;
};

struct Picture {
    std::string path;  // under assets/, without ".png"
    int size;
    std::vector<Layer> layers;
    // Soft sprites paint a radial falloff instead of layers.
    std::function<Rgba(float, float)> soft;
};

float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}
float Ring(float x, float y, float cx, float cy, float r, float half) {
    return std::fabs(Circle(x, y, cx, cy, r)) - half;
}
// A segment of half-width `half` from (ax, ay) to (bx, by).
float Segment(float x, float y, float ax, float ay, float bx, float by, float half) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - half;
}
using Sdf = std::function<float(float, float)>;
Sdf Union(std::vector<Sdf> parts) {
    return [parts](float x, float y) {
        float d = 1e9f;
        for (const Sdf& p : parts)
            d = std::min(d, p(x, y));
        return d;
    };
}
Sdf Grow(Sdf s, float by) {
    return [s, by](float x, float y) { return s(x, y) - by; };
}

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kEdge{0.05f, 0.06f, 0.1f, 0.85f};  // the dark edge that keeps it readable

// White shape over its own dark outline.
std::vector<Layer> Outlined(const Sdf& shape, float edge = 3.0f) {
    return {{Grow(shape, edge), kEdge}, {shape, kWhite}};
}

std::vector<Picture> Pictures() {
    std::vector<Picture> out;
    const float c = 64;
    // Four ticks with a gap around a dot: the rifle crosshair.
    out.push_back(
        {"UI/Sights/sight_common",
         128,
         Outlined(Union({[=](float x, float y) { return Segment(x, y, c, 10, c, 46, 2.5f); },
                         [=](float x, float y) { return Segment(x, y, c, 82, c, 118, 2.5f); },
                         [=](float x, float y) { return Segment(x, y, 10, c, 46, c, 2.5f); },
                         [=](float x, float y) { return Segment(x, y, 82, c, 118, c, 2.5f); },
                         [=](float x, float y) { return Circle(x, y, c, c, 3.5f); }})),
         {}});
    // Shotgun spread: a circle of the pellets' reach with a centre dot.
    out.push_back({"UI/Sights/sight_parabola",
                   128,
                   Outlined(Union({[=](float x, float y) { return Ring(x, y, c, c, 50, 2.5f); },
                                   [=](float x, float y) { return Circle(x, y, c, c, 3.5f); }})),
                   {}});
    // Machine-gun brackets: four corners of a square.
    out.push_back(
        {"UI/Sights/sight_rectangle",
         128,
         Outlined(Union({[=](float x, float y) { return Segment(x, y, 14, 14, 40, 14, 2.5f); },
                         [=](float x, float y) { return Segment(x, y, 14, 14, 14, 40, 2.5f); },
                         [=](float x, float y) { return Segment(x, y, 114, 14, 88, 14, 2.5f); },
                         [=](float x, float y) { return Segment(x, y, 114, 14, 114, 40, 2.5f); },
                         [=](float x, float y) { return Segment(x, y, 14, 114, 40, 114, 2.5f); },
                         [=](float x, float y) { return Segment(x, y, 14, 114, 14, 88, 2.5f); },
                         [=](float x, float y) { return Segment(x, y, 114, 114, 88, 114, 2.5f); },
                         [=](float x, float y) { return Segment(x, y, 114, 114, 114, 88, 2.5f); },
                         [=](float x, float y) { return Circle(x, y, c, c, 3.5f); }})),
         {}});
    // Throwing weapons: a small ring with a dot under it (where it lands).
    out.push_back(
        {"UI/Sights/sight_throw",
         128,
         Outlined(Union({[=](float x, float y) { return Ring(x, y, c, c, 22, 2.5f); },
                         [=](float x, float y) { return Circle(x, y, c, c, 3.5f); },
                         [=](float x, float y) { return Segment(x, y, c, 92, c, 112, 2.5f); }})),
         {}});
    // Holographic and scope reticle: ring, fine cross and a dot.
    out.push_back(
        {"UI/Sights/sight_sniperscope",
         128,
         Outlined(Union({[=](float x, float y) { return Ring(x, y, c, c, 56, 2.0f); },
                         [=](float x, float y) { return Segment(x, y, c, 8, c, 54, 1.2f); },
                         [=](float x, float y) { return Segment(x, y, c, 74, c, 120, 1.2f); },
                         [=](float x, float y) { return Segment(x, y, 8, c, 54, c, 1.2f); },
                         [=](float x, float y) { return Segment(x, y, 74, c, 120, c, 1.2f); },
                         [=](float x, float y) { return Circle(x, y, c, c, 2.5f); }}),
                  2.0f),
         {}});
    // Hit marker: four diagonal strokes, shown white and tinted by the sight.
    out.push_back(
        {"UI/Sights/hit_marker",
         128,
         Outlined(Union({[=](float x, float y) { return Segment(x, y, 30, 30, 48, 48, 3.0f); },
                         [=](float x, float y) { return Segment(x, y, 98, 30, 80, 48, 3.0f); },
                         [=](float x, float y) { return Segment(x, y, 30, 98, 48, 80, 3.0f); },
                         [=](float x, float y) { return Segment(x, y, 98, 98, 80, 80, 3.0f); }})),
         {}});
    // Rocket icon: a fat body with a pointed warhead and two tail fins, pointing up-right,
    // and the flame at its tail.
    {
        const Sdf body = [](float x, float y) { return Segment(x, y, 38, 90, 76, 52, 12.0f); };
        const Sdf head = [](float x, float y) { return Circle(x, y, 78, 50, 14.0f); };
        const Sdf tip = [](float x, float y) { return Segment(x, y, 80, 48, 104, 24, 4.0f); };
        const Sdf cone = [](float x, float y) { return Segment(x, y, 80, 48, 94, 34, 8.5f); };
        const Sdf finA = [](float x, float y) { return Segment(x, y, 40, 88, 22, 84, 6.0f); };
        const Sdf finB = [](float x, float y) { return Segment(x, y, 40, 88, 44, 106, 6.0f); };
        const Sdf flame = [](float x, float y) { return Circle(x, y, 24, 104, 9.0f); };
        Picture p{
            "UI/Sights/rpg_icon", 128, Outlined(Union({body, head, tip, cone, finA, finB})), {}};
        p.layers.push_back({flame, {1.0f, 0.48f, 0.1f, 1.0f}});
        out.push_back(p);
    }
    // Particle sprites: white, tinted by the particles' colour.
    out.push_back({"Effect/Textures/spark", 64, {}, [](float x, float y) {
                       const float d = std::hypot(x - 32, y - 32) / 32.0f;
                       const float core = std::clamp(1.0f - d * 2.5f, 0.0f, 1.0f);
                       const float glow = std::pow(std::clamp(1.0f - d, 0.0f, 1.0f), 2.0f);
                       return Rgba{1, 1, 1, std::clamp(core + glow * 0.6f, 0.0f, 1.0f)};
                   }});
    out.push_back({"Effect/Textures/puff", 64, {}, [](float x, float y) {
                       // Three lumps make it read as a cloud of dust, not a disc.
                       const float a = std::hypot(x - 28, y - 34) / 22.0f;
                       const float b = std::hypot(x - 40, y - 28) / 18.0f;
                       const float e = std::hypot(x - 36, y - 40) / 20.0f;
                       float v = 0;
                       for (float d : {a, b, e})
                           v = std::max(v, 1.0f - d * d);
                       return Rgba{1, 1, 1, std::clamp(v, 0.0f, 1.0f) * 0.9f};
                   }});
    // A gold coin seen face on, painted in its own colours (the particles stay white):
    // darker rim, raised inner ring and a shine at the top left, so it reads as a coin
    // at a few pixels across.
    out.push_back({"Effect/Textures/coin", 64, {}, [](float x, float y) {
                       const float d = std::hypot(x - 32, y - 32);
                       const float cover = std::clamp(28.5f - d, 0.0f, 1.0f);
                       Rgba face{1.0f, 0.82f, 0.22f, cover};
                       if (d > 24.0f || std::abs(d - 17.0f) < 1.6f)
                           face = {0.78f, 0.52f, 0.1f, cover};
                       const float shine =
                           std::clamp(1.0f - std::hypot(x - 24, y - 22) / 9.0f, 0.0f, 1.0f);
                       face.r = std::min(1.0f, face.r + shine * 0.5f);
                       face.g = std::min(1.0f, face.g + shine * 0.5f);
                       face.b = std::min(1.0f, face.b + shine * 0.6f);
                       return face;
                   }});
    // The dropped skin's burst behind its icon: twelve soft rays round a glow (Delivery_3),
    // and a bright ring for its landing in the corner (Delivery_2). White: tinted by the image.
    out.push_back({"Effect/Textures/delivery_rays", 128, {}, [](float x, float y) {
                       const float dx = x - 64, dy = y - 64;
                       const float d = std::hypot(dx, dy) / 64.0f;
                       const float ray =
                           std::pow(std::fabs(std::cos(6.0f * std::atan2(dy, dx))), 6.0f);
                       const float fade = std::clamp(1.0f - d, 0.0f, 1.0f);
                       const float glow = std::pow(fade, 3.0f);
                       return Rgba{1, 1, 1, std::clamp(ray * fade * 0.85f + glow, 0.0f, 1.0f)};
                   }});
    out.push_back({"Effect/Textures/delivery_ring", 128, {}, [](float x, float y) {
                       const float d = std::hypot(x - 64, y - 64) / 64.0f;
                       const float ring = std::exp(-std::pow((d - 0.72f) / 0.09f, 2.0f));
                       const float glow = 0.35f * std::pow(std::clamp(1.0f - d, 0.0f, 1.0f), 2.0f);
                       return Rgba{1, 1, 1, std::clamp(ring + glow, 0.0f, 1.0f)};
                   }});
    return out;
}

std::vector<uint8_t> Paint(const Picture& p) {
    std::vector<uint8_t> px(static_cast<size_t>(p.size * p.size * 4), 0);
    for (int y = 0; y < p.size; ++y)
        for (int x = 0; x < p.size; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            Rgba o{0, 0, 0, 0};
            if (p.soft) {
                o = p.soft(fx, fy);
            } else {
                for (const Layer& l : p.layers) {
                    const float cover = std::clamp(0.5f - l.sdf(fx, fy), 0.0f, 1.0f) * l.color.a;
                    if (cover <= 0) continue;
                    const float a = cover + o.a * (1 - cover);
                    o.r = (l.color.r * cover + o.r * o.a * (1 - cover)) / a;
                    o.g = (l.color.g * cover + o.g * o.a * (1 - cover)) / a;
                    o.b = (l.color.b * cover + o.b * o.a * (1 - cover)) / a;
                    o.a = a;
                }
            }
            uint8_t* q = &px[static_cast<size_t>((y * p.size + x) * 4)];
            const float v[4] = {o.r, o.g, o.b, o.a};
            for (int k = 0; k < 4; ++k)
                q[k] = static_cast<uint8_t>(std::lround(std::clamp(v[k], 0.0f, 1.0f) * 255.0f));
        }
    return px;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc > 1 && std::string(argv[1]) == "--check";
    const std::filesystem::path root(RAILSHOT_SOURCE_ASSETS);
    int stale = 0;
    for (const Picture& p : Pictures()) {
        const std::vector<uint8_t> px = Paint(p);
        const std::filesystem::path file = root / (p.path + ".png");
        if (check) {
            if (!tools::PngHolds(file, p.size, px)) {
                std::cout << file.string() << " differs from what fxgen paints\n";
                ++stale;
            }
            continue;
        }
        std::filesystem::create_directories(file.parent_path());
        if (!stbi_write_png(file.string().c_str(), p.size, p.size, 4, px.data(), p.size * 4)) {
            std::cerr << "fxgen: cannot write " << file.string() << "\n";
            return 2;
        }
        std::cout << "wrote " << file.string() << "\n";
    }
    return stale ? 1 : 0;
}
