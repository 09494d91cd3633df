#pragma once
// One per game scene: picks the map of the chapter, walks the player through its stops
// (a run on the cart on land maps, a turn on air maps), counts the live enemies and the
// gold of the kills, and reports each stop passed and the win.
//
// The shooting view is reached through the ED_Shoot* callbacks, which the scene's
// shooting controller fills; unfilled ones are skipped.
#include <string>
#include <vector>

#include "engine/core/callbacks.h"
#include "engine/core/game_object.h"
#include "engine/vcam/dolly_cart.h"
#include "src/config/config_enums.h"
#include "src/config/map_templates.h"
#include "src/level/character_controller.h"
#include "src/level/character_enemy.h"
#include "src/level/map_controller.h"

namespace game {

// The shooting view's states, numbered as the shooting controller numbers them.
enum class RouteCameraState { CombatIdle = 0, CombatShot = 1, Follow = 2, Win = 3 };

class LevelController : public engine::Behaviour {
    RAILSHOT_COMPONENT(LevelController, engine::Behaviour)
  public:
    static constexpr const char* kLoadNextNode = "LoadNextNode";
    static constexpr float kNextNodeDelay = 1.7f;  // seconds of game time after a stop is cleared
    static constexpr float kTurnSeconds = 0.3f;    // air maps: the turn to the next stop

    static LevelController* Instance() { return sInstance.Get(); }

    engine::Ref<MapController> sMapController;
    engine::Ref<engine::Transform> tran_ShotMove;  // the shooting view's holder
    engine::Ref<engine::DollyCart> sDollyCart;     // the player's cart
    engine::Ref<CharacterController> sPlayer;      // the scene's player
    int i_GetGold = 0;
    bool b_Moveing = false;
    bool b_Roll = false;
    bool b_PlayerDie = false;
    ED_Void_I ED_OnNodePass;  // 1-based number of the stop just passed
    ED_Void_I ED_OnGameWin;   // the gold counted
    bool b_Ready = false;
    int i_GameNode = 0;
    int i_LiveEnemyCount = 0;
    float f_roll_length = 0.0f;  // remaining track at which the arrival roll starts
    engine::Ref<NodeData> nodeData;
    MapTemplate::Ptr temp_Map;
    MapAirTemplate::Ptr temp_MapAir;
    MapType en_MapType = MapType::Land;
    // The scene style's look for the map's scenery: "" (green land), "desert", "snow".
    std::string s_Theme;

    // The scene's side: a fresh player before each build, and the skins dropped.
    ED_Void ED_InitializeScene;
    ED_2Param<std::string, engine::Vector3> ED_OnDropOutSkin;
    ED_1Param<NodeData*> ED_OnNodeStart;  // its enemies are wired and started
    // The shooting controller's side.
    ED_2Param<RouteCameraState, NodeData*> ED_ShootChangeCameraState;
    ED_Void ED_ShootStartGame;
    ED_Void ED_ShootEndGame;
    ED_Void_B ED_ShootDoTouchUp;
    ED_Void_B ED_ShootResetSights;
    ED_Void_B ED_ShootSetCanTouch;
    ED_2Param<float, float> ED_ShootSetCameraOffset;  // (pitch, yaw) degrees
    engine::Ref<engine::Transform> tran_CombatViewParent;

    void LoadLevelMap();
    void GameNode();
    std::vector<CharacterEnemy*> GetAllLiveEnemy() const;
    // The first enemy of the stop that is alive and has started; none without one.
    CharacterEnemy* GetRandomEnemy() const;
    void AllEnemyStopFire();
    void SetCameraState();
    void SetPlayerState();
    void OnEnemyDie(bool boss);
    void DropOutSkin(std::string key, engine::Vector3 point);
    // The developer key's work: every live enemy of the stop dies at once, waiting or not.
    void KillNodeEnemies();
    // A level is under way: the player has started the chapter and still stands.
    bool IsPlaying() const;
    // The player fell: no further stop starts, the stop's enemies stop firing.
    void OnPlayerDie();
    // Listens to the player's death.
    void SetPlayer(CharacterController* player);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    void ChooseMap(int chapter);
    const std::string* ChosenPrefab() const;
    void NodePassed();
    void StartLandNode(NodeData* node);
    void StartAirNode(NodeData* node);
    void PlaceShotView(NodeData* node);
    void SetRun(bool run);
    void ChangeCamera(RouteCameraState state, NodeData* node);

    static inline engine::Ref<LevelController> sInstance;
    ED_Void::Token playerDieToken_ = 0;
    bool nodePassed_ = false;  // the current stop has been reported
};

}  // namespace game
