/*
 * Gives four projectiles their own flight and ending. BulletBarrett sweeps the path of the coming
 * physics step and reports the nearest hit itself; BulletBrowning looks ahead for award props with
 * a wide sphere. BulletRpg hides its model at the end and returns to the pool after a delay.
 * BulletShotgun is a carrier: it fires BulletBarrett pellets held as children and ends when they
 * are all spent. In each, b_BulletFailure marks a finished shot and keeps later contacts from
 * counting.
 */
#include "src/shooting/bullet_kinds.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "src/award/award_prop_controller.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(BulletBarrett)
RAILSHOT_REGISTER_COMPONENT(BulletBrowning)
RAILSHOT_REGISTER_COMPONENT(BulletRpg)
RAILSHOT_REGISTER_COMPONENT(BulletShotgun)

void BulletBarrett::UpdateModule() {
    Super::UpdateModule();
    tr_Trail.Reset(gameObject()->GetComponentInChildren<engine::TrailRenderer>(true));
}

void BulletBarrett::Fire(const engine::Vector3& v) {
    Super::Fire(v);
    if (tr_Trail) tr_Trail->Clear();
    b_Move = true;
    v3_Topoint = v;
    SetVelocity(v * f_Speed);
}

void BulletBarrett::DoDestroy() {
    Super::DoDestroy();
    b_Move = false;
    // Set here so that a physics contact arriving after a swept hit is ignored, and so that the
    // carrier's Update sees this pellet as spent.
    b_BulletFailure = true;
    SetVelocity(engine::Vector3(0.0f));
    // A pellet rests inside its carrier, which goes back to the pool with it.
    engine::Transform* parent = transform()->parent();
    if (parent && parent->gameObject()->GetComponentInParent<BulletShotgun>())
        gameObject()->SetActive(false);
    else
        BackToPool();
}

void BulletBarrett::FixedUpdate() {
    if (!b_Move || b_BulletFailure || !SweepsAhead() || !srigidbody) return;
    const engine::Vector3 v = srigidbody->velocity();
    // The distance covered in one physics step: at 50 units per second and a 0.02 s step, 1 unit.
    // A thin collider inside that stretch could otherwise be jumped over.
    const float step = glm::length(v) * engine::Time::fixedDeltaTime();
    // Also keeps the division by the length of v below away from zero.
    if (step < 1e-4f) return;
    const auto* sphere = GetComponent<engine::SphereCollider>();
    // The largest axis scales the radius, so uneven scaling never makes the sweep too thin.
    const engine::Vector3 scale = transform()->lossyScale();
    const float radius =
        (sphere ? sphere->radius() : 0.05f) * std::max({scale.x, scale.y, scale.z});
    const int own = gameObject()->layer();
    uint32_t mask = 0;
    // Builds the mask from the collision matrix, so the sweep meets only layers that this bullet
    // may collide with. If its layer ignores layer 3, bit 3 stays clear.
    for (int l = 0; l < 32; ++l)
        if (!engine::Physics::GetIgnoreLayerCollision(own, l)) mask |= 1u << l;
    const engine::RaycastHit* first = nullptr;
    const auto hits =
        engine::Physics::SphereCastAll(transform()->position(), radius, v / glm::length(v), step,
                                       mask, engine::QueryTriggerInteraction::Collide);
    for (const engine::RaycastHit& hit : hits) {
        engine::GameObject* go = hit.gameObject();
        // Its own sphere and other bullets (a shotgun's pellets leave together) do not count.
        if (!go || go->GetComponent<BulletController>()) continue;
        // Picks the smallest distance rather than relying on the order of the results.
        if (!first || hit.distance < first->distance) first = &hit;
    }
    // Passes on a real contact point, where the trigger callback has only zero to give.
    if (first) CollisionEnter(first->gameObject(), first->point);
}

void BulletBarrett::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("tr_Trail", tr_Trail)("b_Move", b_Move);
}

void BulletBrowning::Fire(const engine::Vector3& v) {
    // Without this a reused bullet would ignore the prop it hit last in its previous flight.
    lastProp_.Reset(nullptr);
    Super::Fire(v);
}

