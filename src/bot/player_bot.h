#pragma once
// A player that looks at the screen and touches it. Each frame it looks first for a
// screen's button to press (retry after a loss, go on after a win), then for the home
// screen's play area, and otherwise aims: it holds its finger down and drags the sight
// onto the nearest head it sees, with the error and delay of its skill; a head it cannot
// bring under the sight gets the rocket when the button holds a charge, and in a developer
// build (--dev), after a while, the developer key. Its own random stream keeps the game's
// untouched.
#include <random>
#include <string>
#include <vector>

#include "src/bot/bot_eyes.h"
#include "src/bot/bot_hands.h"
#include "src/bot/bot_skill.h"

namespace game {

class PlayerBot {
  public:
    // The buttons it presses when it sees them, in this order.
    static const std::vector<std::string>& ScreenButtons();
    // Seen while the home screen waits for the first touch.
    static constexpr const char* kHomeScreen = "UI/Prefabs/HomePanel";
    static constexpr const char* kRocketButton = "RPGButton";
    // The in-play screen and its home button.
    static constexpr const char* kPlayScreen = "UI/Prefabs/GamePanel";
    static constexpr const char* kHomeButton = "Safe/Home";
    // The home screen's upgrades paid with gold (paths in it), shown while the gold
    // covers the price.
    static const std::vector<std::string>& UpgradeButtons();

    PlayerBot(BotSkill skill, uint64_t seed);
    // A bot that stops playing takes its finger off the screen.
    ~PlayerBot();
    PlayerBot(const PlayerBot&) = delete;
    PlayerBot& operator=(const PlayerBot&) = delete;

    // Looks and touches, once before each frame.
    void Tick();
    // At home, buys every upgrade its gold pays for (weapon and health in turn) before it
    // starts the level; off, it spends nothing.
    void SetBuysUpgrades(bool on) { buysUpgrades_ = on; }
    // Leaves the chapter in play through the home button at its next look.
    void LeaveChapter() { leaving_ = true; }
    // Keeps every touch it gives, for a record of the run.
    void SetRecordsTouches(bool on) { hands_.SetRecording(on); }
    int upgrades() const { return upgrades_; }

    const BotSkill& skill() const { return skill_; }
    const BotHands& hands() const { return hands_; }
    int taps() const { return taps_; }
    int rockets() const { return rockets_; }
    // Under --dev: how often it pressed the developer key ("d": the stop's enemies die).
    int developerKeys() const { return developerKeys_; }

  private:
    bool PressScreenButton();
    // Taps the in-play home button; false when it is not to be seen.
    bool Leave();
    void Aim();
    engine::Vector2 NewAimOffset(float distance);
    // Notices the end of the aim's reach: see stall_.
    void WatchReach(engine::Vector2 target, float now);
    // Takes the finger off the aim (see kRegripSeconds).
    void Lift(float now);

    BotSkill skill_;
    std::mt19937_64 rng_;
    BotHands hands_;
    // A tap in flight: the finger goes up on the next tick.
    bool tapping_ = false;
    int taps_ = 0;
    int rockets_ = 0;
    int developerKeys_ = 0;
    bool buysUpgrades_ = false;
    bool leaving_ = false;
    float homeSince_ = -1.0f;  // the home screen has shown since (unscaled seconds)
    int upgrades_ = 0;
    float nextPressAt_ = 0.0f;   // no button press before this (unscaled seconds)
    float nextGlanceAt_ = 0.0f;  // the screen's buttons are looked for again then
    BodyPartsSeen partsSeen_;
    std::string lastPressed_;
    float lastPressedAt_ = 0.0f;
    const void* target_ = nullptr;
    const void* targetCamera_ = nullptr;  // the view the target was picked in
    engine::Vector2 aimOffset_{0.0f};
    float reactUntil_ = 0.0f;
    float targetSince_ = 0.0f;
    float downAt_ = 0.0f;
    float onTargetAt_ = 0.0f;
    float progressAt_ = 0.0f;  // the last kill, or the last time no head was in sight  // the sight
                               // was last on the target's head
    float idleSince_ = -1.0f;
    float settledAt_ = 0.0f;  // the sight last came to rest near the target, or was red
    // Per axis, +1 or -1 where dragging that way no longer turns the view (the end of the
    // aim's reach), until the next grip or target; the watch behind it.
    engine::Vector2 stall_{0.0f};
    // Since when the sight has been red with the target's health bar at redHealth_.
    float redSince_ = -1.0f;
    // The target and health bar last seen changing, and when.
    const void* harmedWho_ = nullptr;
    int harmedHealth_ = 0;
    float harmedAt_ = 0.0f;
    int redHealth_ = 0;
    float watchAt_ = -1.0f, stallAt_ = 0.0f;
    float liftedAt_ = -1.0f;
    engine::Vector2 watchHand_{0.0f}, watchTarget_{0.0f};
};

}  // namespace game
