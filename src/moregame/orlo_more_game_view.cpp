/*
 * Fills a view with one promoted game and reacts to a click on it. SetInformation comes first: it
 * stores the address and name that OnClick later uses, fills the template's parts and wires the
 * buttons. Showing and clicking each send an analytics event with the game's name. A static
 * reference remembers the view that awoke last.
 */
#include "src/moregame/orlo_more_game_view.h"

#include "engine/core/application.h"
#include "engine/gifplay/gif_play.h"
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
    // Only the view that is still the latest clears the reference: when A awakes and then B,
    // destroying A leaves it on B.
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
    engine::Transform* self = transform();
    // The template's parts by name, wherever they sit below the view.
    auto part = [self](const char* name) -> engine::Transform* {
        engine::Transform* t = self->Find(name);
        return t ? t : self->FindDeep(name);
    };
    if (engine::Transform* child = part("GifPlay")) {
        auto* player = child->gameObject()->GetComponent<engine::GifPlay>();
        if (!player) player = child->gameObject()->AddComponent<engine::GifPlay>();
        player->autoPlay = true;
        player->color = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
        player->SetFile(gif);
        player->Play();
    }
    auto hook = [this](engine::GameObject* g) {
        if (auto* b = g ? g->GetComponent<engine::Button>() : nullptr)
            b->onClick.Add(this, &OrloMoreGameView::OnClick);
    };
    if (engine::Transform* play = part("Play")) hook(play->gameObject());
    // The view's own object is hooked as well, so a button there acts like the Play part; an
    // object without a button is passed over.
    hook(gameObject());
    auto write = [&part](const char* child, const std::string& text) {
        engine::Transform* t = part(child);
        if (auto* label = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr)
            label->SetText(text);
    };
    write("Name", name);
    write("Title", t);
    write("PlayText", button);
    AnalyticsManager::EngineAnalyticsCustom("ShowMoreGame", {{"Name", name}});
}

void OrloMoreGameView::OnClick() {
    OrloMoreGame* s = OrloMoreGame::Instance();
    AnalyticsManager::EngineAnalyticsCustom("ClickMoreGame", {{"Name", mMoregameName}});
    // The web build hands the address to the handler wired at start-up and returns, so OpenURL is
    // not reached there.
    if (engine::Application::platform() == engine::RuntimePlatform::Web) {
        if (s) s->ED_OnMiniMoreGameClick(mUrl);
        return;
    }
    engine::Application::OpenURL(mUrl);
}

}  // namespace game
