#pragma once
// The controller of the bonus-round scene: picks a random award map and sets the cart
// moving on its track at once; the first touch starts the clock; at time up the weapon
// stops, and 2 s later the result screen pays the score as gold and returns to the style
// scene. Leaving mid-round (or a map that cannot be had) returns to the style scene too.
#include "engine/core/callbacks.h"
#include "engine/vcam/dolly_cart.h"
#include "src/app/home_panel.h"
#include "src/app/scene_base.h"
#include "src/award/award_game_panel.h"
#include "src/award/award_map_controller.h"
#include "src/award/award_shooting_controller.h"
#include "src/award/award_win_panel.h"
#include "src/config/map_templates.h"

namespace game {

class AwardScene : public SceneBase {
    RAILSHOT_COMPONENT(AwardScene, SceneBase)
  public:
    static AwardScene* Instance() { return sInstance.Get(); }
    static constexpr float kResultDelay = 2.0f;  // seconds from time up to the result
    static constexpr const char* kTimerTag = "AwardScene";
    static constexpr const char* kGameTime = "GameTime";

    std::string Level;
    engine::Ref<AwardShootingController> sAwardShootingController;
    engine::Ref<engine::DollyCart> sDollyCart;
    engine::Ref<AwardGamePanel> sAwardGamePanel;
    engine::Ref<HomePanel> sHomePanel;
    engine::Ref<AwardWinPanel> sAwardWinPanel;
    MapAwardTemplate::Ptr temp_Map;
    engine::Ref<AwardMapController> sAwardMapController;
    bool b_InGame = false;
    bool b_GameEnd = false;
    // The screens' resources.
    std::string str_HomePanel = "UI/Prefabs/HomePanel";
    std::string str_GamePanel = "UI/Prefabs/AwardGamePanel";
    std::string str_WinPanel = "UI/Prefabs/AwardWinPanel";

    void LoadWeapon();
    void LoadHomeUI();
    // A random row of the award-map table. False (logged, and the style scene is on its
    // way) when no map can be had.
    bool LoadMap();
    bool LoadMap(const MapAwardTemplate::Ptr& map);
    void OnGetScore(int score);
    void OnHomePanelTouchStart() {}
    void OnTouchDownStartChapter();
    void LoadGameUI(ED_Void callback = {});
    void OnAwardGamePanelOnTimeEnd();
    void OnAwardGamePanelClickOut();
    void DelayLoadWinPanel(int score, ED_Void callback = {});
    void LoadWinPanel(int score, ED_Void callback = {});

    // The scene of the stored scene style, through the loading scene.
    static void ReturnToStyleScene();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    static engine::Transform* MainCanvas();
    static inline engine::Ref<AwardScene> sInstance;
};

}  // namespace game
