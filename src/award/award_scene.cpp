/*
 * Runs a bonus round from the waiting screen to the result. Start loads the weapon, the home panel
 * and a random map; the first touch starts the round, swaps the home panel for the game panel and
 * lets the score flow from the map to that panel. Time up stages the gold and shows the result
 * after a delay, while leaving goes back to the style scene. The flags b_InGame and b_GameEnd keep
 * late callbacks from acting on a round that is over, and the scene's own timers share one tag so
 * they can be stopped together.
 */
#include "src/award/award_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "src/app/game_application.h"
#include "src/app/loading_scene.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/award/award_gold.h"
#include "src/platform/ads_manager.h"
#include "src/platform/analytics_manager.h"
#include "src/platform/sample_sound_2d.h"
#include "src/shooting/sk_tools.h"
#include "src/timers/timer_manager.h"
#include "src/ui/panel_manager.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(AwardScene)

namespace {
constexpr float kPanelFade = 0.3f;
}  // namespace

void AwardScene::Awake() {
    Super::Awake();
    sInstance.Reset(this);
    // Gold an earlier round left unpaid (the game was stopped before it landed).
    AwardGold::Pay(AwardWinPanel::kPayReason);
}

void AwardScene::OnDestroy() {
    if (TimerManager::HasInstance()) TimerManager::Instance()->DoKill(TimerTag(kTimerTag));
    // Cleared only when it still points here, so a scene that has since taken the place keeps it.
    if (sInstance.Get() == this) sInstance.Reset(nullptr);
}

void AwardScene::Start() {
    SampleSound2D::PlayBackground("bgm_award", 1.0f);
    LoadWeapon();
    LoadHomeUI();
    LoadMap();
}

engine::Transform* AwardScene::MainCanvas() {
    engine::GameObject* canvas = engine::GameObject::Find("UICanva/Canvas");
    return canvas ? canvas->transform() : nullptr;
}

void AwardScene::LoadWeapon() {
    if (sAwardShootingController) sAwardShootingController->LoadWeapon();
}

void AwardScene::LoadHomeUI() {
    // A home panel that is already there is kept; otherwise one is created under the main canvas.
    if (!sHomePanel && PanelManager::Instance())
        sHomePanel.Reset(PanelManager::Instance()->Create<HomePanel>(
            str_HomePanel, MainCanvas(), {}, PanelManager::OpenType::FadeIn, kPanelFade,
            Ease::InOutSine));
    // No shopping from the bonus round.
    if (HomePanel* home = sHomePanel.Get(); home && home->btn_shop)
        home->btn_shop->gameObject()->SetActive(false);
    // The round does not start by itself: the first touch the shooting controller reports does it.
    if (sAwardShootingController)
        sAwardShootingController->ED_OnTouch.Add(this, &AwardScene::OnTouchDownStartChapter);
}

bool AwardScene::LoadMap() {
    const auto& maps = GameArchives::MapAwardTemp();
    // An empty table leaves nothing to draw from, so the scene is left and the answer is false.
    if (maps.empty()) {
        engine::Log::Error("AwardScene: the table MapAwardTemplate has no award map");
        ReturnToStyleScene();
        return false;
    }
    return LoadMap(SKTools::GetRandom(maps));
}

bool AwardScene::LoadMap(const MapAwardTemplate::Ptr& map) {
    temp_Map = map;
    // A missing row gives an empty name, which creates no object and ends in the same error path
    // as a prefab that cannot be made.
    const std::string name = temp_Map ? temp_Map->LevelPrefab : std::string();
    engine::GameObject* go =
        name.empty() ? nullptr
                     : PoolManager::Instance()->CreatePool(name, PoolType::Map, transform());
    auto* controller = go ? go->GetComponent<AwardMapController>() : nullptr;
    if (!controller) {
        // An object that was created but lacks the controller is removed before the scene is left.
        if (go) engine::Destroy(go);
        engine::Log::Error(
            "AwardScene: award map \"{}\" ({}{}) is missing or has no "
            "AwardMapController; back to the style scene",
            name, PoolFolder(PoolType::Map), name);
        ReturnToStyleScene();
        return false;
    }
    sAwardMapController.Reset(controller);
    // The score handler is added before ReadyComplete links the props, so no payment can come in
    // unheard.
    controller->ED_OnAddScore.Add(this, &AwardScene::OnGetScore);
    controller->ReadyComplete();
    if (sDollyCart) {
        // The cart gets its track, speed and start position first; Place then puts it at the
        // beginning of the new track.
        sDollyCart->path = controller->sPath;
        sDollyCart->speed = temp_Map->Speed;
        sDollyCart->position = 0.0f;
        sDollyCart->Place();
    }
    return true;
}

