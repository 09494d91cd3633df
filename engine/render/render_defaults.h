#pragma once
// Materials used when a particle system, trail or line names none (fresh per engine).
#include <memory>

namespace engine {

class Material;

namespace defaults {
// Additive, unlit, a soft round dot.
const std::shared_ptr<Material>& ParticleMaterial();
// Transparent, unlit, plain white (colours come from the vertices).
const std::shared_ptr<Material>& LineMaterial();
}  // namespace defaults

}  // namespace engine