void BulletBrowning::FixedUpdate() {
    if (!b_Move || b_BulletFailure || !srigidbody) return;
    const engine::Vector3 velocity = srigidbody->velocity();
    const float speed = glm::length(velocity);
    // A bullet at rest has no direction, and the division below needs a speed above zero.
    if (speed <= 0) return;
    engine::RaycastHit hit;
    if (engine::Physics::SphereCast(transform()->position(), kPropReach, velocity / speed, hit,
                                    speed * engine::Time::fixedDeltaTime(), 1u << kAwardLayer,
                                    engine::QueryTriggerInteraction::Ignore))
        CollisionEnter(hit.gameObject(), hit.point);
}

void BulletBrowning::CollisionEnter(engine::GameObject* other, const engine::Vector3&) {
    if (!other || b_BulletFailure) return;
    if (other->layer() == kAwardLayer) {
        // The look-ahead can find the same prop on several steps in a row; it takes one hit. Only
        // the latest object is remembered, so a different one counts at once.
        if (lastProp_.Get() == other) return;
        lastProp_.Reset(other);
    }
    // The base handling is not called: off the award layer the bullet shows its effect and ends,
    // without handing over hit data.
    PlayEffect(transform()->position());
    // On their own layer award props decide: a prop may stop the bullet; anything else
    // there lets it fly on.
    if (other->layer() == kAwardLayer) {
        auto* prop = other->GetComponentInParent<AwardPropController>();
        if (!prop) return;
        // The flag is read before DoHitDie, so what the hit does to the prop cannot change the
        // decision.
        if (prop->b_DestroyBullet) DoDestroy();
        prop->DoHitDie();
        return;
    }
    DoDestroy();
}

void BulletRpg::Fire(const engine::Vector3& v) {
    Super::Fire(v);
    SetVelocity(v * f_Speed);
    ShowModel(true);
}

void BulletRpg::DoDestroy() {
    Super::DoDestroy();
    // The object stays out of the pool for kReturnDelay, and contacts in that time must not count.
    b_BulletFailure = true;
    SetVelocity(engine::Vector3(0.0f));
    ShowModel(false);
    BackToPool(kReturnDelay);
}

void BulletShotgun::UpdateModule() {
    Super::UpdateModule();
    // Cleared first, so that gathering again does not list a pellet twice.
    sBulletBarrett.clear();
    for (auto* pellet : gameObject()->GetComponentsInChildren<BulletBarrett>(true))
        sBulletBarrett.emplace_back(pellet);
}

void BulletShotgun::Fire(const engine::Vector3& v) {
    // The base Fire is not called, so the carrier has no lifetime timer; Update ends it instead.
    b_BulletFailure = false;
    v3_Topoint = v;
    if (sBulletBarrett.empty()) UpdateModule();
    for (size_t i = 0; i < sBulletBarrett.size(); ++i) {
        BulletBarrett* pellet = sBulletBarrett[i].Get();
        if (!pellet) continue;
        // Must come before the copying, because it sets i_PropertyDamage to zero.
        pellet->ResetShot();
        pellet->i_Damage = i_Damage;
        pellet->i_PropertyDamage = i_PropertyDamage;
        // The first pellet follows the aim exactly; the others are spread around it.
        if (i == 0) {
            pellet->Fire(engine::Normalized(v));
            continue;
        }
        pellet->transform()->SetLocalPosition(engine::Vector3(0.0f));
        pellet->gameObject()->SetActive(true);
        const engine::Vector3 d(v.x + engine::Random::Range(-kSpread, kSpread),
                                v.y + engine::Random::Range(-kSpread, kSpread),
                                v.z + engine::Random::Range(-kSpread, kSpread));
        // Normalizing after the spread keeps all pellets equally fast, since Fire multiplies the
        // direction by f_Speed.
        pellet->Fire(engine::Normalized(d));
    }
}

void BulletShotgun::DoDestroy() {
    Super::DoDestroy();
    b_BulletFailure = true;
    BackToPool();
}

// The carrier goes back to the pool once its last pellet has; pellets are pooled with
// it, so their own returns only switch them off inside it.
void BulletShotgun::Update() {
    // With no pellets the loop below would find none in flight and end the carrier at once.
    if (b_BulletFailure || sBulletBarrett.empty()) return;
    for (auto& pellet : sBulletBarrett)
        if (pellet && pellet->gameObject()->activeSelf() && !pellet->b_BulletFailure) return;
    DoDestroy();
}

void BulletShotgun::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("sBulletBarrett", sBulletBarrett);
}

}  // namespace game
