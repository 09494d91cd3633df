/*
 * Draws every number from one static generator, so a seed and the same sequence of calls repeat
 * the same results, and an added draw shifts those after it.
 */
#include "engine/core/random.h"

#include <cmath>

namespace engine {
namespace {
struct RandomState {
    uint64_t seed = 12345;
    std::mt19937_64 gen{12345};
};
RandomState& State() {
    static RandomState s;
    return s;
}
}  // namespace

void Random::InitState(uint64_t seed) {
    // Kept separately because the generator cannot report its seed.
    State().seed = seed;
    State().gen.seed(seed);
}
uint64_t Random::Seed() {
    return State().seed;
}
std::mt19937_64& Random::Generator() {
    return State().gen;
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widening first avoids overflow for far-apart bounds. Range(2, 5) has span 3, so remainders 0
    // to 2 give 2 to 4.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(State().gen() % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so both 0 and 1 can come out.
    return static_cast<float>(State().gen() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float lo, float hi) {
    return lo + (hi - lo) * Value();
}

// Points in the cube's corners are thrown away and redrawn, so the number of draws varies.
Vector3 Random::InsideUnitSphere() {
    for (;;) {
        Vector3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(v, v) <= 1.0f) return v;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(v, v) <= 1.0f) return v;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        Vector3 v = InsideUnitSphere();
        const float l = glm::length(v);
        // Very short vectors are redrawn, as dividing by a length near zero is unreliable.
        if (l > 1e-3f) return v / l;
    }
}

}  // namespace engine
