#pragma once
// The started game on a phone whose bridge has a rewarded ad ready, with the shop screens
// opened under the main canvas and rewarded ads answered as the test says.
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "src/app/popup_tips_panel.h"
#include "src/archive/currency_manager.h"
#include "src/archive/goods_manager.h"
#include "src/ui/panel_manager.h"
#include "tests/src/app/started_game.h"

namespace shoptest {

class ShopFixture : public apptest::StartedGame {
  public:
    ShopFixture() { Boot(); }

    // A new run on the same data folder, started again.
    void Restart() {
        apptest::StartedGame::Restart();
        Boot();
    }
    void Boot() {
        ok = Start();
        bridge->Answer("IsIncentivizedAdAvailableForTag", true);
        // The game scene may not hold the canvases yet.
        if (!engine::GameObject::Find("UICanva/Canvas")) h.Instantiate("UI/Prefabs/UICanva");
        h.StepFrames(1);
    }
    // Plays a rewarded ad to its end (earned or not) on the bridge.
    void Reward(bool earned) {
        bridge->Send("callback_didShowAdWithTag", "");
        bridge->Send(
            earned ? "callback_didCompleteAdWithTag" : "callback_didFailToCompleteAdWithTag", "");
        bridge->Send("callback_didHideAdWithTag", "");
        h.StepFrames(1);
    }
    template <class T>
    T* Open(const std::string& path, std::function<void(T*)> before = {}) {
        engine::GameObject* canvas = engine::GameObject::Find("UICanva/Canvas");
        if (!canvas) return nullptr;
        T* panel = game::PanelManager::Instance()->Create<T>(path, canvas->transform(), [&](T* p) {
            if (before) before(p);
        });
        h.StepFrames(2);
        return panel;
    }
    static int Gold() {
        return game::CurrencyManager::GetCurrency(game::CurrencyType::Gold).i_Count;
    }
    static void SetGold(int gold) {
        const int now = Gold();
        if (gold > now) game::CurrencyManager::Add(game::CurrencyType::Gold, gold - now, "test");
        if (gold < now) game::CurrencyManager::Use(game::CurrencyType::Gold, now - gold, "test");
    }

    // The text of the tip on screen, empty when none shows.
    static std::string Tip() {
        game::PopupTipsPanel* tip = game::PopupTipsPanel::mPopupTipsPanel();
        engine::Transform* t = tip ? tip->transform()->Find("Text") : nullptr;
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "";
    }

    bool ok = false;
};

}  // namespace shoptest
