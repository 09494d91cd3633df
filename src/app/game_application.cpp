/*
 * Brings the game up and reacts to focus, pause and the back key. Awake claims the single
 * instance, runs the set-up in order and ends by handing over to the next scene. The later
 * callbacks return at once on an object that is not that instance, so a duplicate cannot schedule
 * reminders or quit.
 */
#include "src/app/game_application.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/printable.h"
#include "engine/core/remote_settings.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "src/app/game_scene.h"
#include "src/app/loading_scene.h"
#include "src/archive/goods_manager.h"
#include "src/archive/offline_earnings_panel.h"
#include "src/award/award_gold.h"
#include "src/config/game_setting.h"
#include "src/config/message_template.h"
#include "src/platform/analytics_manager.h"
#include "src/platform/sound_2d_key2audio_proxy.h"
#include "src/ui/panel_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(GameApplication)

namespace {

// Restores both scene names when the engine's statics are reset, so a choice from one run does not
// leak into the next. The constant exists only to register this at load time.
[[maybe_unused]] const bool kResetsPerEngine = [] {
    engine::EngineStatics::OnReset([] {
        GameApplication::StartupScene = "GameScene";
        GameApplication::GotoScene.clear();
    });
    return true;
}();

AnalyticsParams LoginParameters(const char* data) {
    return {{"data", data},
            {"level_count", engine::RemoteSettings::GetInt("chapter_level_count_2019", 3)},
            {"ads_type", engine::RemoteSettings::GetInt("show_interstitial_rule_type_2019", 3)}};
}

std::string MessageText(const char* key) {
    auto row = MessageTemplate::Tem(key);
    // A missing row and a row without text are treated alike: a warning and an empty string.
    if (!row || !row->text) {
        engine::Log::Warning("no message text for \"{}\"", engine::Printable(key));
        return {};
    }
    return row->text->text;
}

}  // namespace

GameApplication* GameApplication::Instance() {
    if (GameApplication* running = _instance.Get()) return running;
    // Nothing can be created without a world, so callers have to handle null.
    if (!engine::World::CurrentOrNull()) return nullptr;
    auto* go = engine::GameObject::Create("GameApplication");
    return go->AddComponent<GameApplication>();
}

std::string GameApplication::StyleSceneName(int index) {
    const auto& styles = GameSetting::Instance().lis_SceneStyle;
    if (styles.empty()) return {};
    // With 4 styles a stored 6 becomes 3 and a stored -2 becomes 0. The empty list has already
    // returned, so size minus 1 is a valid index.
    if (index < 0 || index >= static_cast<int>(styles.size())) {
        const int clamped = index < 0 ? 0 : static_cast<int>(styles.size()) - 1;
        engine::Log::Warning("stored scene style {} is outside the {} styles; style {} is used",
                             index, styles.size(), clamped);
        index = clamped;
    }
    return styles[static_cast<size_t>(index)].SceneStyleName;
}

void GameApplication::Awake() {
    if (GameApplication* running = _instance.Get(); running && running != this) {
        // One application per run: a second one (its first scene loaded again) stands down.
        engine::Log::Warning("a second GameApplication is removed; the running one stays");
        engine::Destroy(gameObject());
        return;
    }
    // Set before the calls below, because code they reach may ask for Instance(), which would
    // otherwise create another application.
    _instance.Reset(this);
    Super::Awake();
    engine::Application::SetTargetFrameRate(60);
    Sound2DKey2AudioProxy::Install();
    Login();
    // A bonus round stopped before its gold landed pays it now.
    AwardGold::Pay("winpanel");
    engine::Input::SetMultiTouchEnabled(false);
    AnalyticsManager::Send("LoginTimes", "Install", LoginParameters("install"), true);
    AnalyticsManager::Send("LoginTimes", "OpenGame", LoginParameters("OpenGame"), false);
    const int style =
        GoodsManager::GetSignGoods(GoodsType::SceneStyle, SignActionType::NowSceneStyle, 0);
    StartupScene = StyleSceneName(style);
    // GotoScene wins for this switch only; StartupScene still holds the stored style's scene for
    // later readers. If both are empty, no switch happens.
    const std::string& next = GotoScene.empty() ? StartupScene : GotoScene;
    if (!next.empty()) LoadingScene::GotoScene(next, "LoadingScene");
}

void GameApplication::Update() {
    if (_instance.Get() != this) return;
    Super::Update();
    // The back key closes the top panel that allows it; only with none does it quit.
    if (engine::Application::platform() == engine::RuntimePlatform::Phone &&
        engine::Input::GetKeyDown("escape")) {
        PanelManager* panels = PanelManager::Instance();
        // In play the back key is the game scene's home button.
        const GameScene* scene = GameScene::Instance();
        // CloseTopOnBack acts as well as answers, so it is asked first. BackKeyIsHome stays true
        // for the rest of a frame in which the scene has used the key, so one press cannot go home
        // and quit.
        if ((!panels || !panels->CloseTopOnBack()) && !(scene && scene->BackKeyIsHome())) QuitApp();
    }
}

void GameApplication::OnApplicationFocus(bool focused) {
    if (_instance.Get() != this) return;
    // Clearing on both gain and loss of focus means a new set of reminders replaces the old one
    // instead of adding to it.
    ClearAllLocalNotifications();
    if (focused) {
        OfflineEarningsPanel::OpenGame();
        return;
    }
    AddCommonLocalNotifications(MessageText("notify:nextday"), MessageText("notify:thirdday"),
                                MessageText("notify:fourthday"));
    OfflineEarningsPanel::CloseGame();
}

void GameApplication::OnApplicationPause(bool paused) {
    if (_instance.Get() != this) return;
    // Pause and focus changes can arrive for the same switch, so CloseGame or OpenGame may run
    // twice in a row.
    if (paused)
        OfflineEarningsPanel::CloseGame();
    else
        OfflineEarningsPanel::OpenGame();
}

}  // namespace game
