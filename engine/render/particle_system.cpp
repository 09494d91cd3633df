#include "engine/render/particle_system.h"

#include <algorithm>
#include <numeric>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_simulation.h"
#include "engine/render/render_defaults.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(ParticleSystem);

namespace {
constexpr float kGravity = 9.81f;
constexpr float kPrewarmStep = 1.0f / 30.0f;
}  // namespace

ParticleSystem::ParticleSystem() : mesh_(std::make_shared<Mesh>("particles")) {
    castShadows = false;
}
ParticleSystem::~ParticleSystem() = default;

float ParticleSystem::Uniform() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (auto* sim = ParticleSimulation::Current()) sim->Add(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    if (auto* sim = ParticleSimulation::Current()) sim->Remove(this);
    // A deactivated effect starts over when it comes back (pooled effects).
    particles_.clear();
    playing_ = emitting_ = paused_ = false;
    stopNotified_ = true;
}

void ParticleSystem::Play() {
    if (paused_) {
        paused_ = false;
        if (playing_) return;
    }
    if (playing_) return;
    if (!seeded_) {
        rng_.seed(randomSeed ? randomSeed : static_cast<uint32_t>(Random::Generator()()));
        seeded_ = true;
    }
    playing_ = emitting_ = true;
    stopNotified_ = false;
    time_ = 0.0f;
    delayLeft_ = std::max(0.0f, startDelay);
    emitCarry_ = 0.0f;
    nextBurst_ = 0;
    std::stable_sort(bursts.begin(), bursts.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    if (prewarm && looping) {
        const float saved = delayLeft_;
        delayLeft_ = 0.0f;
        const int steps =
            std::min(600, static_cast<int>(std::ceil(std::max(duration, 0.01f) / kPrewarmStep)));
        for (int i = 0; i < steps; ++i)
            Step(kPrewarmStep);
        delayLeft_ = saved;
    }
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    playing_ = false;
    paused_ = false;
    if (clear) particles_.clear();
    if (particles_.empty() && !stopNotified_) {
        stopNotified_ = true;
        stopped();
    }
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    if (!seeded_) {
        rng_.seed(randomSeed ? randomSeed : static_cast<uint32_t>(Random::Generator()()));
        seeded_ = true;
    }
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    Vector3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
    auto onSphere = [&] {
        const float z = Uniform() * 2.0f - 1.0f, a = Uniform() * Mathf::PI * 2.0f;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        return Vector3(r * std::cos(a), r * std::sin(a), z);
    };
    switch (shape) {
        case ParticleShape::Point:
            dir = onSphere();
            break;
        case ParticleShape::Sphere:
            dir = onSphere();
            pos = dir * (radius * std::cbrt(Uniform()));
            break;
        case ParticleShape::Cone: {
            const float u = std::sqrt(Uniform()), phi = Uniform() * Mathf::PI * 2.0f;
            const Vector2 ring(std::cos(phi), std::sin(phi));
            pos = Vector3(ring * (radius * u), 0.0f);
            // Particles further out lean further, up to `angle` at the rim.
            const float spread =
                Mathf::Clamp(angle, 0.0f, 90.0f) * Mathf::Deg2Rad * (radius > 0.0f ? u : Uniform());
            dir = Vector3(ring * std::sin(spread), std::cos(spread));
            break;
        }
    }
    if (simulationSpace == SimulationSpace::World) {
        pos = transform()->TransformPoint(pos);
        dir = transform()->TransformDirection(dir);
    }
    Particle p;
    p.position = pos;
    p.velocity = dir * startSpeed.Pick(rng_);
    p.startLifetime = std::max(1e-3f, startLifetime.Pick(rng_));
    p.remainingLifetime = p.startLifetime;
    p.startSize = startSize.Pick(rng_);
    p.rotation = startRotation.Pick(rng_);
    p.startColor = startColor.Pick(rng_);
    p.randomSeed = static_cast<uint32_t>(rng_());
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0.0f || paused_) return;
    Step(seconds);
}

void ParticleSystem::Step(float dt) {
    // Existing particles age and move; new ones are born where they start.
    const Vector3 gravity(0.0f, -kGravity * gravityModifier * dt, 0.0f);
    for (auto& p : particles_) {
        p.remainingLifetime -= dt;
        p.velocity += gravity;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });

    if (playing_ && emitting_) {
        float left = dt;
        if (delayLeft_ > 0.0f) {
            const float used = std::min(delayLeft_, left);
            delayLeft_ -= used;
            left -= used;
        }
        const float cycle = std::max(duration, 0.01f);
        while (left > 0.0f && emitting_) {
            const float step = std::min(left, cycle - time_);
            emitCarry_ += std::max(0.0f, rateOverTime) * step;
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            for (int i = 0; i < n; ++i)
                EmitOne();
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_ + step) {
                for (int i = 0; i < bursts[nextBurst_].count; ++i)
                    EmitOne();
                ++nextBurst_;
            }
            time_ += step;
            left -= step;
            if (time_ >= cycle - 1e-6f) {
                if (looping) {
                    time_ = 0.0f;
                    nextBurst_ = 0;
                } else {
                    time_ = cycle;
                    emitting_ = false;
                }
            }
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
    if (!playing_ && particles_.empty() && !stopNotified_) {
        stopNotified_ = true;
        stopped();
    }
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = particles_;
    return static_cast<int>(out.size());
}

