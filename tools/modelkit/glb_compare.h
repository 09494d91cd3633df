// Compares two .glb files as models: equal bytes, or the same structure with every float
// within two steps of the writer's grid. The committed models then still count as up to
// date on a machine whose maths library rounds a sine differently in the last bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace modelkit {

// Empty when `a` and `b` hold the same model, else where they first differ.
std::string CompareGlb(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

}  // namespace modelkit
