/*
 * Produces seeded gradient noise in one and two dimensions. The constructor shuffles a 256-entry
 * table from the seed; Sample hashes the lattice points around the input through it, takes a
 * gradient at each and blends them with Fade. Fractal sums several Sample calls at rising
 * frequency, and Perlin uses a shared seed-0 instance. Sampling only reads the table.
 */
#include "engine/core/noise.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// splitmix64: the shuffle must not depend on the standard library's distributions,
// which differ between implementations.
uint64_t NextRandom(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Fade(float t) {
    // Its first and second derivatives are 0 at t = 0 and t = 1, so neighbouring cells join
    // without a visible kink.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// 1D gradients: 16 slopes spread over [-1, 1], none flat.
float Grad1(int h, float x) {
    // The half step keeps slopes off zero: h = 7 gives -0.0625, h = 8 gives 0.0625, and the
    // extremes are ±0.9375.
    const float g = (static_cast<float>(h & 15) + 0.5f) / 8.0f - 1.0f;
    return g * x;
}

// 2D gradients: eight unit directions.
float Grad2(int h, float x, float y) {
    constexpr float d = 0.70710678f;
    switch (h & 7) {
        case 0:
            return x;
        case 1:
            return -x;
        case 2:
            return y;
        case 3:
            return -y;
        case 4:
            return (x + y) * d;
        case 5:
            return (x - y) * d;
        case 6:
            return (-x + y) * d;
        default:
            return (-x - y) * d;
    }
}

// Unit gradients bound 1D noise by 1/2 and 2D noise by sqrt(1/2): scaled to fill [-1, 1].
constexpr float kScale1 = 2.0f;
constexpr float kScale2 = 1.41421356f;

int Floor(float v) {
    // A plain cast would truncate towards zero; flooring puts -0.25 in cell -1 with fraction 0.75.
    return static_cast<int>(std::floor(v));
}

// Inputs far from the origin lose their fraction to float rounding; wrap them into
// a range where the lattice repeats (256 cells) and precision holds.
float Wrap(float v) {
    // Converting a NaN or infinity to int in Floor would be undefined behaviour.
    if (!std::isfinite(v)) return 0.0f;
    // 4096 is 16 * 256, so wrapping lands on the same table entries: 4097.5 becomes 1.5.
    return std::fmod(v, 4096.0f);
}
}  // namespace

Noise::Noise(uint32_t seed) : seed_(seed) {
    // Starting from 0..255 and only swapping keeps each value in the table exactly once.
    for (size_t i = 0; i < perm_.size(); ++i)
        perm_[i] = static_cast<uint8_t>(i);
    uint64_t state = seed;
    for (size_t i = perm_.size() - 1; i > 0; --i) {
        const size_t j = static_cast<size_t>(NextRandom(state) % (i + 1));
        std::swap(perm_[i], perm_[j]);
    }
}

float Noise::Sample(float x) const {
    x = Wrap(x);
    const int xi = Floor(x);
    const float xf = x - static_cast<float>(xi);
    // Each gradient is multiplied by the signed distance to its own lattice point, so at a whole
    // number the result is 0.
    const float v = Lerp(Grad1(Hash(xi), xf), Grad1(Hash(xi + 1), xf - 1.0f), Fade(xf));
    return std::clamp(v * kScale1, -1.0f, 1.0f);
}

float Noise::Sample(float x, float y) const {
    x = Wrap(x);
    y = Wrap(y);
    const int xi = Floor(x), yi = Floor(y);
    const float xf = x - static_cast<float>(xi), yf = y - static_cast<float>(yi);
    // Hashing x first and adding y ties the gradient to both coordinates; the outer Hash masks the
    // sum, so a negative yi is fine.
    const int a = Hash(xi) + yi, b = Hash(xi + 1) + yi;
    const float u = Fade(xf), w = Fade(yf);
    const float bottom = Lerp(Grad2(Hash(a), xf, yf), Grad2(Hash(b), xf - 1.0f, yf), u);
    const float top =
        Lerp(Grad2(Hash(a + 1), xf, yf - 1.0f), Grad2(Hash(b + 1), xf - 1.0f, yf - 1.0f), u);
    return std::clamp(Lerp(bottom, top, w) * kScale2, -1.0f, 1.0f);
}

float Noise::Fractal(float x, int octaves, float persistence) const {
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f, frequency = 1.0f;
    for (int i = 0; i < std::clamp(octaves, 1, 8); ++i) {
        // The shift keeps the lattice zeros of the octaves from coinciding at whole-number inputs.
        sum += Sample(x * frequency + static_cast<float>(i) * 17.31f) * amplitude;
        total += amplitude;
        amplitude *= persistence;
        frequency *= 2.0f;
    }
    // Dividing by the summed weights (1.75 for three octaves at 0.5) restores the range. The guard
    // covers weights that cancel, such as persistence -1 with two octaves.
    return total > 0.0f ? std::clamp(sum / total, -1.0f, 1.0f) : 0.0f;
}

float Noise::Fractal(float x, float y, int octaves, float persistence) const {
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f, frequency = 1.0f;
    for (int i = 0; i < std::clamp(octaves, 1, 8); ++i) {
        const float shift = static_cast<float>(i) * 17.31f;
        sum += Sample(x * frequency + shift, y * frequency - shift) * amplitude;
        total += amplitude;
        amplitude *= persistence;
        frequency *= 2.0f;
    }
    return total > 0.0f ? std::clamp(sum / total, -1.0f, 1.0f) : 0.0f;
}

float Noise::Perlin(float x) {
    // Built once, on the first call, then reused.
    static const Noise noise(0);
    return noise.Sample(x);
}

float Noise::Perlin(float x, float y) {
    static const Noise noise(0);
    return noise.Sample(x, y);
}

}  // namespace engine
