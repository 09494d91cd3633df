/*
 * Runs the game's loop: home screen, play, a win, a loss or a way out, and home again. state_ says
 * which stage owns the screen. Panels close and timers fire later, so their callbacks hold a Ref
 * to the scene, and those that open the next panel check state_ first. Awake connects the level
 * and shooting controllers through callbacks, Start loads equipment, home screen and map, and
 * level events then lead to OnGameWin or OnPlayerDie. b_GameEnd makes only the first ending of a
 * level count.
 */
#include "src/app/game_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "src/app/home_panel.h"
#include "src/app/hp_hud.h"
#include "src/app/lose_panel.h"
#include "src/app/win_panel.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/archive/offline_earnings_panel.h"
#include "src/archive/player_prefs_manager.h"
#include "src/config/game_setting.h"
#include "src/level/drop_out_skin.h"
#include "src/platform/ads_manager.h"
#include "src/platform/analytics_manager.h"
#include "src/platform/sample_sound_2d.h"
#include "src/shooting/bullet_controller.h"
#include "src/timers/timer_manager.h"
#include "src/ui/panel_manager.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(GameScene)

namespace {

using Open = PanelManager::OpenType;
using Close = PanelManager::CloseType;

int Chapter() {
    return GameArchives::ChapterIndex();
}

void RequestInterstitial(const char* from) {
    if (AdsManager* ads = AdsManager::Instance())
        ads->PlayInterstitialAd(AnalyticsParams{{"from", from}});
}

}  // namespace

engine::Transform* GameScene::PanelCanvas() {
    engine::GameObject* canvas = engine::GameObject::Find("UICanva/Canvas");
    return canvas ? canvas->transform() : nullptr;
}

void GameScene::IgnoreOwnBullets() {
    // The first list also holds the enemy bullet layer, so shots from the two sides pass through
    // each other.
    constexpr int kPlayerBullet = 9, kEnemyBullet = 10;
    // A bullet leaves from inside its shooter's body and the other bullets in flight.
    for (int layer : {CharacterController::kPlayerRagdollLayer,
                      ShootingController::kFirstPersonLayer, SkinController::kHeadwearLayer,
                      BulletController::kCharacterLayer, kPlayerBullet, kEnemyBullet})
        engine::Physics::IgnoreLayerCollision(kPlayerBullet, layer);
    // The pairs that must keep colliding are left out of both lists: player bullets with enemy
    // ragdolls, and enemy bullets with the player's ragdoll.
    for (int layer : {CharacterController::kEnemyRagdollLayer, BulletController::kCharacterLayer,
                      BulletController::kAircraftLayer, kEnemyBullet})
        engine::Physics::IgnoreLayerCollision(kEnemyBullet, layer);
    // A character's capsule is for aim and blasts, which query it; nothing listens to it
    // touching a ragdoll's parts, yet each part inside it would cost a penetration solve
    // per step.
    for (int layer :
         {CharacterController::kPlayerRagdollLayer, CharacterController::kEnemyRagdollLayer})
        engine::Physics::IgnoreLayerCollision(BulletController::kCharacterLayer, layer);
}

void GameScene::Awake() {
    Super::Awake();
    IgnoreOwnBullets();
    sInstance.Reset(this);
    OfflineEarningsPanel::OpenGame();
    // Wired in Awake so that the callbacks are in place before Start has the map loaded.
    WireLevel();
}

void GameScene::Start() {
    // Weapon and skin come before the map, so that Initialize finds temp_Weapon and temp_Skin when
    // it makes the player.
    LoadWeapon();
    LoadSkin();
    LoadHomeUI();
    if (sLevelController) sLevelController->LoadLevelMap();
}

void GameScene::OnDestroy() {
    // A pending win or lose delay has no scene to open its panel in any more.
    KillDelays();
    // Another scene may already have taken sInstance in its Awake; that one is left in place.
    if (sInstance.Get() == this) sInstance.Reset();
}

