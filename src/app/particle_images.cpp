/*
 * Mirrors the particle list into a pool of images on each LateUpdate. The pool grows to the
 * largest count seen and never shrinks; an image belongs to an index, not to a particular
 * particle, so size, position and colour are written afresh each time.
 */
#include "src/app/particle_images.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(ParticleImages)

void ParticleImages::LateUpdate() {
    const auto* ps = GetComponent<engine::ParticleSystem>();
    // Cleared even without a particle system, so that the images are then switched off.
    particles_.clear();
    if (ps) ps->GetParticles(particles_);
    while (images_.size() < particles_.size()) {
        auto* go = engine::GameObject::Create("coin", transform());
        auto* img = go->AddComponent<engine::Image>();
        img->sprite = sprite;
        img->raycastTarget = false;
        images_.emplace_back(img);
    }
    shown_ = 0;
    for (size_t i = 0; i < images_.size(); ++i) {
        engine::Image* img = images_[i].Get();
        if (!img) continue;
        // With 5 images and 3 particles, indices 3 and 4 are switched off and kept for later.
        const bool on = i < particles_.size();
        img->gameObject()->SetActive(on);
        if (!on) continue;
        const engine::Particle& p = particles_[i];
        engine::RectTransformUtil::SetSize(img->transform(), {p.startSize, p.startSize});
        img->transform()->SetPosition(p.position);
        img->color = p.startColor;
        ++shown_;
    }
}

void ParticleImages::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("sprite", sprite);
}

}  // namespace game
