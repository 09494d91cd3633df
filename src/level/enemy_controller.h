#pragma once
// Places one enemy under a node: how it enters (appearing, by parachute, down a rope
// from an aircraft, or with an effect), how it moves on its track and when it fights,
// how hits pause or provoke it, and what its death sets off (a dropped skin, the
// aircraft brought down, one report to the level).
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/callbacks.h"
#include "engine/vcam/dolly_cart.h"
#include "engine/vcam/dolly_path.h"
#include "src/config/config_enums.h"
#include "src/level/character_enemy.h"
#include "src/level/load_data_tool.h"
#include "src/level/plane_controller.h"
#include "src/ui/ugui_animation_event.h"

namespace game {

class EnemyController : public LoadDataTool {
    RAILSHOT_COMPONENT(EnemyController, LoadDataTool)
  public:
    enum class CreateType { None = 0, Parachute = 1, LineDown = 2, Effect = 3 };
    enum class MoveType {
        None = 0,
        Combat = 1,
        Standby = 2,
        Standby_Occupation = 3,
        Patrol = 4,
        Occupation = 5,
        Patrol_Occupation_Combat = 6
    };
    enum class ShotType { hunker_shot = 0, idle_shot = 1 };

    static constexpr float kHitPauseSeconds = 1.7f;
    static constexpr const char* kLineDownController = "Entities/Animation/Plane/LineDown";
    // The entries' descents, moved here because the clips carry no root motion.
    static constexpr float kParachuteHeight = 9.0f;  // units above the landing spot
    static constexpr float kParachuteSeconds = 3.0f;
    static constexpr float kRopeHeight = 6.0f;  // the rope's top over the cart
    static constexpr float kRopeSeconds = 1.2f;
    static constexpr float kAirAimSpread = 2.0f;    // an aircraft's gunner: see DoCreate
    static constexpr float kCarrierSeconds = 4.0f;  // the aircraft's pass or departure

    CreateType en_CreateType = CreateType::None;
    EnemyType en_ArmServices = EnemyType::Land;
    ShotType en_ShotType = ShotType::hunker_shot;
    MoveType en_MoveType = MoveType::Standby;
    engine::Ref<engine::DollyPath> sPath;
    engine::Ref<engine::DollyCart> sDollyCart;  // speed in its own position units per second
    engine::Ref<PlaneController> sPlane;
    engine::Ref<CharacterEnemy> sEnemy;
    engine::Ref<CharacterController> sPlayer;  // set by the level when the node starts
    ED_Void_B ED_OnDie;                        // once, with the boss flag
    // A skin dropped by this enemy: (skin key, world position of its HUD point).
    ED_2Param<std::string, engine::Vector3> ED_OnDropOutSkin;
    engine::Ref<engine::Animator> an_LineDown;
    engine::Ref<UGUIAnimationEvent> ae_LineDown;
    float f_Speed = 1.0f;
    float f_Delay = 0.0f;  // seconds from the node's start to the entry
    bool b_IsDie = false;
    std::string str_EffectName;
    std::string str_DropOutSkin;
    bool b_Moveing = false;
    bool b_poc_move = false;
    float f_offset_length = 0.1f;  // stops this far before the end of its track
    bool b_Fighting = false;       // a firing cycle runs
    // The aircraft an entry comes from (a transport for a parachute, a helicopter over the
    // rope), shown for the entry only; none for enemies that just appear.
    engine::Ref<engine::GameObject> go_Carrier;

    // "Path", "Move", "ch_enemy" and "plane_emeny_helicopter" below this object; the rope
    // of a rope entry under a "LineDown" child at the cart.
    void UpdateModule() override;

    void ReadyComplete();
    void StopCombat();
    void OnHit();
    void OnDie();
    void OnPlaneDie();
    void OnPlaneHit(int damage, int damageType);
    void StartLineDown();
    void EndLineDown();
    void InitState();
    void StartMove();
    void StopMove();
    void StartCombat();
    void DoShot();
    void DoElude();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct Descent {
        bool active = false;
        engine::Vector3 from{}, to{};  // world positions
        float t = 0.0f, seconds = 1.0f;
    };
    void StartDescent(const engine::Vector3& from, const engine::Vector3& to, float seconds);
    void Landed();
    // Shows the aircraft with its `point` at `pointAt` (world), then flies it `travel`
    // (local) and hides it.
    void ShowCarrier(const char* point, const engine::Vector3& pointAt,
                     const engine::Vector3& travel);
    void Fly(const engine::Vector3& travel);
    void SendCarrierAway();
    void DoCreate();
    void KillTimers();
    void SetCartSpeed(float speed);
    void SetAnimFloat(const char* name, float value);
    void SetAnimBool(const std::string& name, bool value);
    void SetAnimTrigger(const char* name);
    float RemainingTrack() const;
    // Tags of this enemy's timers, by purpose, so one never cancels another's.
    int tagEntry_ = 0;
    int tagCycle_ = 0;
    int tagHitStop_ = 0;
    Descent descent_;
};

}  // namespace game