// Escape in play is the home button; on every other screen the panel manager's back
// handling closes the top panel that allows it.
void GameScene::Update() {
    Super::Update();
    // Stands ahead of the early return because the body's visibility has to follow the camera in
    // each state, not only in play.
    ShowPlayerBody();
    if (state_ != LoopState::Playing || !engine::Input::GetKeyDown("escape")) return;
    PanelManager* panels = PanelManager::Instance();
    // An open panel that closes on back uses up the press, and the level goes on.
    if (panels && panels->CloseTopOnBack()) return;
    // Noted before the call below, which can set state_ to Home at once.
    backFrame_ = engine::Time::frameCount();
    OnGamePanelClickOut();
}

bool GameScene::BackKeyIsHome() const {
    // The frame test covers the press just handled: state_ may already be Home, yet
    // GameApplication can ask later in the same frame and must not quit.
    return state_ == LoopState::Playing || backFrame_ == engine::Time::frameCount();
}

// The body is seen from behind on the run and by the win camera; from the first-person
// views it would fill the screen.
void GameScene::ShowPlayerBody() {
    const ShootingController* shoot = sShootingController.Get();
    engine::Camera* cam = shoot ? shoot->MainCamera.Get() : nullptr;
    if (!cam) return;
    using S = ShootingController::CameraState;
    const bool show = shoot->en_CameraState == S::Follow || shoot->en_CameraState == S::Win;
    constexpr uint32_t body =
        (1u << CharacterController::kPlayerRagdollLayer) | (1u << SkinController::kHeadwearLayer);
    // Sets or clears just the two body layers and leaves the camera's other layers as they are.
    cam->cullingMask = show ? cam->cullingMask | body : cam->cullingMask & ~body;
    // ShotCamera leaves the body out in both cases.
    if (shoot->ShotCamera) shoot->ShotCamera->cullingMask &= ~body;
}

void GameScene::WireLevel() {
    LevelController* level = sLevelController.Get();
    ShootingController* shoot = sShootingController.Get();
    if (!level) {
        engine::Log::Error("GameScene: no LevelController set; the level cannot be built");
        return;
    }
    level->en_MapType = en_MapType;
    level->ED_InitializeScene = [this] { Initialize(); };
    level->ED_OnNodeStart = [this](NodeData* node) { OnNodeStart(node); };
    level->ED_OnDropOutSkin = [this](std::string key, engine::Vector3 point) {
        OnDropOutSkin(key, point);
    };
    // The scene's own callbacks are set by now, so without a shooting controller the level can
    // still initialize; only the links below are missing.
    if (!shoot) {
        engine::Log::Error("GameScene: no ShootingController set; nothing can be aimed");
        return;
    }
    // The two controllers can be destroyed in either order, so these callbacks hold a Ref and test
    // it at each call.
    engine::Ref<ShootingController> sc(shoot);
    level->ED_ShootChangeCameraState = [sc](RouteCameraState s, NodeData* node) {
        // The cast carries the bare number over, so RouteCameraState and CameraState must keep
        // matching values.
        if (sc) sc->ChangeCameraState(static_cast<ShootingController::CameraState>(s), node);
    };
    level->ED_ShootStartGame = [sc] {
        if (sc) sc->StartGame();
    };
    level->ED_ShootEndGame = [sc] {
        if (sc) sc->EndGame();
    };
    level->ED_ShootDoTouchUp = [sc](bool up) {
        if (sc) sc->DoTouchUp(up);
    };
    level->ED_ShootResetSights = [sc](bool up) {
        if (sc) sc->ResetSights(up);
    };
    level->ED_ShootSetCanTouch = [sc](bool can) {
        if (sc) sc->b_CanTouch = can;
    };
    level->ED_ShootSetCameraOffset = [sc](float pitch, float yaw) {
        if (!sc) return;
        sc->f_CameraOffectX = pitch;
        sc->f_CameraOffectY = yaw;
    };
    // Fills an empty slot only; a parent already set is kept.
    if (!level->tran_CombatViewParent && shoot->tran_CombatView)
        level->tran_CombatViewParent.Reset(shoot->tran_CombatView->parent());
    engine::Ref<LevelController> lc(level);
    // Asks the level at each call, so the list is current; without a level it is empty.
    shoot->ED_NodeEnemies = [lc] {
        return lc ? lc->GetAllLiveEnemy() : std::vector<CharacterEnemy*>{};
    };
}

