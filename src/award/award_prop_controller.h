#pragma once
// A target of the bonus round (bottle, can, crate, balloon, sign) on the prop layer: it
// takes a number of hits, pays its score on the last one, shows it (breaks, falls over or
// spins) and, when it hides, comes back after a while where and as it first stood.
#include <string>

#include "engine/core/callbacks.h"
#include "engine/core/component.h"
#include "engine/physics/rigidbody.h"

namespace game {

class AwardPropController : public engine::Behaviour {
    RAILSHOT_COMPONENT(AwardPropController, engine::Behaviour)
  public:
    static constexpr int kLayer = 22;
    static constexpr float kEffectLife = 5.0f;  // seconds before effects go back to the pool
    static constexpr const char* kScoreEffect = "scene_popup_gold_score";
    // What a hit looks like: Break hides at once, Fall topples before it hides, Spin turns
    // on every hit.
    enum class HitMotion { Break = 0, Fall = 1, Spin = 2 };

    int i_Hp = 5;
    float f_Resurgence = 4.0f;  // seconds from the destruction to the comeback
    int i_Score = 10;
    std::string str_EffectName;
    std::string str_SoundName;
    ED_Void_I ED_OnAddScore;
    bool b_DestroyBullet = true;
    bool b_OnHitHide = true;
    engine::Vector3 vc_StartPos{0.0f};
    engine::Quaternion q_StartRot{1, 0, 0, 0};
    engine::Ref<engine::Rigidbody> sRigidbody;
    bool b_Die = false;
    int i_StartHp = 5;
    HitMotion en_HitMotion = HitMotion::Break;
    float f_HideDelay = 0.0f;     // seconds a fallen or spinning prop stays in view
    float f_SpinPerHit = 480.0f;  // degrees per second added by a hit
    float f_Spin = 0.0f;          // current spin, degrees per second, dies away

    // One hit (bullets call it).
    void DoHitDie();
    void Resurgence();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Hide();
    void KillTimers();
    bool started_ = false;
};

}  // namespace game
