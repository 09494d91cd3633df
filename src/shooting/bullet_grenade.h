#pragma once
// A thrown grenade: a ballistic arc that lands on the target point after f_Dynamics
// seconds, then a blast that hurts every started character near its path and pushes
// loose bodies. It touches nothing for a moment after the throw so it leaves the hand.
#include "engine/physics/collider.h"
#include "engine/render/trail_renderer.h"
#include "src/shooting/bullet_controller.h"

namespace game {

class BulletGrenade : public BulletController {
    RAILSHOT_COMPONENT(BulletGrenade, BulletController)
  public:
    static constexpr float kBlastRadius = 5.0f;
    static constexpr float kSafeTime = 0.5f;    // seconds without contacts after the throw
    static constexpr int kSafeSteps = 4;        // physics steps after that time
    static constexpr float kMinFlight = 0.05f;  // seconds; shorter flights are lengthened
    static constexpr int kMaxDamage = 1000000000;

    float f_Dynamics = 1.0f;  // seconds to the target point
    engine::Ref<engine::TrailRenderer> tr_Trail;
    bool b_Move = false;
    float f_ExplosionForce = 10.0f;
    engine::Ref<engine::Collider> sMeshCollider;
    engine::Vector3 speed{0.0f};  // launch velocity
    engine::LayerMask lm_Layer;
    // The thrower's worn skin property; an ATK skin adds element damage.
    PropertyType en_ThrowerProperty = PropertyType::None;

    // 100 x chapter^1.33, cut to an int and kept in range for any chapter.
    static int ChapterDamage(int chapter);
    // The launch velocity that reaches `target` from `from` after `flight` seconds.
    static engine::Vector3 LaunchVelocity(const engine::Vector3& from,
                                          const engine::Vector3& target, float flight,
                                          const engine::Vector3& gravity);

    void UpdateModule() override;
    void Fire(const engine::Vector3& target) override;
    void CollisionEnter(engine::GameObject* other, const engine::Vector3& pos) override;
    void DoDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  protected:
    void FixedUpdate() override;

  private:
    void Blast();
    int armSteps_ = -1;  // physics steps left before the collider comes back; -1 idle
};

}  // namespace game