void GameScene::OnNodeStart(NodeData* node) {
    // A stop's combat camera placed without a lens gets the scene's; it stays off until
    // the shooting controller takes it up on arrival, so a stop cleared on the run never
    // leaves it live over the win camera.
    if (engine::Transform* cam = node->tran_CombatCamera.Get()) {
        if (!cam->gameObject()->GetComponent<engine::VirtualCamera>()) {
            auto* lens = cam->gameObject()->AddComponent<engine::VirtualCamera>();
            lens->priority = kCombatCameraPriority;
            lens->fieldOfView = kCombatCameraFov;
        }
        ShootingController* shoot = sShootingController.Get();
        // The camera the shooting controller is using right now stays on, or the live view would
        // be cut.
        if (!shoot || shoot->go_CombatCamera.Get() != cam->gameObject())
            cam->gameObject()->SetActive(false);
    }
    // Drops entries of destroyed enemies first, so that the list does not grow from stop to stop.
    std::erase_if(watched_, [](const Watched& w) { return !w.enemy; });
    for (const auto& ref : node->lis_EnemyController) {
        CharacterEnemy* e = ref ? ref->sEnemy.Get() : nullptr;
        if (!e || e->b_IsDie) continue;
        // An enemy is listed once, even when its stop starts again.
        auto it = std::find_if(watched_.begin(), watched_.end(),
                               [e](const Watched& w) { return w.enemy.Get() == e; });
        if (it == watched_.end()) {
            watched_.push_back(
                {engine::Ref<CharacterEnemy>(e), engine::Ref<HPHUD>(HPHUD::Watch(e))});
        } else if (!it->bar || it->bar->character.Get() != e) {
            // Reached when a listed enemy's bar is gone or now shows another character, as a
            // reused bar can.
            it->bar.Reset(HPHUD::Attach(e, e->tran_HUD.Get()));
        }
    }
}

void GameScene::Initialize() {
    // The old player and both Refs go before the new one is made. If a step below fails, sPlayer
    // is then null and not the last level's player.
    if (playerObject_) engine::Destroy(playerObject_.Get());
    playerObject_.Reset();
    sPlayer.Reset();
    engine::Transform* holder =
        sLevelController ? sLevelController->transform()->FindDeep("CharacterMove") : nullptr;
    // Only logged: the player is still created, with no parent given.
    if (!holder) engine::Log::Error("GameScene: no \"CharacterMove\" under the level controller");
    engine::GameObject* go =
        PoolManager::Instance()->CreatePool(kPlayerPrefab, PoolType::None, holder);
    CharacterPlayer* player = go ? go->GetComponent<CharacterPlayer>() : nullptr;
    if (!player) {
        engine::Log::Error("GameScene: \"{}\" holds no CharacterPlayer", kPlayerPrefab);
        if (go) engine::Destroy(go);
        return;
    }
    go->SetActive(true);
    playerObject_.Reset(go);
    sPlayer.Reset(player);
    const int level = GoodsManager::GetCount(GoodsType::AttributeLevel, "CharacterLevel");
    // Both values are set alike, so the player starts at full health. The level is read anew for
    // each player, so an upgrade bought on the home screen counts from the next one.
    player->f_Hp = player->f_MaxHp = CharacterPlayer::HealthFor(level, PropertyType::None);
    if (temp_Weapon) player->UpdateWeapon(temp_Weapon);
    if (temp_Skin) player->UpdateSkin(temp_Skin);
    go->transform()->SetLocalPosition({0, 0, 0});
    go->transform()->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    // Each player is a new object, so these handlers are added once to each and cannot pile up.
    player->ED_OnUpdateHp.Add([this](int hp, int maxhp) { OnGamePanelOnPlayerHit(hp, maxhp); });
    player->ED_OnDie.Add([this] { OnPlayerDie(); });
    player->ED_FireGrenade = [](engine::GameObject* grenade, engine::Vector3 at) {
        if (auto* b = grenade ? grenade->GetComponent<BulletController>() : nullptr) b->Fire(at);
    };
    if (ShootingController* shoot = sShootingController.Get()) {
        shoot->sPlayer.Reset(player);
        player->UseHands(shoot->sWeaponController_Fps.Get());
    }
    // Has to follow UpdateSkin, as it reads the values of the player's skin controller.
    PassSkinToShooting();
    if (sLevelController) {
        sLevelController->SetPlayer(player);
        // Takes back what OnPlayerDie set, now that a living player is in place.
        sLevelController->b_PlayerDie = false;
    }
}

