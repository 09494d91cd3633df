#pragma once
// Shots a second of a weapon from its table's fire-rate bar (0 to 1): 1 + 11 x the bar,
// kept within 1 to 12 (0.35: 4.9 a second, 0.9: 10.9). Header only: the weapon tool
// bakes the hands' clips with it and the enemies' animators run at it.
namespace game {

constexpr float ShotsPerSecond(float fireRateBar) {
    const float rate = 1.0f + 11.0f * fireRateBar;
    return rate < 1.0f ? 1.0f : (rate > 12.0f ? 12.0f : rate);
}

}  // namespace game
