#include "src/moregame/orlo_more_game_view.h"

#include "engine/core/application.h"
#include "engine/media/gif_play.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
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
    if (engine::Transform* t = transform()->FindDeep("GifPlay")) {
        auto* gif = t->gameObject()->GetComponent<engine::GifPlay>();
        if (!gif) gif = t->gameObject()->AddComponent<engine::GifPlay>();
        gif->SetFile(gifPath);
        gif->playAutomatically = true;
        gif->Play();
        gif->SetColor(engine::Color::White());
    }
    auto hook = [this](engine::GameObject* g) {
        if (auto* b = g ? g->GetComponent<engine::Button>() : nullptr) {
            b->onClick.Remove(this, &OrloMoreGameView::OnClick);
            b->onClick.Add(this, &OrloMoreGameView::OnClick);
        }
    };
    if (engine::Transform* play = transform()->FindDeep("Play")) hook(play->gameObject());
    hook(gameObject());
    auto write = [this](const char* child, const std::string& value) {
        engine::Transform* t = transform()->FindDeep(child);
        if (auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr)
            text->text = value;
    };
    write("Name", name);
    write("Title", title);
    write("PlayText", buttonText);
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
