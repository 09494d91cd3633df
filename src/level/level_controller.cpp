/*
 * Drives a chapter as a row of stops. LoadLevelMap picks and builds the map and calls GameNode,
 * which prepares one stop's enemies and sends the player there along a track or, in the air, by a
 * turn on the spot. Arrival ends in SetPlayerState, which opens the fight; each death lowers
 * i_LiveEnemyCount, and at zero NodePassed reports the win or schedules the next GameNode.
 * nodePassed_ lets a stop pass once, and b_PlayerDie keeps late deaths and timers from moving the
 * route on.
 */
#include "src/level/level_controller.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/transform_tweens.h"
#include "src/archive/game_archives.h"
#include "src/config/game_setting.h"
#include "src/shooting/sk_tools.h"
#include "src/timers/timer_manager.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(LevelController)

namespace {
// The last row of the table for the chapter, a random one past the end of both tables;
// `keep` when nothing matches.
template <class T>
typename T::Ptr Choose(int chapter, int total, typename T::Ptr keep) {
    const auto rows = T::Lis();
    if (rows.empty()) return nullptr;
    // `total` counts the land and air tables together. With 10 land and 5 air rows, land chapter
    // 12 is still looked up by LevelIndex, and only from 16 on is the row random.
    if (chapter > total) return SKTools::GetRandom(rows);
    for (const auto& row : rows)
        if (row->LevelIndex == chapter) keep = row;
    // An unmatched chapter keeps the row chosen before; the error and the random row are for when
    // there is none.
    if (!keep) {
        engine::Log::Error("关卡 <{}>不存在，检查配置表", chapter);
        keep = SKTools::GetRandom(rows);
    }
    return keep;
}
}  // namespace

void LevelController::Awake() {
    sInstance.Reset(this);
}

void LevelController::Start() {
    if (!sDollyCart)
        sDollyCart.Reset(gameObject()->GetComponentInChildren<engine::DollyCart>(true));
}

void LevelController::OnDestroy() {
    // The sight reset of a run under way would otherwise call into the next scene.
    if (TimerManager* timers = TimerManager::Instance()) {
        timers->DoKill(std::string(kLoadNextNode));
        timers->DoKill(TimerTag(this));
    }
    // The callback holds a plain pointer to this controller, so it must not stay behind on a
    // player that lives longer.
    if (sPlayer && playerDieToken_) sPlayer->ED_OnDie.Remove(playerDieToken_);
    // Another controller may have taken the place already, and its entry must stay.
    if (sInstance.Get() == this) sInstance.Reset();
}

// The old player is unhooked before the link changes, since the token is valid only for that
// player's event. A token of 0 means nothing is hooked.
void LevelController::SetPlayer(CharacterController* player) {
    if (sPlayer && playerDieToken_) sPlayer->ED_OnDie.Remove(playerDieToken_);
    playerDieToken_ = 0;
    sPlayer.Reset(player);
    if (player) playerDieToken_ = player->ED_OnDie.Add([this] { OnPlayerDie(); });
}

void LevelController::ChooseMap(int chapter) {
    const int total = static_cast<int>(MapTemplate::Lis().size() + MapAirTemplate::Lis().size());
    if (en_MapType == MapType::Air)
        temp_MapAir = Choose<MapAirTemplate>(chapter, total, temp_MapAir);
    else
        temp_Map = Choose<MapTemplate>(chapter, total, temp_Map);
}

const std::string* LevelController::ChosenPrefab() const {
    if (en_MapType == MapType::Air) return temp_MapAir ? &temp_MapAir->LevelPrefab : nullptr;
    return temp_Map ? &temp_Map->LevelPrefab : nullptr;
}

