// Writes a model as glTF 2.0 binary. The same model gives the same bytes: values are
// snapped to a fixed grid before they are stored, nothing depends on time or addresses,
// and everything is written in the model's own order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/modelkit/model.h"

namespace modelkit {

// Empty on success, else what is wrong with the model (nothing is written then).
std::string WriteGlb(const Model& model, std::vector<uint8_t>& out);
std::string SaveGlb(const Model& model, const std::filesystem::path& file);

// Grid every stored float is snapped to, so that rounding in the maths library of another
// machine does not change the file.
float Snap(float value);

}  // namespace modelkit