void GameScene::LoadWeapon() {
    const std::string lent =
        GoodsManager::GetSignGoods(GoodsType::Weapon, SignActionType::WeaponTry, "");
    // The lent weapon wins over the selected one. No lent key, or one without a record, leads on
    // to the selection.
    WeaponTemplate::Ptr temp = lent.empty() ? nullptr : WeaponTemplate::Tem(lent);
    if (!temp) {
        const std::string& fallback = GameSetting::Instance().DefaultWeaponKey;
        const std::string chosen = GoodsManager::GetUseGoods(GoodsType::Weapon, fallback);
        temp = WeaponTemplate::Tem(chosen);
        // A selection without a record keeps what is carried, else the default weapon:
        // a level without a weapon could not be played.
        if (!temp) {
            engine::Log::Error("GameScene: no weapon record \"{}\"; keeping {}", chosen,
                               temp_Weapon ? temp_Weapon->key : fallback);
            temp = temp_Weapon ? temp_Weapon : WeaponTemplate::Tem(fallback);
        }
    }
    // Nothing has been changed up to here, so on failure the scene, the shooting controller and
    // the player still agree on the old weapon.
    if (!temp) {
        engine::Log::Error("GameScene: no weapon record at all; the weapon is unchanged");
        return;
    }
    temp_Weapon = temp;
    if (sShootingController) sShootingController->LoadWeapon(temp_Weapon);
    // Before the first map there is no player; Initialize gives it temp_Weapon later.
    if (sPlayer) sPlayer->UpdateWeapon(temp_Weapon);
}

void GameScene::LoadSkin() {
    const std::string key = GoodsManager::GetUseGoods(GoodsType::Skin, "");
    temp_Skin = key.empty() ? nullptr : SkinTemplate::Tem(key);
    // With no skin selected, or no record for it, the present player keeps its look, while the
    // next one made gets no skin from temp_Skin.
    if (sPlayer && temp_Skin) sPlayer->UpdateSkin(temp_Skin);
    PassSkinToShooting();
}

void GameScene::PassSkinToShooting() {
    ShootingController* shoot = sShootingController.Get();
    if (!shoot) return;
    // Without a player or a skin controller the values return to None and 0, so nothing of an
    // earlier skin stays in force.
    const SkinController* skin = sPlayer ? sPlayer->sSkinController.Get() : nullptr;
    shoot->en_SkinProperty = skin ? skin->en_PropertyType : PropertyType::None;
    shoot->i_SkinRange = skin ? static_cast<float>(skin->i_Range) : 0.0f;
}

// Closes a panel and runs `then` when the fade is over, or at once when there is nothing left to
// close. The caller's Ref is empty on return either way. A second call for the same slot therefore
// does not wait for the first: its `then` can run while the panel is still fading.
template <class T>
void GameScene::CloseThen(engine::Ref<T>& panel, ED_Void then) {
    T* p = panel.Get();
    // A panel being closed counts as gone from here on.
    panel.Reset();
    if (!p || p->gameObject()->IsDestroyPending()) {
        // Callers pass {} when nothing should follow, so an empty ED_Void has to accept being
        // called.
        then();
        return;
    }
    PanelManager::Instance()->ClosePanel(p, Close::FadeOutAndDestroy, std::move(then), 0.3f,
                                         Ease::Linear);
}