void LevelController::LoadLevelMap() {
    i_GetGold = 0;
    // A next stop still pending from the previous run would otherwise advance the new map.
    TimerManager::Instance()->DoKill(std::string(kLoadNextNode));
    b_PlayerDie = false;
    b_Ready = false;
    b_Moveing = false;
    nodeData.Reset();
    ED_InitializeScene();
    ChooseMap(GameArchives::ChapterIndex());
    if (sMapController) engine::Destroy(sMapController->gameObject());
    // Cleared before the checks below: if one of them fails, GameNode finds no map and does
    // nothing.
    sMapController.Reset();
    const std::string* prefab = ChosenPrefab();
    if (!prefab) {
        engine::Log::Error("LevelController: the {} map table is empty; no level is built",
                           en_MapType == MapType::Air ? "MapAirTemplate" : "MapTemplate");
        return;
    }
    engine::GameObject* map =
        PoolManager::Instance()->CreatePool(*prefab, PoolType::Map, transform());
    if (!map) return;
    MapController* controller = map->GetComponent<MapController>();
    if (!controller) {
        engine::Log::Error("LevelController: the map {} has no MapController", *prefab);
        return;
    }
    sMapController.Reset(controller);
    controller->ApplyTheme(s_Theme);
    i_GameNode = 0;
    GameNode();
}

void LevelController::GameNode() {
    if (!sMapController || b_PlayerDie) return;
    NodeData* node = sMapController->GetNodeData(i_GameNode);
    // Also the end for an index past the last stop.
    if (!node) return;
    nodeData.Reset(node);
    nodePassed_ = false;
    b_Ready = false;
    // The whole list is counted before the loop, because ReadyComplete reports an already dead
    // enemy at once. Empty entries are taken off as they are met: three entries with one empty
    // leave 2.
    i_LiveEnemyCount = static_cast<int>(node->lis_EnemyController.size());
    for (const auto& ref : node->lis_EnemyController) {
        EnemyController* enemy = ref.Get();
        if (!enemy) {
            --i_LiveEnemyCount;
            continue;
        }
        // Must be set before ReadyComplete, which may start the entry straight away and aim at
        // this player.
        enemy->sPlayer = sPlayer;
        enemy->ED_OnDie.Add(this, &LevelController::OnEnemyDie);
        enemy->ED_OnDropOutSkin.Remove(this, &LevelController::DropOutSkin);
        enemy->ED_OnDropOutSkin.Add(this, &LevelController::DropOutSkin);
        if (enemy->sEnemy) enemy->sEnemy->ED_NodeEnemies = [this] { return GetAllLiveEnemy(); };
        enemy->ReadyComplete();
    }
    ED_OnNodeStart(node);
    if (sPlayer) sPlayer->SetShotType(static_cast<int>(node->e_ShotType));
    // Counted before the start: a stop that passes on arrival reports its own number.
    ++i_GameNode;
    if (en_MapType == MapType::Air)
        StartAirNode(node);
    else
        StartLandNode(node);
}

// Puts the cart at the start of the stop's track and sets it running; FixedUpdate then watches for
// the arrival.
void LevelController::StartLandNode(NodeData* node) {
    if (sDollyCart) {
        sDollyCart->speed = 0;
        sDollyCart->position = 0;
        sDollyCart->path = node->sPath;
    }
    PlaceShotView(node);
    // Fewer than two waypoints make no track to run along.
    if (!node->sPath || node->sPath->waypointCount() < 2) {
        // Already standing at the stop. Later stops need the touch surface back on too,
        // which the arrival gives; so arrive at once.
        b_Moveing = false;
        b_Roll = true;
        ChangeCamera(RouteCameraState::CombatIdle, node);
        SetPlayerState();
        return;
    }
    b_Moveing = true;
    b_Roll = false;
    if (sPlayer) sPlayer->SetCombat(false);
    SetRun(true);
    const GameSetting& setting = GameSetting::Instance();
    if (sDollyCart) sDollyCart->speed = setting.f_PlayerMoveSpeed;
    // The distance covered in 0.8 seconds at running speed: at a speed of 5 the roll starts 4
    // units before the end.
    f_roll_length = 0.8f * setting.f_PlayerMoveSpeed;
    ChangeCamera(RouteCameraState::Follow, nullptr);
    TimerManager::Instance()
        ->DoTime(setting.f_ResetSightsTime, ED_Void([this] { ED_ShootResetSights(false); }))
        .SetId(this);
}

