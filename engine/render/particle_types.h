#pragma once
// Values that particle systems (and trails) vary: a constant or a random pick
// between two, a colour gradient over a 0..1 time, a curve of keys over 0..1.
#include <random>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/reflect.h"

namespace engine {

// A constant (`min` with random off) or uniformly random in [min, max].
struct MinMax {
    float min = 1.0f;
    float max = 1.0f;
    bool random = false;

    MinMax() = default;
    MinMax(float constant) : min(constant), max(constant) {}
    MinMax(float lo, float hi) : min(lo), max(hi), random(true) {}
    float Pick(std::mt19937& rng) const {
        if (!random) return min;
        return min + (max - min) * std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    }
    void Visit(FieldVisitor& v) { v("min", min)("max", max)("random", random); }
};

// A constant colour (`min`) or random between two, channel by channel along one mix.
struct MinMaxColor {
    Color min = Color::White();
    Color max = Color::White();
    bool random = false;

    MinMaxColor() = default;
    MinMaxColor(const Color& c) : min(c), max(c) {}
    MinMaxColor(const Color& a, const Color& b) : min(a), max(b), random(true) {}
    Color Pick(std::mt19937& rng) const {
        if (!random) return min;
        return Color::Lerp(min, max, std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
    }
    void Visit(FieldVisitor& v) { v("min", min)("max", max)("random", random); }
};

struct GradientKey {
    float time = 0.0f;  // 0..1
    Color color = Color::White();
    void Visit(FieldVisitor& v) { v("time", time)("color", color); }
};

// Colour and alpha along 0..1 by linear steps between keys (sorted by time).
struct Gradient {
    std::vector<GradientKey> keys{{0.0f, Color::White()}, {1.0f, Color::White()}};
    Color Evaluate(float t) const {
        if (keys.empty()) return Color::White();
        if (t <= keys.front().time) return keys.front().color;
        for (size_t i = 1; i < keys.size(); ++i)
            if (t <= keys[i].time) {
                const float span = keys[i].time - keys[i - 1].time;
                return Color::Lerp(keys[i - 1].color, keys[i].color,
                                   span > 0 ? (t - keys[i - 1].time) / span : 1.0f);
            }
        return keys.back().color;
    }
    void Visit(FieldVisitor& v) { v("keys", keys); }
};

struct CurveKey {
    float time = 0.0f;  // 0..1
    float value = 1.0f;
    void Visit(FieldVisitor& v) { v("time", time)("value", value); }
};

// A multiplier along 0..1 by linear steps between keys (sorted by time).
struct Curve {
    std::vector<CurveKey> keys{{0.0f, 1.0f}, {1.0f, 1.0f}};
    float Evaluate(float t) const {
        if (keys.empty()) return 1.0f;
        if (t <= keys.front().time) return keys.front().value;
        for (size_t i = 1; i < keys.size(); ++i)
            if (t <= keys[i].time) {
                const float span = keys[i].time - keys[i - 1].time;
                const float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
                return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * f;
            }
        return keys.back().value;
    }
    void Visit(FieldVisitor& v) { v("keys", keys); }
};

}  // namespace engine