void GameScene::WireRPGButton() {
    RPGButton* b = sRPGButton.Get();
    if (!b) return;
    // Evaluated when the button asks, so it sees the state of that moment. b_InGrenade keeps a
    // second throw from starting during the first, and b_Moveing limits throws to the stops.
    b->ED_CanThrowGrenade = [this] {
        const LevelController* level = sLevelController.Get();
        const CharacterPlayer* p = sPlayer.Get();
        return level && p && level->b_Ready && !level->b_Moveing && !p->b_IsDie &&
               !p->b_InGrenade && !b_GameEnd;
    };
    b->ED_ThrowGrenade = [this] {
        CharacterPlayer* p = sPlayer.Get();
        if (!p) return;
        p->ThrowGrenade();
    };
}

void GameScene::LoadHomeUI() {
    // Set before CloseThen, which may run its callback at once; that callback gives up unless
    // state_ is Home.
    state_ = LoopState::Home;
    // A win or lose panel still waiting for its delay must not open over the home screen.
    KillDelays();
    PanelManager* panels = PanelManager::Instance();
    engine::Transform* canvas = PanelCanvas();
    // The button stays up from home into play, so a new one is needed only at the start and after
    // a win or loss has closed it.
    if (!sRPGButton) {
        sRPGButton.Reset(panels->Create<RPGButton>("UI/Prefabs/RPGButton", canvas, {}, Open::None,
                                                   0.3f, Ease::InOutSine));
        WireRPGButton();
    }
    engine::Ref<GameScene> self(this);
    // At the first start there is no game panel and the home panel opens at once; after leaving a
    // level it waits for the fade.
    CloseThen(sGamePanel, [self] {
        GameScene* me = self.Get();
        if (!me || me->state_ != LoopState::Home) return;
        if (!me->sHomePanel)
            me->sHomePanel.Reset(PanelManager::Instance()->Create<HomePanel>(
                "UI/Prefabs/HomePanel", PanelCanvas(), {}, Open::Animator, 0.3f, Ease::InOutSine));
        // Hooked up here, not at creation, so the rocket button cannot start a chapter while the
        // game panel is still closing.
        if (me->sRPGButton && me->sRPGButton->OnTouchDownStartChapter == nullptr)
            me->sRPGButton->OnTouchDownStartChapter = [self] {
                if (GameScene* s = self.Get()) s->OnTouchDownStartChapter();
            };
    });
    if (ShootingController* shoot = sShootingController.Get()) {
        shoot->StartGame();
        // Removing first keeps a single subscription when the home screen is loaded twice with no
        // touch in between.
        shoot->ED_OnTouch.Remove(this, &GameScene::OnTouchDownStartChapter);
        shoot->ED_OnTouch.Add(this, &GameScene::OnTouchDownStartChapter);
    }
}

void GameScene::OnTouchDownStartChapter() {
    // Both hooks are emptied by the first call: a touch and the rocket button in one
    // frame start the level once.
    if (sShootingController) sShootingController->ED_OnTouch = nullptr;
    if (sRPGButton) sRPGButton->OnTouchDownStartChapter = nullptr;
    if (state_ != LoopState::Home) return;
    state_ = LoopState::Playing;
    // Starts the time that TakeElapsed reads when the level is over.
    PlayerPrefsManager::SetActionTime(kGameTime);
    AnalyticsManager::Send("chapter", "start", {{"chapter", Chapter()}}, false);
    if (sPlayer) sPlayer->ReadyComplete();
    // Opens the level for one ending; OnGameWin and OnPlayerDie return early once this is true.
    b_GameEnd = false;
    // The loan is used up when play starts. temp_Weapon still holds the weapon, so it lasts
    // through this level and a retry, until LoadWeapon runs again.
    GoodsManager::SignGoods(GoodsType::Weapon, SignActionType::WeaponTry, "");
    LoadGameUI({});
}