// There is no track here: the view turns to the stop's direction, and the fight opens when the
// cart's turn is complete, or at once when there is nothing to turn.
void LevelController::StartAirNode(NodeData* node) {
    b_Moveing = false;
    b_Roll = false;
    PlaceShotView(node);
    ChangeCamera(RouteCameraState::CombatIdle, nullptr);
    if (!node->tran_ShotPoint) {
        SetPlayerState();
        return;
    }
    const engine::Quaternion to = node->tran_ShotPoint->rotation();
    if (sDollyCart)
        engine::tweens::Rotate(sDollyCart->transform(), to, kTurnSeconds)
            .SetId(this)
            .OnComplete([this] { SetPlayerState(); });
    else
        SetPlayerState();
    if (tran_CombatViewParent)
        engine::tweens::Rotate(tran_CombatViewParent.Get(), to, kTurnSeconds).SetId(this);
}

void LevelController::PlaceShotView(NodeData* node) {
    if (node->tran_ShotPoint) {
        if (tran_ShotMove) {
            tran_ShotMove->SetPosition(node->tran_ShotPoint->position());
            tran_ShotMove->SetLocalRotation(node->tran_ShotPoint->localRotation());
        }
        // On land only. In the air StartAirNode turns the cart gradually, and setting the rotation
        // here would leave that turn nothing to do.
        if (sDollyCart && en_MapType == MapType::Land)
            sDollyCart->transform()->SetRotation(node->tran_ShotPoint->rotation());
    }
    if (node->sPath) {
        // Read back in [0, 360): the aim's arithmetic wants a turn of -5 as -5, not 355.
        const engine::Vector3 e = node->sPath->transform()->localEulerAngles();
        ED_ShootSetCameraOffset(std::remainder(e.x, 360.0f), std::remainder(e.y, 360.0f));
    }
}

// A key goes down for one frame, which may hold no physics step; so it is read here.
void LevelController::Update() {
    // "d": the stop's enemies die (developer mode only). At home the first stop is already
    // built and waiting; clearing it there would send the route on before the chapter starts.
    if (engine::Application::developerMode() && IsPlaying() && engine::Input::GetKeyDown("d"))
        KillNodeEnemies();
}

bool LevelController::IsPlaying() const {
    return sPlayer && sPlayer->b_Start && !sPlayer->b_IsDie && !b_PlayerDie;
}

// Each death takes the usual way through the enemy's controller, so gold and the count come out as
// in play.
void LevelController::KillNodeEnemies() {
    if (!nodeData) return;
    // Copied first: a death may end the stop and start changes to the list's owners.
    const auto enemies = nodeData->lis_EnemyController;
    // Those still waiting for their entry too: their controllers listen from the stop's start.
    for (const auto& ref : enemies)
        if (EnemyController* e = ref.Get(); e && !e->b_IsDie && e->sEnemy)
            e->sEnemy->CharacterDie(nullptr);
}

void LevelController::FixedUpdate() {
    if (!b_Moveing || !sDollyCart) return;
    engine::DollyPath* path = sDollyCart->path.Get();
    // A track lost on the way counts as an arrival; otherwise the player would run on the spot
    // forever.
    if (!path) {
        b_Moveing = false;
        SetPlayerState();
        return;
    }
    const float length = path->PathLength();
    // The position is compared with the track's length, so the cart has to count in distance.
    // b_Roll makes the roll and the camera change happen once per run.
    if (length - sDollyCart->position < f_roll_length && !b_Roll) {
        b_Roll = true;
        SetCameraState();
    }
    if (sDollyCart->position >= length) {
        b_Moveing = false;
        // Without a path the cart stays where it arrived.
        sDollyCart->path.Reset();
        SetPlayerState();
    }
}

void LevelController::SetCameraState() {
    if (sPlayer && sPlayer->an_CharacterAn) sPlayer->an_CharacterAn->SetTrigger("t_roll");
    ChangeCamera(RouteCameraState::CombatIdle, nodeData.Get());
}

void LevelController::SetPlayerState() {
    // Arriving at a stop whose enemies all died on the way: the next one is coming.
    if (nodePassed_) return;
    b_Ready = true;
    ED_ShootStartGame();
    SetRun(false);
    if (sPlayer) sPlayer->SetCombat(true);
    ED_ShootSetCanTouch(true);
    // No death will come to end an empty stop, so it is passed here.
    if (nodeData && i_LiveEnemyCount <= 0) {
        engine::Log::Error("LevelController: stop {} has no enemies; it passes on arrival",
                           nodeData->i_NodeIndex);
        NodePassed();
    }
}