void AwardScene::OnGetScore(int score) {
    if (sAwardGamePanel) sAwardGamePanel->UpdateScore(score);
}

void AwardScene::OnTouchDownStartChapter() {
    // Stores the start of the round under kGameTime. Both endings read the time from this key and
    // then delete it.
    PlayerPrefsManager::SetActionTime(kGameTime);
    AnalyticsManager::Send("award", "start",
                           AnalyticsParams{{"chapter", GameArchives::ChapterIndex()}}, false);
    // Drops the touch handlers, so further touches during the round do not start it again.
    if (sAwardShootingController) sAwardShootingController->ED_OnTouch = nullptr;
    b_InGame = true;
    b_GameEnd = false;
    LoadGameUI();
}

void AwardScene::LoadGameUI(ED_Void) {
    // The creation below may run only after the home panel has faded out, so it holds a reference
    // to the scene and not a bare pointer.
    engine::Ref<AwardScene> self(this);
    auto create = [self] {
        AwardScene* me = self.Get();
        // During the fade the scene can be destroyed or the round ended; no game panel is wanted
        // then.
        if (!me || !me->b_InGame) return;
        const float time = me->temp_Map ? me->temp_Map->Time : 0.0f;
        if (PanelManager::Instance())
            me->sAwardGamePanel.Reset(PanelManager::Instance()->Create<AwardGamePanel>(
                me->str_GamePanel, MainCanvas(),
                ED_1Param<AwardGamePanel*>([me, time](AwardGamePanel* p) {
                    p->gameObject()->SetName("AwardGamePanel");
                    // The panel's SuperOnStart takes the bar's range and the countdown from this
                    // value, so it is set while the panel is being set up.
                    p->f_GameTime = time;
                    p->ED_OnTimeEnd.Add(me, &AwardScene::OnAwardGamePanelOnTimeEnd);
                    p->ED_OnClickOut.Add(me, &AwardScene::OnAwardGamePanelClickOut);
                }),
                PanelManager::OpenType::FadeIn, kPanelFade, Ease::InOutSine));
        if (!me->sAwardGamePanel) {
            // Without its screen the round still ends on time.
            engine::Log::Error("AwardScene: no game panel \"{}\"; the round runs without it",
                               me->str_GamePanel);
            // Calls the same handler as the panel's countdown, so the round ends in the same way
            // with or without a panel.
            TimerManager::Instance()
                ->DoTime(time, ED_Void([self] {
                             if (self) self->OnAwardGamePanelOnTimeEnd();
                         }))
                .SetId(TimerTag(kTimerTag));
        }
    };
    if (sHomePanel && PanelManager::Instance()) {
        HomePanel* home = sHomePanel.Get();
        // Cleared before the close begins, so the scene no longer refers to a panel that is about
        // to be destroyed.
        sHomePanel.Reset(nullptr);
        PanelManager::Instance()->ClosePanel(home, PanelManager::CloseType::FadeOutAndDestroy,
                                             ED_Void(create), kPanelFade);
    } else {
        // With no home panel to fade out there is nothing to wait for.
        create();
    }
}

void AwardScene::OnAwardGamePanelOnTimeEnd() {
    // The clock can still run out after the player has left; without this test a left round would
    // be staged and shown as won.
    if (b_GameEnd) return;
    SampleSound2D::PlayEffect("victory_1");
    AnalyticsManager::Send(
        "award", "end",
        AnalyticsParams{{"chapter", GameArchives::ChapterIndex()},
                        {"event", "win"},
                        {"time", PlayerPrefsManager::GetActionTime(kGameTime, 0)}},
        false);
    // Deleted only after the event above has read the time from it.
    PlayerPrefsManager::DeleteKey(kGameTime);
    if (sAwardShootingController) sAwardShootingController->EndGame();
    b_InGame = false;
    b_GameEnd = true;
    if (sAwardShootingController) sAwardShootingController->DoTouchUp(true);
    // Without a map the score is 0. A score of 130 stages 195 gold.
    const int score = sAwardMapController ? sAwardMapController->i_Score : 0;
    // From here on the round's gold survives the game being stopped.
    AwardGold::Stage(AwardGold::Gold(score));
    DelayLoadWinPanel(score);
}

