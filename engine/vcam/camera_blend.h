#pragma once
// How the brain moves from one live virtual camera to the next.
#include <string>

#include "engine/core/reflect.h"

namespace engine {

enum class BlendStyle {
    Cut = 0,
    EaseInOut = 1,  // slow out of the old shot, slow into the new
    EaseIn = 2,     // straight out of the old shot, slow into the new
    EaseOut = 3,    // slow out of the old shot, straight into the new
    HardIn = 4,     // slow out, speeding into the new
    HardOut = 5,    // fast out, slowing into the new
    Linear = 6,
};

// The eased fraction of a blend at progress t in [0, 1] (clamped).
float EaseBlend(BlendStyle style, float t);

struct BlendDefinition {
    BlendStyle style = BlendStyle::EaseInOut;
    float time = 2.0f;  // seconds
    void Visit(FieldVisitor& v) { v("style", style)("time", time); }
};

// A blend for one pair of virtual cameras, by their objects' names; "*" matches any.
struct CustomBlend {
    std::string from = "*";
    std::string to = "*";
    BlendDefinition blend;
    void Visit(FieldVisitor& v) { v("from", from)("to", to)("blend", blend); }
};

}  // namespace engine
