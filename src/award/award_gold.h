#pragma once
// The bonus round's payout: the gold a score earns, the ad's multiple, the coins that fly,
// and the pending record that makes a finished round pay exactly once. The round's gold is
// written as pending when the round ends; paying adds it to the balance and drops the
// record in one store commit, so a kill before, during or after the coin flight neither
// loses the gold nor pays it twice (start-up pays whatever is still pending).
#include <string_view>

namespace game::AwardGold {

inline constexpr double kScoreToGold = 1.5;
inline constexpr int kAdMultiple = 5;
inline constexpr int kGoldPerCoin = 10;

// truncate(score x 1.5); nothing for a score below 1.
int Gold(int score);
// gold x 5, held at the largest balance an int can keep.
int WithAd(int gold);
// Coins of the flight: one per 10 gold, cut down.
int Coins(int gold);

// Replaces the pending gold (the round's, or its multiple after the ad).
void Stage(int gold);
// The pending gold, 0 when there is none.
int Pending();
bool HasPending();
// Pays the pending gold into the balance with `from` as the reason and drops the record,
// together; answers what it paid (0 when nothing was pending).
int Pay(std::string_view from);

}  // namespace game::AwardGold
