#pragma once
// The straight-flying kinds: the ordinary bullet with its tracer (also the shotgun's
// pellets), the award weapon's bullet, the rocket and the shotgun's pellet carrier.
#include <vector>

#include "engine/render/trail_renderer.h"
#include "src/shooting/bullet_controller.h"

namespace game {

class BulletBarrett : public BulletController {
    RAILSHOT_COMPONENT(BulletBarrett, BulletController)
  public:
    engine::Vector3 v3_Topoint{0.0f};
    engine::Ref<engine::TrailRenderer> tr_Trail;
    bool b_Move = false;

    void UpdateModule() override;  // also the tracer among the descendants
    void Fire(const engine::Vector3& v) override;
    void DoDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  protected:
    // At bullet speeds one physics step carries the sphere metres, past a thin body part
    // before the world sees them touch: each step looks along its own travel first.
    void FixedUpdate() override;
    // Kinds that fly on through some of what they meet keep to the world's contacts.
    virtual bool SweepsAhead() const { return true; }
};

// Award-mode bullet: award props decide whether it flies on; it never hurts anyone.
class BulletBrowning : public BulletBarrett {
    RAILSHOT_COMPONENT(BulletBrowning, BulletBarrett)
  public:
    static constexpr float kPropReach = 0.2f;  // radius of the sweep for props

    void Fire(const engine::Vector3& v) override;
    void CollisionEnter(engine::GameObject* other, const engine::Vector3& pos) override;

  protected:
    // Everything but props meets it through the world's contacts; props are small and
    // the bullet is fast, so each physics step sweeps the stretch it is about to fly for
    // them and none is passed through between two steps.
    bool SweepsAhead() const override { return false; }
    void FixedUpdate() override;

  private:
    engine::Ref<engine::GameObject> lastProp_;  // hit once, not again by the same bullet
};

class BulletRpg : public BulletController {
    RAILSHOT_COMPONENT(BulletRpg, BulletController)
  public:
    static constexpr float kReturnDelay = 2.0f;  // the impact effect plays meanwhile

    void Fire(const engine::Vector3& v) override;
    void DoDestroy() override;
};

class BulletShotgun : public BulletController {
    RAILSHOT_COMPONENT(BulletShotgun, BulletController)
  public:
    static constexpr float kSpread = 0.04f;  // per axis, on the unit direction

    std::vector<engine::Ref<BulletBarrett>> sBulletBarrett;
    engine::Vector3 v3_Topoint{0.0f};

    void UpdateModule() override;  // the pellets among the descendants
    void Fire(const engine::Vector3& v) override;
    void DoDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Update() override;
};

}  // namespace game