void GameScene::LoadGameUI(ED_Void callback) {
    engine::Ref<GameScene> self(this);
    CloseThen(sHomePanel, [self, callback] {
        GameScene* me = self.Get();
        // The scene may have left play while the home panel was fading.
        if (!me || me->state_ != LoopState::Playing) return;
        // Without a map the progress bar gets one stop.
        const int nodes =
            me->sLevelController && me->sLevelController->sMapController
                ? static_cast<int>(me->sLevelController->sMapController->lis_NodeData.size())
                : 1;
        me->sGamePanel.Reset(PanelManager::Instance()->Create<GamePanel>(
            "UI/Prefabs/GamePanel", PanelCanvas(),
            [self, nodes](GamePanel* p) {
                // GamePanel reads the count in SuperOnStart, so it is handed over during set-up.
                p->i_NodeCount = nodes;
                p->ED_OnGamePanelClickOut.Add([self] {
                    if (GameScene* s = self.Get()) s->OnGamePanelClickOut();
                });
            },
            Open::Animator, 1.0f, Ease::InOutSine));
        // Health changes before the panel existed were not shown, so it is brought up to date
        // here.
        if (me->sGamePanel && me->sPlayer)
            me->sGamePanel->OnUpdatePlayerHp(me->sPlayer->f_Hp, me->sPlayer->f_MaxHp);
        callback();
    });
    // Set outside the callback above, so a stop passed or a win during the home panel's fade is
    // not missed. Assignment replaces the handlers of the last level.
    if (LevelController* level = sLevelController.Get()) {
        level->ED_OnNodePass = [self](int node) {
            if (GameScene* s = self.Get()) s->OnNodePass(node);
        };
        level->ED_OnGameWin = [self](int gold) {
            if (GameScene* s = self.Get()) s->OnGameWin(gold);
        };
    }
}

void GameScene::OnNodePass(int node) {
    AnalyticsManager::Send("level", "end", {{"chapter", Chapter()}, {"level", node}}, false);
    if (sGamePanel) sGamePanel->OnUpdateLevel(node);
}

void GameScene::OnGamePanelOnPlayerHit(int hp, int maxhp) {
    if (sGamePanel) sGamePanel->OnUpdatePlayerHp(hp, maxhp);
}

// Reads the time and removes its stamp, so it works once for each start of play. The result is
// rounded, halves upwards: 12.4 becomes 12 and 12.5 becomes 13.
int GameScene::TakeElapsed() {
    const double t = PlayerPrefsManager::GetActionTime(kGameTime, 0);
    PlayerPrefsManager::DeleteKey(kGameTime);
    return static_cast<int>(std::lround(t));
}

void GameScene::OnGameWin(int gold) {
    if (b_GameEnd) return;
    SampleSound2D::PlayEffect("victory_1");
    AnalyticsManager::Send("chapter", "end",
                           {{"chapter", Chapter()}, {"event", "win"}, {"time", TakeElapsed()}},
                           false);
    if (ShootingController* shoot = sShootingController.Get())
        if (shoot->sWeaponController_Fps && shoot->sWeaponController_Fps->two_left)
            shoot->sWeaponController_Fps->two_left->weight = 0.0f;
    if (sPlayer && sPlayer->an_CharacterAn) sPlayer->an_CharacterAn->SetTrigger("t_win");
    // Both are set before DelayLoadWinPanel, whose callbacks may run at once and give up unless
    // state_ is Won.
    b_GameEnd = true;
    state_ = LoopState::Won;
    if (ShootingController* shoot = sShootingController.Get()) {
        shoot->EndGame();
        shoot->ResetSights(true);
        // Comes last, so that neither EndGame nor ResetSights can change the camera after it.
        shoot->ChangeCameraState(ShootingController::CameraState::Win);
    }
    DelayLoadWinPanel(gold, {});
}

void GameScene::KillDelays() {
    // Asking HasInstance first avoids creating a timer manager just to stop nothing, for example
    // from OnDestroy. The tag is the address of this scene's own member, so other timers are
    // untouched.
    if (TimerManager::HasInstance()) TimerManager::Instance()->DoKill(TimerTag(&delayTag_));
}

