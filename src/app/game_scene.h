#pragma once
// The controller of a style scene: runs the loop home -> play -> win or lose -> home,
// makes the player, loads the carried weapon and skin, opens the screens of the loop and
// relays the level's events to them.
#include <string>
#include <vector>

#include "engine/core/callbacks.h"
#include "engine/core/game_object.h"
#include "src/app/game_panel.h"
#include "src/app/scene_base.h"
#include "src/config/config_enums.h"
#include "src/config/skin_template.h"
#include "src/config/weapon_template.h"
#include "src/level/character_player.h"
#include "src/level/level_controller.h"
#include "src/shooting/rpg_button.h"
#include "src/shooting/shooting_controller.h"

namespace game {

class HomePanel;
class HPHUD;
class WinPanel;
class LosePanel;

class GameScene : public SceneBase {
    RAILSHOT_COMPONENT(GameScene, SceneBase)
  public:
    static constexpr const char* kPlayerPrefab = "Entities/Prefabs/ch_player";
    static constexpr const char* kGameTime = "GameTime";
    static constexpr float kWinPanelDelay = 2.0f;     // seconds of game time
    static constexpr float kLosePanelDelay = 3.0f;    // seconds of game time
    static constexpr int kCombatCameraPriority = 11;  // over the follow and win cameras
    static constexpr float kCombatCameraFov = 55.0f;  // vertical degrees

    enum class LoopState { Home, Playing, Won, Lost };

    static GameScene* Instance() { return sInstance.Get(); }

    MapType en_MapType = MapType::Land;
    engine::Ref<ShootingController> sShootingController;
    engine::Ref<LevelController> sLevelController;
    engine::Ref<CharacterPlayer> sPlayer;
    engine::Ref<RPGButton> sRPGButton;
    engine::Ref<GamePanel> sGamePanel;
    engine::Ref<HomePanel> sHomePanel;
    engine::Ref<LosePanel> sLosePanel;
    engine::Ref<WinPanel> sWinPanel;
    WeaponTemplate::Ptr temp_Weapon;
    SkinTemplate::Ptr temp_Skin;
    bool b_GameEnd = false;

    void Initialize();
    void LoadWeapon();
    void LoadSkin();
    void LoadHomeUI();
    void OnTouchDownStartChapter();
    void LoadGameUI(ED_Void callback);
    void OnNodePass(int node);
    void OnGamePanelOnPlayerHit(int hp, int maxhp);
    void OnGameWin(int gold);
    void DelayLoadWinPanel(int gold, ED_Void callback);
    void LoadWinPanel(int gold, ED_Void callback);
    void OnWinPanelClickNext();
    void OnPlayerDie();
    void DelayLoadLosePanel(ED_Void callback);
    void LoadLosePanel(ED_Void callback);
    void OnLosePanelClickReset();
    void OnGamePanelClickOut();
    void OutGame();
    void OnDropOutSkin(const std::string& key, const engine::Vector3& point);
    void CloseDropOutSkin(ED_Void callback);

    LoopState state() const { return state_; }
    // In play (or in the frame the back key left it) the back key is the home button.
    bool BackKeyIsHome() const;
    // The canvas the loop's panels go under ("UICanva/Canvas"), or none.
    static engine::Transform* PanelCanvas();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void WireLevel();
    // The layer pairs that never collide in a level.
    static void IgnoreOwnBullets();
    void WireRPGButton();
    // The health bar and the damage numbers of each enemy of the stop.
    void OnNodeStart(NodeData* node);
    void ShowPlayerBody();
    // The worn skin's element and its chance growth, for the shots.
    void PassSkinToShooting();
    // The delays before the win and lose panels, which belong to this scene.
    void KillDelays();
    // Seconds since the level started, whole; the start mark is removed.
    static int TakeElapsed();
    // Closes the panel (fade, 0.3 s) and runs `then` when it is gone, at once without one.
    template <class T>
    void CloseThen(engine::Ref<T>& panel, ED_Void then);

    static inline engine::Ref<GameScene> sInstance;
    LoopState state_ = LoopState::Home;
    int backFrame_ = -1;
    int delayTag_ = 0;  // its address tags the delays
    engine::Ref<engine::GameObject> playerObject_;
    // Enemies come back with their maps from the pool: their numbers are wired once, a
    // bar is attached again after its last one went.
    struct Watched {
        engine::Ref<CharacterEnemy> enemy;
        engine::Ref<HPHUD> bar;
    };
    std::vector<Watched> watched_;
};

}  // namespace game
