#pragma once
// Coherent noise (gradient noise in the manner of Perlin's): values that change
// smoothly with the input, for camera shake, idle sway, wind and flicker. The same
// seed and input give the same value on every run and machine.
//
// Values lie in [-1, 1]; they are 0 at whole-number inputs, so sample between them.
// One lattice cell per input unit: scale the input for the frequency you want
// (Perlin(t * 3) wobbles about three times a second for t in seconds).
//
//   float shake = Noise::Perlin(Time::time() * 8.0f) * 0.05f;
//   Noise wind(42); float gust = wind.Fractal(x * 0.1f, t, 3);
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

class Noise {
  public:
    explicit Noise(uint32_t seed = 0);

    uint32_t seed() const { return seed_; }
    float Sample(float x) const;
    float Sample(float x, float y) const;
    // Octaves summed: each doubles the frequency and scales the amplitude by
    // `persistence` (usually 0.5); still in [-1, 1]. Octaves are clamped to 1..8.
    float Fractal(float x, int octaves, float persistence = 0.5f) const;
    float Fractal(float x, float y, int octaves, float persistence = 0.5f) const;

    // The seed-0 noise.
    static float Perlin(float x);
    static float Perlin(float x, float y);

  private:
    int Hash(int i) const { return perm_[static_cast<size_t>(i & 255)]; }
    uint32_t seed_;
    std::array<uint8_t, 256> perm_{};
};

}  // namespace engine
