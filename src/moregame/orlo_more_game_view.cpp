#include "src/moregame/orlo_more_game_view.h"

#include "engine/core/application.h"
#include "src/moregame/orlo_more_game.h"
#include "src/platform/analytics_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(OrloMoreGameView)

void OrloMoreGameView::Awake() {
    sLast = this;
}

void OrloMoreGameView::OnDestroy() {
    if (sLast.Get() == this) sLast.Reset();
}

void OrloMoreGameView::SetInformation(const std::string& gif, const std::string& name,
                                      const std::string& t, const std::string& button,
                                      const std::string& url) {
    gifPath = gif;
    title = t;
    buttonText = button;
    mUrl = url;
    mMoregameName = name;
    AnalyticsManager::EngineAnalyticsCustom("ShowMoreGame", {{"Name", name}});
}

void OrloMoreGameView::OnClick() {
    OrloMoreGame* s = OrloMoreGame::Instance();
    AnalyticsManager::EngineAnalyticsCustom("ClickMoreGame", {{"Name", mMoregameName}});
    if (engine::Application::platform() == engine::RuntimePlatform::Web) {
        if (s) s->ED_OnMiniMoreGameClick(mUrl);
        return;
    }
    engine::Application::OpenURL(mUrl);
}

}  // namespace game