void GameScene::DelayLoadWinPanel(int gold, ED_Void callback) {
    engine::Ref<GameScene> self(this);
    // The skin panel sits inside the game panel, so it has to be finished before that is closed.
    // The delay therefore counts from the end of the skin panel, not from the win.
    CloseDropOutSkin([self, gold, callback] {
        GameScene* me = self.Get();
        if (!me || me->state_ != LoopState::Won) return;
        me->CloseThen(me->sGamePanel, {});
        me->CloseThen(me->sRPGButton, {});
        TimerManager::Instance()
            ->DoTime(kWinPanelDelay, ED_Void([self, gold, callback] {
                         // Only into the win state of this scene.
                         GameScene* s = self.Get();
                         if (s && s->state_ == LoopState::Won) s->LoadWinPanel(gold, callback);
                     }))
            .SetId(TimerTag(&me->delayTag_));
    });
}

void GameScene::LoadWinPanel(int gold, ED_Void callback) {
    engine::Ref<GameScene> self(this);
    // The game panel's slot is normally empty by now, and CloseThen goes straight on.
    CloseThen(sGamePanel, [self, gold, callback] {
        GameScene* me = self.Get();
        // The test of sWinPanel keeps a repeated call from stacking a second panel.
        if (!me || me->state_ != LoopState::Won || me->sWinPanel) return;
        me->sWinPanel.Reset(PanelManager::Instance()->Create<WinPanel>(
            "UI/Prefabs/WinPanel", PanelCanvas(),
            [self, gold](WinPanel* p) {
                p->i_GetGold = gold;
                p->ED_OnClickNext.Add([self] {
                    if (GameScene* s = self.Get()) s->OnWinPanelClickNext();
                });
            },
            Open::Animator, 1.0f, Ease::InOutSine));
        callback();
    });
}

void GameScene::OnWinPanelClickNext() {
    if (state_ != LoopState::Won) return;
    RequestInterstitial("winpanel");
    // Leaving Won right away makes a second tap on the button during the fade do nothing.
    state_ = LoopState::Home;
    KillDelays();
    engine::Ref<GameScene> self(this);
    CloseThen(sWinPanel, [self] {
        if (GameScene* s = self.Get()) s->LoadHomeUI();
    });
    // The lent weapon was for the level just won: the selected one returns.
    LoadWeapon();
    // Loaded without waiting for the win panel's fade, and after LoadWeapon, so the new player
    // gets the right weapon.
    if (sLevelController) sLevelController->LoadLevelMap();
}

void GameScene::OnPlayerDie() {
    if (b_GameEnd) return;
    AnalyticsManager::Send("chapter", "fail",
                           {{"chapter", Chapter()}, {"event", "lose"}, {"time", TakeElapsed()}},
                           false);
    b_GameEnd = true;
    // The lose callbacks below test for this state, so it is set before they are queued.
    state_ = LoopState::Lost;
    if (ShootingController* shoot = sShootingController.Get()) {
        shoot->ResetSights(true);
        shoot->EndGame();
    }
    if (LevelController* level = sLevelController.Get()) {
        level->b_PlayerDie = true;
        level->AllEnemyStopFire();
    }
    DelayLoadLosePanel({});
}

void GameScene::DelayLoadLosePanel(ED_Void callback) {
    // Only go_top is hidden now. The panel itself stays through the delay, because a skin panel
    // inside it may still have to be shown.
    if (sGamePanel && sGamePanel->go_top) sGamePanel->go_top->SetActive(false);
    CloseThen(sRPGButton, {});
    engine::Ref<GameScene> self(this);
    // Here the delay comes before the skin panel, the reverse of a win. The steps finish at
    // different times, so state_ is tested again after each one.
    TimerManager::Instance()
        ->DoTime(kLosePanelDelay, ED_Void([self, callback] {
                     GameScene* me = self.Get();
                     if (!me || me->state_ != LoopState::Lost) return;
                     me->CloseDropOutSkin([self, callback] {
                         GameScene* s = self.Get();
                         if (!s || s->state_ != LoopState::Lost) return;
                         s->CloseThen(s->sGamePanel, [self, callback] {
                             if (GameScene* g = self.Get(); g && g->state_ == LoopState::Lost)
                                 g->LoadLosePanel(callback);
                         });
                     });
                 }))
        .SetId(TimerTag(&delayTag_));
}

