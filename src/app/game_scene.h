#pragma once
// The controller of a style scene: runs the loop home -> play -> win or lose -> home,
// makes the player, loads the carried weapon and skin, opens the screens of the loop and
// relays the level's events to them.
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
class WinPanel;
class LosePanel;

class GameScene : public SceneBase {
    RAILSHOT_COMPONENT(GameScene, SceneBase)
  public:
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
    void OnDropOutSkin(const std::string& key, const engine::Vector3& point);
    void CloseDropOutSkin(ED_Void callback);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;

  private:
    static inline engine::Ref<GameScene> sInstance;
};

}  // namespace game
