#pragma once
// Draws the particles of a particle system on a canvas as sprites: the 3D renderer does
// not draw inside canvases, so the coins of the gold flight are shown this way. One image
// child per living particle, at its position (the canvas's units), sized by its start
// size and tinted by its start colour.
#include <memory>
#include <vector>

#include "engine/render/particle_system.h"
#include "engine/ui/image.h"

namespace game {

class ParticleImages : public engine::Behaviour {
    RAILSHOT_COMPONENT(ParticleImages, engine::Behaviour)
  public:
    std::shared_ptr<engine::Sprite> sprite;

    int shown() const { return shown_; }

    void LateUpdate() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    std::vector<engine::Ref<engine::Image>> images_;
    std::vector<engine::Particle> particles_;
    int shown_ = 0;
};

}  // namespace game