void AwardScene::OnAwardGamePanelClickOut() {
    // Leaving stages nothing, so the score of a left round earns no gold.
    if (AdsManager* ads = AdsManager::Instance())
        ads->PlayInterstitialAd(AnalyticsParams{{"from", "losepanel"}});
    AnalyticsManager::Send(
        "click", "out",
        AnalyticsParams{{"chapter", GameArchives::ChapterIndex()},
                        {"time", PlayerPrefsManager::GetActionTime(kGameTime, 0)}},
        false);
    PlayerPrefsManager::DeleteKey(kGameTime);
    if (sAwardShootingController) sAwardShootingController->EndGame();
    b_InGame = false;
    b_GameEnd = true;  // the clock may not end a round that was left
    if (TimerManager::HasInstance()) TimerManager::Instance()->DoKill(TimerTag(kTimerTag));
    AwardGamePanel* panel = sAwardGamePanel.Get();
    // The pointer is taken first because the close below still needs the panel after the reference
    // is cleared.
    sAwardGamePanel.Reset(nullptr);
    // A left round has nothing more to show here: back to the style scene.
    if (panel && PanelManager::Instance())
        PanelManager::Instance()->ClosePanel(panel, PanelManager::CloseType::FadeOutAndDestroy,
                                             ED_Void([] { ReturnToStyleScene(); }), kPanelFade);
    else
        ReturnToStyleScene();
}

void AwardScene::DelayLoadWinPanel(int score, ED_Void) {
    // The reference is kept while the panel fades, so LoadWinPanel can find a panel that is still
    // there and remove it.
    if (AwardGamePanel* panel = sAwardGamePanel.Get())
        PanelManager::Instance()->ClosePanel(panel, PanelManager::CloseType::FadeOutAndDestroy, {},
                                             kPanelFade);
    engine::Ref<AwardScene> self(this);
    // The score travels with the timer, so the result shows the value from time up whatever
    // happens to the map meanwhile.
    TimerManager::Instance()
        ->DoTime(kResultDelay, ED_Void([self, score] {
                     if (self) self->LoadWinPanel(score);
                 }))
        .SetId(TimerTag(kTimerTag));
}

void AwardScene::LoadWinPanel(int score, ED_Void) {
    engine::Ref<AwardScene> self(this);
    auto create = [self, score] {
        AwardScene* me = self.Get();
        if (!me) return;
        if (PanelManager::Instance())
            me->sAwardWinPanel.Reset(PanelManager::Instance()->Create<AwardWinPanel>(
                me->str_WinPanel, MainCanvas(),
                ED_1Param<AwardWinPanel*>([score](AwardWinPanel* p) {
                    p->gameObject()->SetName("AwardWinPanel");
                    // Handed over during set-up, so the result panel has the score before it is
                    // shown.
                    p->i_score = score;
                }),
                PanelManager::OpenType::FadeIn, kPanelFade, Ease::InOutSine));
        if (!me->sAwardWinPanel) {
            // No result screen: the round's gold is paid now, never lost.
            engine::Log::Error("AwardScene: no result panel \"{}\"; the gold is paid at once",
                               me->str_WinPanel);
            // Pays the amount that was staged at time up; Pay also drops the record, so the next
            // Awake finds nothing left to pay.
            AwardGold::Pay(AwardWinPanel::kPayReason);
            ReturnToStyleScene();
        }
    };
    // The game panel fades out at time up; one still there gives way to the result now.
    if (AwardGamePanel* panel = sAwardGamePanel.Get()) {
        // The reference is cleared first, then the panel is destroyed without a fade, so the two
        // screens do not overlap.
        sAwardGamePanel.Reset(nullptr);
        panel->DirectDestroy();
    }
    create();
}

void AwardScene::ReturnToStyleScene() {
    // The style last recorded for the player decides the scene; 0 is used when none is stored.
    const int style =
        GoodsManager::GetSignGoods(GoodsType::SceneStyle, SignActionType::NowSceneStyle, 0);
    const std::string name = GameApplication::StyleSceneName(style);
    // With no scene name there is nowhere to go, so the error is logged and the current scene
    // stays.
    if (name.empty()) {
        engine::Log::Error("AwardScene: no scene style to return to (GameSetting lis_SceneStyle)");
        return;
    }
    LoadingScene::GotoScene(name, "LoadingScene");
}

void AwardScene::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    // The panels, the map controller and the round flags are left out, as they are filled while
    // the scene runs.
    v("Level", Level)("sAwardShootingController", sAwardShootingController)("sDollyCart",
                                                                            sDollyCart);
}

}  // namespace game
