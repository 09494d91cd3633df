#pragma once
// Seedable random numbers. Integer ranges exclude their upper end, float ranges
// include both ends, Value() is in [0, 1]. One generator per engine, seeded from
// the command line (--seed) so runs can be replayed.
#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace engine {

class Random {
  public:
    static void InitState(uint64_t seed);
    static uint64_t Seed();
    static int Range(int minInclusive, int maxExclusive);  // min when the range is empty
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
    static Vector3 InsideUnitSphere();
    static Vector2 InsideUnitCircle();
    static Vector3 OnUnitSphere();
    static std::mt19937_64& Generator();
};

}  // namespace engine
