#pragma once
// A crossbow bolt or a thrown axe: flies straight for a moment, then drops; it pushes
// loose objects and leaves a stuck copy in what it hit.
#include "engine/render/trail_renderer.h"
#include "src/shooting/bullet_controller.h"

namespace game {

class BulletArrow : public BulletController {
    RAILSHOT_COMPONENT(BulletArrow, BulletController)
  public:
    static constexpr float kStraightTime = 0.2f;  // seconds before gravity takes it
    static constexpr float kPush = 40.0f;         // velocity change given to loose objects
    static constexpr float kRemainsLife = 5.0f;   // seconds a stuck copy stays
    static constexpr const char* kRemains = "bullet_arrow_remains";

    float f_Dynamics = 0.0f;
    engine::Vector3 v3_Topoint{0.0f};
    engine::Ref<engine::TrailRenderer> tr_Trail;
    bool b_Move = false;

    void UpdateModule() override;
    void Fire(const engine::Vector3& v) override;
    void CollisionEnter(engine::GameObject* other, const engine::Vector3& pos) override;
    void DoDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  protected:
    void FixedUpdate() override;
    void LateUpdate() override;

  private:
    bool returning_ = false;  // back to the pool at the end of this frame
};

}  // namespace game
