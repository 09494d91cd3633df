/*
 * Ties the payment of promised gold to the end of a coin animation. One shared callback pays the
 * promise and then runs the caller's continuation; it hangs on the panel's end event, or runs at
 * once when no panel could be made.
 */
#include "src/shop/gold_flight.h"

#include <algorithm>
#include <memory>

#include "engine/core/game_object.h"
#include "src/app/gold_fly_panel.h"
#include "src/archive/pending_gold.h"
#include "src/ui/panel_manager.h"

namespace game {

void GoldFlight::Fly(const std::string& promiseId, const std::string& canvas,
                     const engine::Vector3& start, int coins, ED_Void landed) {
    // Shared so the flight's end and the fallback below run it at most once.
    auto pay = std::make_shared<ED_Void>([promiseId, landed] {
        PendingGold::Pay(promiseId);
        landed();
    });
    engine::GameObject* parent = engine::GameObject::Find(canvas);
    PanelManager* panels = PanelManager::Instance();
    GoldFlyPanel* fly = parent && panels ? panels->Create<GoldFlyPanel>(
                                               kPanelPath, parent->transform(),
                                               [&](GoldFlyPanel* p) {
                                                   p->StartPoint = start;
                                                   // Limits only the coins drawn: 200 becomes 60 and a
                                                   // negative count becomes 0. The payment goes by the
                                                   // promise id and does not depend on this number.
                                                   p->GoldCount = std::clamp(coins, 0, kMaxCoins);
                                                   // The handler holds the shared callback by value
                                                   // because the flight can end after Fly has returned.
                                                   p->ED_OnPlayEnd.Add([pay] { (*pay)(); });
                                               },
                                               PanelManager::OpenType::None, 0.3f, Ease::InOutSine)
                                         : nullptr;
    if (!fly) (*pay)();
}

}  // namespace game
