#pragma once
// A thrown frying pan: tumbles, bounces off up to four things with half the damage each
// time, and the first gold target it rings pays out once.
#include "engine/render/trail_renderer.h"
#include "src/shooting/bullet_controller.h"

namespace game {

class BulletPan : public BulletController {
    RAILSHOT_COMPONENT(BulletPan, BulletController)
  public:
    static constexpr int kMaxContacts = 4;
    static constexpr float kSpin = 60.0f;  // radians per second, per axis at most
    static constexpr float kBounceUp = 5.0f;
    static constexpr int kGold = 4;
    static constexpr const char* kGoldEffect = "scene_popup_gold_fly";

    float f_Dynamics = 0.0f;
    engine::Vector3 v3_Topoint{0.0f};
    engine::Ref<engine::TrailRenderer> tr_Trail;
    bool b_Move = false;
    bool b_hit = false;  // the gold bounce has happened
    int i_hit_times = 0;
    // Where the gold flies to; the shooter sets it.
    engine::Ref<engine::Transform> tran_GoldPoint;

    void UpdateModule() override;
    void Fire(const engine::Vector3& v) override;
    void CollisionEnter(engine::GameObject* other, const engine::Vector3& pos) override;
    void DoDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void PayGold();
};

}  // namespace game
