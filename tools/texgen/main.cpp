// Paints the showcase scene's textures: grass ground, wooden crate, painted barrel,
// metal plate. `texgen` writes them under assets/Showcase/Textures; `texgen --check`
// exits with status 1 when a committed picture differs from what it would paint.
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

struct Rgb {
    float r, g, b;
};

// Value noise from an integer hash: the same pictures on every machine.
float Hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps modulo 2^32, so large products are well defined and repeatable.
    // The low 16 bits of the result, divided by 65535, give a value from 0 to 1 inclusive.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Blends the hashes of the four lattice points around (x, y), first along x, then along y. Lattice
// indices wrap at period, which must be above 0.
float Noise(float x, float y, int seed, int period) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        // The second modulo handles negative indices, as C++ gives -1 % 8 = -1: that becomes 7,
        // and 8 becomes 0.
        return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    // Smoothstep weights flatten the blend at lattice points, which hides the grid. A fraction of
    // 0.25 becomes about 0.156.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Tileable fractal noise over a picture of `size` pixels.
float Fractal(int px, int py, int size, int seed, int baseCells) {
    // Octave weights are 0.5, 0.25, 0.125 and 0.0625, and dividing by their sum of 0.9375 brings
    // the result back to 0..1. With 8 base cells on 256 pixels the cells shrink from 32 pixels to
    // 4. Passing cells as the period makes the right edge meet the left.
    float sum = 0, amp = 0.5f, norm = 0;
    int cells = baseCells;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amp * Noise(px * cells / static_cast<float>(size),
                           py * cells / static_cast<float>(size), seed + octave, cells);
        norm += amp;
        amp *= 0.5f;
        cells *= 2;
    }
    return sum / norm;
}

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// paint receives coordinates from 0 to size - 1. The painters in Pictures repeat their size as a
// literal inside the lambda, so a change of size has to be made in both places.
struct Picture {
    std::string name;
    int size;
    std::function<Rgb(int, int)> paint;
};

std::vector<uint8_t> Paint(const Picture& p) {
    std::vector<uint8_t> px(static_cast<size_t>(p.size) * p.size * 4);
    for (int y = 0; y < p.size; ++y)
        for (int x = 0; x < p.size; ++x) {
            const Rgb c = p.paint(x, y);
            uint8_t* d = &px[(static_cast<size_t>(y) * p.size + x) * 4];
            // Clamping comes first because converting an out-of-range float to uint8_t is
            // undefined. Adding 0.5 rounds: 0.5 becomes 128, and 1.0 gives 255.5, which truncates
            // to 255.
            d[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
            d[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
            d[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
            d[3] = 255;
        }
    return px;
}

std::vector<Picture> Pictures() {
    std::vector<Picture> out;
    out.push_back({"ground", 256, [](int x, int y) {
                       const float n = Fractal(x, y, 256, 11, 8);
                       const float blades = Hash(x, y, 5);
                       Rgb c = Mix({0.28f, 0.45f, 0.18f}, {0.45f, 0.6f, 0.25f}, n);
                       // Only noise above 0.62 brings in the dry colour, so it forms patches. A
                       // value of 0.72 blends in a quarter of it.
                       c = Mix(c, {0.52f, 0.47f, 0.3f},
                               std::max(0.0f, Fractal(x, y, 256, 23, 4) - 0.62f) * 2.5f);
                       // Per-pixel brightness between 0.92 and 1.04.
                       const float k = 0.92f + blades * 0.12f;
                       return Rgb{c.r * k, c.g * k, c.b * k};
                   }});
    out.push_back({"crate", 128, [](int x, int y) {
                       const int frame = 12;
                       const bool edge =
                           x < frame || y < frame || x >= 128 - frame || y >= 128 - frame;
                       // A diagonal brace across the middle.
                       const bool brace = std::abs(x - y) < frame / 2 + 1;
                       // Dividing x by 6 stretches the grain along the planks and doubling y
                       // tightens it across them. The noise wraps at 128, so the grain repeats
                       // after 64 rows.
                       const float grain = Fractal(x / 6, y * 2, 128, 3, 4);
                       // Planks are 26 rows high and the fifth gets the remaining 24. The plank
                       // number also seeds a shade shared by the whole plank.
                       const int plank = y / 26;
                       Rgb wood = Mix({0.55f, 0.36f, 0.18f}, {0.7f, 0.5f, 0.28f},
                                      grain * 0.8f + Hash(plank, 0, 9) * 0.2f);
                       if (!edge && !brace && y % 26 == 0) wood = {0.3f, 0.2f, 0.1f};  // plank gaps
                       // The order sets what lies on top: frame and brace replace the plank
                       // colour, and the nails, drawn last, replace the frame.
                       if (edge || brace)
                           wood = Mix({0.42f, 0.27f, 0.13f}, {0.5f, 0.33f, 0.17f}, grain);
                       // Nails at the corners of the frame.
                       for (int cx : {frame / 2, 128 - frame / 2})
                           for (int cy : {frame / 2, 128 - frame / 2})
                               if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 5)
                                   wood = {0.2f, 0.2f, 0.22f};
                       return wood;
                   }});
    out.push_back({"barrel", 128, [](int x, int y) {
                       const float n = Fractal(x, y, 128, 41, 8);
                       Rgb c = Mix({0.62f, 0.12f, 0.08f}, {0.75f, 0.18f, 0.1f}, n);
                       // Rows 0 to 5, 43 to 48 and 86 to 91 become the three metal hoops.
                       const int band = y % 43;
                       if (band < 6) c = Mix({0.3f, 0.3f, 0.32f}, {0.45f, 0.45f, 0.48f}, n);
                       // Dividing by 3 gives 3x3 pixel blocks one shared hash, so a chip is a
                       // small square.
                       if (Hash(x / 3, y / 3, 77) > 0.985f)
                           c = Mix(c, {0.3f, 0.2f, 0.15f}, 0.6f);  // chipped paint
                       return c;
                   }});
    out.push_back({"metal", 64, [](int x, int y) {
                       const float n = Fractal(x, y, 64, 61, 4);
                       Rgb c = Mix({0.42f, 0.44f, 0.47f}, {0.55f, 0.57f, 0.6f}, n);
                       if (x % 32 == 0 || y % 32 == 0) c = {0.3f, 0.31f, 0.33f};
                       return c;
                   }});
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc > 1 && std::string(argv[1]) == "--check";
    const std::filesystem::path dir =
        std::filesystem::path(RAILSHOT_SOURCE_ASSETS) / "Showcase" / "Textures";
    std::filesystem::create_directories(dir);
    int stale = 0;
    for (const Picture& p : Pictures()) {
        const std::vector<uint8_t> px = Paint(p);
        const std::filesystem::path file = dir / (p.name + ".png");
        if (check) {
            // A mismatch is counted and the loop goes on, so one run reports each stale picture.
            if (!tools::PngHolds(file, p.size, px)) {
                std::cout << file.string() << " differs from what texgen paints\n";
                ++stale;
            }
            continue;
        }
        if (!stbi_write_png(file.string().c_str(), p.size, p.size, 4, px.data(), p.size * 4)) {
            std::cerr << "texgen: cannot write " << file.string() << "\n";
            return 2;
        }
        std::cout << "wrote " << file.string() << "\n";
    }
    // Exit status is 0 for success, 1 for stale pictures; a failed write has already returned 2.
    return stale ? 1 : 0;
}
