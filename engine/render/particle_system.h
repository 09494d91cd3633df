#pragma once
// A particle emitter and its drawing (camera-facing quads with the first material;
// a soft white additive one when none is set). Simulated by the engine after the
// per-frame hooks, on game time unless `unscaledTime` is set.
//
// Emission: `rateOverTime` particles per second plus `bursts` at times within each
// cycle of `duration` seconds. Shapes emit in the object's local space: Point (any
// direction), Sphere (from inside `radius`, outwards), Cone (from a disc of `radius`
// around local +Z, spreading up to `angle` degrees).
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/delegate.h"
#include "engine/render/particle_types.h"
#include "engine/render/renderer.h"

namespace engine {

enum class ParticleShape { Point = 0, Sphere = 1, Cone = 2 };
enum class SimulationSpace { Local = 0, World = 1 };

struct Particle {
    Vector3 position{0.0f};          // in the simulation space
    Vector3 velocity{0.0f};          // units per second
    float startLifetime = 1.0f;      // seconds
    float remainingLifetime = 1.0f;  // seconds; <= 0 removes it at the next step
    float startSize = 1.0f;          // units
    float rotation = 0.0f;           // degrees about the view axis
    Color startColor = Color::White();
    uint32_t randomSeed = 0;
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into each cycle
    int count = 10;
    void Visit(FieldVisitor& v) { v("time", time)("count", count); }
};

class ParticleSystem : public Renderer {
    RAILSHOT_COMPONENT(ParticleSystem, Renderer)
  public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Main.
    float duration = 5.0f;  // seconds of one cycle
    bool looping = true;
    bool prewarm = false;  // looping systems start as if one cycle had run
    float startDelay = 0.0f;
    MinMax startLifetime{5.0f};
    MinMax startSpeed{5.0f};
    MinMax startSize{1.0f};
    MinMax startRotation{0.0f};  // degrees
    MinMaxColor startColor{Color::White()};
    float gravityModifier = 0.0f;  // times 9.81 units/s^2 downwards
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    bool playOnAwake = true;
    bool unscaledTime = false;
    uint32_t randomSeed = 0;  // 0: drawn from the engine's Random at the first play
    // Emission.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    // Shape.
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1.0f;
    float angle = 25.0f;
    // Over lifetime (0 at birth, 1 at death); off unless enabled.
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;
    bool sizeOverLifetimeEnabled = false;
    Curve sizeOverLifetime;

    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    void Pause() { paused_ = true; }
    // Emits now, whatever the emission settings.
    void Emit(int count);
    // Advances by `seconds` (what the engine does every frame).
    void Simulate(float seconds);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isPaused() const { return paused_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }  // seconds into the current cycle

    // The live particles, for reading and steering them (positions are in the
    // simulation space). SetParticles replaces the first `count` (all when < 0)
    // and removes those past it.
    int GetParticles(std::vector<Particle>& out) const;
    void SetParticles(const std::vector<Particle>& particles, int count = -1);

    // Called once when a played system has stopped and its last particle has died.
    Delegate<> stopped;

    Bounds bounds() const override;
    void Collect(const RenderView& view, std::vector<DrawItem>& out) override;
    bool viewDependent() const override { return true; }
    void Visit(FieldVisitor& v) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void EmitOne();
    void Step(float dt);
    float Uniform();

    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool stopNotified_ = true;
    float time_ = 0.0f;
    float delayLeft_ = 0.0f;
    float emitCarry_ = 0.0f;
    size_t nextBurst_ = 0;
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