void GameScene::LoadLosePanel(ED_Void callback) {
    engine::Ref<GameScene> self(this);
    CloseThen(sGamePanel, [self, callback] {
        GameScene* me = self.Get();
        if (!me || me->state_ != LoopState::Lost || me->sLosePanel) return;
        // Read when the panel is made, not at the moment of death; 0 without a level controller.
        const int gold = me->sLevelController ? me->sLevelController->i_GetGold : 0;
        me->sLosePanel.Reset(PanelManager::Instance()->Create<LosePanel>(
            "UI/Prefabs/LosePanel", PanelCanvas(),
            [self, gold](LosePanel* p) {
                p->i_GetGold = gold;
                p->ED_OnClickReset.Add([self] {
                    if (GameScene* s = self.Get()) s->OnLosePanelClickReset();
                });
            },
            Open::FadeIn, 0.3f, Ease::InOutSine));
        callback();
    });
}

void GameScene::OnLosePanelClickReset() {
    if (state_ != LoopState::Lost) return;
    RequestInterstitial("losepanel");
    AnalyticsManager::Send("click", "reset", {{"chapter", Chapter()}}, false);
    // As after a win, the change of state makes further taps do nothing while the panel fades.
    state_ = LoopState::Home;
    KillDelays();
    engine::Ref<GameScene> self(this);
    CloseThen(sLosePanel, [self] {
        if (GameScene* s = self.Get()) s->LoadHomeUI();
    });
    // The weapon is not reloaded: a lent weapon stays for the retry.
    if (sLevelController) sLevelController->LoadLevelMap();
}

void GameScene::OnGamePanelClickOut() {
    // Once the level has ended the win or lose flow owns the screen.
    if (b_GameEnd || state_ != LoopState::Playing) return;
    engine::Ref<GameScene> self(this);
    // A skin on offer is dealt with first; OutGame then runs at once or when that panel is done.
    CloseDropOutSkin([self] {
        if (GameScene* s = self.Get()) s->OutGame();
    });
}

void GameScene::OutGame() {
    // Tested again because the level may have been won or lost while the skin panel was open.
    if (b_GameEnd || state_ != LoopState::Playing) return;
    RequestInterstitial("losepanel");
    AnalyticsManager::Send("click", "out", {{"chapter", Chapter()}, {"time", TakeElapsed()}},
                           false);
    if (ShootingController* shoot = sShootingController.Get()) {
        shoot->EndGame();
        shoot->ResetSights(true);
    }
    // Ends play by setting state_ to Home. b_GameEnd stays false, as there was neither a win nor a
    // loss.
    LoadHomeUI();
    // Unlike a retry after a loss, leaving gives up a lent weapon: its mark was cleared when play
    // started, so the selected one is loaded.
    LoadWeapon();
    if (sLevelController) sLevelController->LoadLevelMap();
}

void GameScene::OnDropOutSkin(const std::string& key, const engine::Vector3& point) {
    // The skin panel is part of the game panel, so without one the drop is not offered.
    if (!sGamePanel) return;
    if (auto* drop = sGamePanel->gameObject()->GetComponentInChildren<DropOutSkin>(true)) {
        drop->SetSkinKey(key);
        (void)point;
    }
}

void GameScene::CloseDropOutSkin(ED_Void callback) {
    DropOutSkin* drop =
        sGamePanel ? sGamePanel->gameObject()->GetComponentInChildren<DropOutSkin>(true) : nullptr;
    // With no skin panel the callback runs at once, before this method returns; callers must have
    // set their state by then.
    if (!drop) {
        callback();
        return;
    }
    engine::Ref<GameScene> self(this);
    // Lets the skin panel have the selected skin reloaded onto the present player, without knowing
    // the scene.
    drop->ED_LoadSkin = [self] {
        if (GameScene* s = self.Get()) s->LoadSkin();
    };
    // The win, lose and leave flows all continue from this callback, so PopupPanel has to run it
    // even when there is no skin to show.
    drop->PopupPanel(std::move(callback));
}

void GameScene::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    // Player, panels and watched enemies are made at run time and are not visited.
    v("en_MapType", en_MapType)("sShootingController", sShootingController)(
        "sLevelController", sLevelController)("b_GameEnd", b_GameEnd);
}

}  // namespace game
