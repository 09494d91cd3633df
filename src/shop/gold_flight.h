#pragma once
// The coin flight of the shops, the task list and the offline payout: the gold is
// promised in the store first (PendingGold) and paid when the coins land, so a kill at
// any moment pays it exactly once. Without the flight's panel or canvas the gold is paid
// at once.
#include <string>

#include "engine/core/callbacks.h"
#include "engine/core/math.h"

namespace game {

class GoldFlight {
  public:
    static constexpr const char* kPanelPath = "UI/Prefabs/GoldFlyPanel";
    // Coins drawn at most; the gold paid is always the whole promise.
    static constexpr int kMaxCoins = 60;

    // `promiseId` from PendingGold::Promise; `canvas` "UICanva/Canvas" or
    // "UICanva/Canvas_Top"; `start` the world point the coins leave from; `landed` runs
    // after the gold is paid.
    static void Fly(const std::string& promiseId, const std::string& canvas,
                    const engine::Vector3& start, int coins, ED_Void landed = {});
};

}  // namespace game