void LevelController::OnEnemyDie(bool boss) {
    // A burn or a grenade still in flight after the player fell passes nothing.
    if (b_PlayerDie) return;
    const GameSetting& setting = GameSetting::Instance();
    // Added before the count is checked, so the last enemy's gold is in the sum that ED_OnGameWin
    // reports.
    i_GetGold += boss ? setting.i_KillBossPopupGold : setting.i_KillCharacterPopupGold;
    // With two enemies left, the first death leaves 1 and returns; the second reaches 0 and passes
    // the stop.
    if (--i_LiveEnemyCount > 0) return;
    NodePassed();
}

void LevelController::NodePassed() {
    if (!nodeData || nodePassed_) return;
    nodePassed_ = true;
    NodeData* node = nodeData.Get();
    i_LiveEnemyCount = 0;
    SKTools::TimeSlow(0.2f, 0.1f, 0.0f);
    SKTools::TimeSlow(1.0f, 0.1f, 0.5f);
    // GameNode has already counted this stop, so the first one is normally reported as 1.
    ED_OnNodePass(i_GameNode);
    if (node->b_LastNode) {
        ED_OnGameWin(i_GetGold);
    } else {
        ED_ShootEndGame();
        ED_ShootDoTouchUp(true);
        // The name given to this timer lets LoadLevelMap and OnDestroy cancel it. If the player
        // dies during the wait, GameNode itself declines.
        TimerManager::Instance()
            ->DoTime(kNextNodeDelay, ED_Void([this] { GameNode(); }))
            .SetId(std::string(kLoadNextNode));
    }
    b_Ready = false;
}

void LevelController::DropOutSkin(std::string key, engine::Vector3 point) {
    ED_OnDropOutSkin(key, point);
}

// The flag goes up before the enemies are stopped, so no death from here on earns gold or passes
// the stop.
void LevelController::OnPlayerDie() {
    b_PlayerDie = true;
    b_Ready = false;
    AllEnemyStopFire();
}

// Goes by the character's own death flag and includes enemies still waiting for their entry.
std::vector<CharacterEnemy*> LevelController::GetAllLiveEnemy() const {
    std::vector<CharacterEnemy*> out;
    if (!nodeData) return out;
    for (const auto& ref : nodeData->lis_EnemyController)
        if (EnemyController* e = ref.Get(); e && e->sEnemy && !e->sEnemy->b_IsDie)
            out.push_back(e->sEnemy.Get());
    return out;
}

// Gives the first match in list order. b_Start is set as an entry begins, so one still waiting is
// passed over.
CharacterEnemy* LevelController::GetRandomEnemy() const {
    if (!nodeData) return nullptr;
    for (const auto& ref : nodeData->lis_EnemyController)
        if (EnemyController* e = ref.Get(); e && !e->b_IsDie && e->sEnemy && e->sEnemy->b_Start)
            return e->sEnemy.Get();
    return nullptr;
}

// Through StopCombat this also cancels entries that are still delayed.
void LevelController::AllEnemyStopFire() {
    if (!nodeData) return;
    for (const auto& ref : nodeData->lis_EnemyController)
        if (EnemyController* e = ref.Get()) e->StopCombat();
}

void LevelController::SetRun(bool run) {
    if (sPlayer && sPlayer->an_CharacterAn) sPlayer->an_CharacterAn->SetBool("b_Run", run);
}

void LevelController::ChangeCamera(RouteCameraState state, NodeData* node) {
    ED_ShootChangeCameraState(state, node);
}

// nodePassed_, the player's token and the chosen map rows are not visited; they are set again
// while the level runs.
void LevelController::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("sMapController", sMapController)("tran_ShotMove", tran_ShotMove)("sDollyCart", sDollyCart)(
        "sPlayer", sPlayer)("i_GetGold", i_GetGold)("b_Moveing", b_Moveing)("b_Roll", b_Roll)(
        "b_PlayerDie", b_PlayerDie)("b_Ready", b_Ready)("i_GameNode", i_GameNode)(
        "i_LiveEnemyCount", i_LiveEnemyCount)("f_roll_length", f_roll_length)("nodeData", nodeData)(
        "en_MapType", en_MapType)("s_Theme", s_Theme)("tran_CombatViewParent",
                                                      tran_CombatViewParent);
}

}  // namespace game