void ParticleSystem::SetParticles(const std::vector<Particle>& particles, int count) {
    const size_t n =
        count < 0 ? particles.size() : std::min(particles.size(), static_cast<size_t>(count));
    particles_.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(n));
    if (static_cast<int>(particles_.size()) > maxParticles)
        particles_.resize(std::max(0, maxParticles));
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty()) return Bounds(transform()->position(), Vector3(0.0f));
    const bool local = simulationSpace == SimulationSpace::Local;
    const Matrix4& m = transform()->localToWorldMatrix();
    Bounds b;
    bool first = true;
    for (const auto& p : particles_) {
        const Vector3 w = local ? Vector3(m * Vector4(p.position, 1.0f)) : p.position;
        const Bounds one(w, Vector3(p.startSize));
        if (first)
            b = one;
        else
            b.Encapsulate(one);
        first = false;
    }
    return b;
}

void ParticleSystem::Collect(const RenderView& view, std::vector<DrawItem>& out) {
    if (particles_.empty()) return;
    const Material* mat = sharedMaterial();
    if (!mat) mat = defaults::ParticleMaterial().get();
    const bool local = simulationSpace == SimulationSpace::Local;
    const Matrix4& m = transform()->localToWorldMatrix();
    const Vector3 right = view.rotation * Vec3::right, up = view.rotation * Vec3::up;
    const Vector3 facing = -(view.rotation * Vec3::forward);

    std::vector<size_t> order(particles_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::vector<Vector3> world(particles_.size());
    for (size_t i = 0; i < particles_.size(); ++i)
        world[i] =
            local ? Vector3(m * Vector4(particles_[i].position, 1.0f)) : particles_[i].position;
    if (mat->blend == BlendMode::Transparent)
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return glm::length(world[a] - view.position) > glm::length(world[b] - view.position);
        });

    const size_t n = particles_.size();
    std::vector<Vector3> v, nrm(n * 4, facing);
    std::vector<Vector2> uv;
    std::vector<Color32> c;
    std::vector<uint32_t> idx;
    v.reserve(n * 4);
    uv.reserve(n * 4);
    c.reserve(n * 4);
    idx.reserve(n * 6);
    for (size_t k : order) {
        const Particle& p = particles_[k];
        const float t = Mathf::Clamp01(1.0f - p.remainingLifetime / p.startLifetime);
        const float size =
            p.startSize * (sizeOverLifetimeEnabled ? sizeOverLifetime.Evaluate(t) : 1.0f) * 0.5f;
        const Color col =
            colorOverLifetimeEnabled ? p.startColor * colorOverLifetime.Evaluate(t) : p.startColor;
        const float r = p.rotation * Mathf::Deg2Rad;
        const Vector3 ax = (right * std::cos(r) + up * std::sin(r)) * size;
        const Vector3 ay = (up * std::cos(r) - right * std::sin(r)) * size;
        const uint32_t base = static_cast<uint32_t>(v.size());
        v.insert(v.end(),
                 {world[k] - ax - ay, world[k] + ax - ay, world[k] + ax + ay, world[k] - ax + ay});
        uv.insert(uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        const Color32 cc = ToColor32(col);
        c.insert(c.end(), {cc, cc, cc, cc});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh_->SetRaw(std::move(v), std::move(nrm), std::move(uv), std::move(c), std::move(idx));
    DrawItem d = BaseItem();
    d.mesh = mesh_.get();
    d.material = mat;
    d.bounds = mesh_->bounds();
    out.push_back(d);
}

void ParticleSystem::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("duration", duration)("looping", looping)("prewarm", prewarm)("startDelay", startDelay)(
        "startLifetime", startLifetime)("startSpeed", startSpeed)("startSize", startSize)(
        "startRotation", startRotation)("startColor", startColor)(
        "gravityModifier", gravityModifier)("maxParticles", maxParticles)(
        "simulationSpace", simulationSpace)("playOnAwake", playOnAwake)(
        "unscaledTime", unscaledTime)("randomSeed", randomSeed)("rateOverTime", rateOverTime)(
        "bursts", bursts)("shape", shape)("radius", radius)("angle", angle)(
        "colorOverLifetimeEnabled", colorOverLifetimeEnabled)(
        "colorOverLifetime", colorOverLifetime)("sizeOverLifetimeEnabled", sizeOverLifetimeEnabled)(
        "sizeOverLifetime", sizeOverLifetime);
}

}  // namespace engine
