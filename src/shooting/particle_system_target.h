#pragma once
// Makes the particles of an effect fly to a target point in the last `f_Time` seconds
// of their lives (gold coins flying to the gold counter). ED_OnPlayEnd runs once per
// Play, after the last particle has died.
#include <vector>

#include "engine/core/callbacks.h"
#include "engine/render/particle_system.h"

namespace game {

class ParticleSystemTarget : public engine::Behaviour {
    RAILSHOT_COMPONENT(ParticleSystemTarget, engine::Behaviour)
  public:
    float f_Time = 0.8f;  // seconds of remaining life from which a particle flies
    float Speed = 1.0f;
    float SpeedSmoothness = 1.0f;
    engine::Ref<engine::Transform> Target;
    bool needFinishSound = false;
    bool needFinishVibrate = false;
    ED_Void ED_OnPlayEnd;
    engine::Ref<engine::ParticleSystem> currentParticleSystem;
    std::vector<engine::Particle> pps;
    float finishSoundPlayTime = 999.0f;
    bool isAlive = false;

    // Emits `count` particles at `start` that fly to `end`. Without a target nothing plays.
    void Play(const engine::Vector3& start, engine::Transform* end, int count);

    void Awake() override;
    void Update() override;
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
