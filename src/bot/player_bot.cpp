#include "src/bot/player_bot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace game {

namespace {
// A button pressed twice in a row would skip the screen after it before it is seen.
constexpr float kPressGap = 0.5f;
// (a press while the screen still opens is lost: the same button again after this long)
constexpr float kSamePressGap = 1.5f;
// So long a buyer of upgrades lets the home screen open before it looks for them.
constexpr float kHomeLook = 0.6f;
// The finger stays down this long without a head in sight before it lifts.
constexpr float kIdleRelease = 0.4f;
// With nothing to press and nothing to aim at for this long, it touches the screen.
constexpr float kIdleTap = 1.5f;
// The sight opens this soon after a touch that the play area took.
constexpr float kSightOpenSeconds = 0.5f;
// At most this share of the screen height per frame: a finger, not a teleport.
constexpr float kMaxDragPerFrame = 0.05f;
// A head the sight cannot reach (past the aim's limits) is left for another this long.
constexpr float kGiveUpSeconds = 2.0f;
// A target gone this soon after the sight was on it fell to it.
constexpr float kKillSeen = 0.5f;
// Under --dev, this long without a kill on heads it cannot reach and it presses the
// developer key.
constexpr float kDeveloperKeySeconds = 6.0f;
// The sight is on a head within this share of the screen height.
constexpr float kOnTarget = 0.03f;
// A red sight this long without the target's health bar moving is on its cover.
constexpr float kRedWithoutHarmSeconds = 0.8f;
// A finger lifted from the aim comes back after this long.
constexpr float kRegripSeconds = 0.3f;
// This long without its target's health bar moving, it lets go and starts over.
constexpr float kNoHarmSeconds = 6.0f;
// Over this long, a finger that travelled this share of the screen height while its
// target stayed put has come to the end of the aim's reach.
constexpr float kReachWatchSeconds = 0.3f;
constexpr float kReachTravel = 0.012f;
// What it took for the end of the reach is forgotten after this long.
constexpr float kStallForgetSeconds = 1.0f;
// Nearer than this (units) a head's size on screen no longer shrinks the aim error.
constexpr float kNearDistance = 15.0f;

// The rocket button shows its rocket icon while it holds no charge, and an ad badge while
// a refill is on offer.
bool RocketCharged() {
    engine::GameObject* g = engine::GameObject::Find(PlayerBot::kRocketButton);
    if (!g || !g->activeInHierarchy()) return false;
    for (const char* empty : {"Rpg", "AdsImage"})
        if (engine::Transform* t = g->transform()->Find(empty);
            t && t->gameObject()->activeInHierarchy())
            return false;
    return true;
}
// A point of the play area: the middle of the screen, a little below the centre.
engine::Vector2 PlayArea() {
    const engine::Vector2 screen = engine::Camera::ScreenSize();
    return {screen.x * 0.5f, screen.y * 0.46f};
}

// Where a finger lands to drag the sight by `toward` pixels: the play area, shifted
// away from the target by up to a quarter of the screen across and a tenth up or down.
engine::Vector2 GripFor(engine::Vector2 toward) {
    const engine::Vector2 screen = engine::Camera::ScreenSize();
    const engine::Vector2 room(screen.x * 0.25f, screen.y * 0.1f);
    return PlayArea() - glm::clamp(toward, -room, room);
}

}  // namespace

const std::vector<std::string>& PlayerBot::UpgradeButtons() {
    static const std::vector<std::string> buttons = {"Bottom/WeaponUp/Buy",
                                                     "Bottom/CharacterUp/Buy"};
    return buttons;
}

const std::vector<std::string>& PlayerBot::ScreenButtons() {
    static const std::vector<std::string> buttons = {"btn_reset", "btn_free", "btn_no", "btn_next"};
    return buttons;
}

PlayerBot::PlayerBot(BotSkill skill, uint64_t seed)
    : skill_(std::move(skill)), rng_(seed), progressAt_(engine::Time::unscaledTime()) {}

PlayerBot::~PlayerBot() {
    hands_.Up();
    hands_.ReleaseKeys();
}

engine::Vector2 PlayerBot::NewAimOffset(float distance) {
    std::normal_distribution<float> spread(0.0f, skill_.aimError);
    // A far head is small on screen: the hand's error shrinks with it.
    const float h = engine::Camera::ScreenSize().y * std::min(1.0f, kNearDistance / distance);
    return {spread(rng_) * h, spread(rng_) * h};
}

void PlayerBot::Tick() {
    hands_.ReleaseKeys();
    if (tapping_) {
        hands_.Up();
        tapping_ = false;
        return;
    }
    if (leaving_ && Leave()) return;
    if (PressScreenButton()) return;
    Aim();
}

bool PlayerBot::Leave() {
    if (hands_.down()) {  // off the aim first
        hands_.Up();
        return true;
    }
    const engine::GameObject* play = BotEyes::Screen(kPlayScreen);
    const std::optional<engine::Vector2> at =
        play ? BotEyes::Button(*play, kHomeButton) : std::nullopt;
    leaving_ = false;
    if (!at) return false;
    hands_.Down(*at);
    tapping_ = true;
    ++taps_;
    target_ = nullptr;
    nextPressAt_ = engine::Time::unscaledTime() + kPressGap;
    return true;
}

bool PlayerBot::PressScreenButton() {
    const float now = engine::Time::unscaledTime();
    if (now < nextPressAt_ || now < nextGlanceAt_) return false;
    nextGlanceAt_ = now + BotEyes::kGlanceSeconds;
    std::optional<engine::Vector2> at;
    const engine::GameObject* homeScreen = BotEyes::Screen(kHomeScreen);
    const bool home = homeScreen != nullptr;
    if (!home)
        homeSince_ = -1.0f;
    else if (homeSince_ < 0.0f)
        homeSince_ = now;
    // A buyer looks the opening home screen over before it starts the level.
    if (buysUpgrades_ && home && now - homeSince_ < kHomeLook) return false;
    if (buysUpgrades_ && home) {
        // Turn about, weapon first: damage and health both keep up with the chapters.
        const auto& upgrades = UpgradeButtons();
        for (size_t k = 0; k < upgrades.size() && !at; ++k)
            if ((at = BotEyes::Button(*homeScreen, upgrades[(upgrades_ + k) % upgrades.size()])))
                ++upgrades_;
    }
    for (const std::string& path : ScreenButtons()) {
        if (at) break;
        // A pressed button still seen while its screen closes is not pressed again.
        if (path == lastPressed_ && now < lastPressedAt_ + kSamePressGap) continue;
        if ((at = BotEyes::Button(path))) {
            lastPressed_ = path;
            lastPressedAt_ = now;
            break;
        }
    }
    // The level starts at the first touch of the play area; a player who sees nothing
    // to do touches the screen too.
    const bool idle = idleSince_ >= 0.0f && now - idleSince_ > kIdleTap && !hands_.down();
    if (!at && (home || idle)) {
        at = PlayArea();
    }
    if (!at) return false;
    hands_.Down(*at);
    tapping_ = true;
    ++taps_;
    nextPressAt_ = now + kPressGap;
    target_ = nullptr;
    idleSince_ = now;
    return true;
}

void PlayerBot::Aim() {
    const float now = engine::Time::unscaledTime();
    engine::Camera* camera = BotEyes::Camera();
    const std::vector<SeenHead> heads =
        camera ? BotEyes::Heads(*camera, &partsSeen_) : std::vector<SeenHead>{};
    if (heads.empty()) {
        target_ = nullptr;
        progressAt_ = now;
        if (idleSince_ < 0.0f) idleSince_ = now;
        if (hands_.down() && now - idleSince_ > kIdleRelease) Lift(now);
        return;
    }
    idleSince_ = -1.0f;
    // The head nearest the sight goes first: the finger has least to travel, and a
    // sight resting on one enemy is not dragged away to another.
    const std::vector<SeenHead>& order = heads;
    auto kept = std::find_if(order.begin(), order.end(),
                             [this](const SeenHead& h) { return h.who == target_; });
    const bool unreachable =
        kept != order.end() && now - std::max(targetSince_, onTargetAt_) > kGiveUpSeconds;
    if (unreachable && RocketCharged() && now >= nextPressAt_) {
        // What the sight cannot reach, the rocket's blast may.
        if (auto at = BotEyes::Button(kRocketButton)) {
            hands_.Down(*at);
            tapping_ = true;
            ++rockets_;
            nextPressAt_ = now + kPressGap;
            targetSince_ = now;
            return;
        }
    }
    if (kept != order.end() && engine::Application::developerMode() && BotEyes::Aiming() &&
        now >= nextPressAt_ && now - progressAt_ > kDeveloperKeySeconds) {
        // A developer build's way past a stop the sight cannot clear: its developer key.
        hands_.PressKey("d");
        ++developerKeys_;
        nextPressAt_ = now + kPressGap;
        progressAt_ = now;
        return;
    }
    if (unreachable && order.size() > 1) {
        // The sight never gets there (out of reach): try the next one.
        kept = kept + 1 == order.end() ? order.begin() : kept + 1;
        target_ = kept->who;
        targetSince_ = now;
        onTargetAt_ = 0.0f;
        aimOffset_ = NewAimOffset(kept->distance);
        stall_ = engine::Vector2(0.0f);
        watchAt_ = -1.0f;
        redSince_ = -1.0f;
    }
    if (kept == order.end() && target_ && hands_.down() && camera == targetCamera_) {
        // The target fell (out of the same view): lift the finger, the next touch opens
        // the sight afresh. Gone from under the sight, it was a kill.
        if (now - onTargetAt_ < kKillSeen) progressAt_ = now;
        target_ = nullptr;
        Lift(now);
        return;
    }
    if (kept == order.end()) {
        // A new target: the reaction delay passes before the finger follows it.
        kept = order.begin();
        targetCamera_ = camera;
        targetSince_ = now;
        onTargetAt_ = 0.0f;
        target_ = kept->who;
        aimOffset_ = NewAimOffset(kept->distance);
        reactUntil_ = now + skill_.reactionSeconds;
        stall_ = engine::Vector2(0.0f);
        watchAt_ = -1.0f;
        redSince_ = -1.0f;
    }
    if (kept->who != harmedWho_ || kept->health != harmedHealth_) {
        harmedWho_ = kept->who;
        harmedHealth_ = kept->health;
        harmedAt_ = now;
    } else if (now - harmedAt_ > kNoHarmSeconds && hands_.down()) {
        // Whatever it does, the target's health bar stays put: it lets go and starts over
        // on the next one, as a stuck player would.
        Lift(now);
        harmedAt_ = now;
        if (order.size() > 1) {
            kept = kept + 1 == order.end() ? order.begin() : kept + 1;
            target_ = kept->who;
            targetSince_ = now;
        }
        aimOffset_ = engine::Vector2(0.0f);
        stall_ = engine::Vector2(0.0f);
        watchAt_ = -1.0f;
        return;
    }
    const engine::Vector2 crosshair = BotEyes::Crosshair(*camera);
    if (!hands_.down()) {
        // A lifted finger takes a moment to come back; a touch while the sight still closes
        // does not open it.
        if (now - liftedAt_ < kRegripSeconds) return;
        // Wherever the finger lands the sight opens on the middle: land on the play area
        // on the side away from the target, so that the drag toward it has room.
        hands_.Down(GripFor(kept->screen - crosshair));
        downAt_ = now;
        stall_ = engine::Vector2(0.0f);
        watchAt_ = -1.0f;
        return;
    }
    if (!BotEyes::Aiming()) {
        // A touch that did not open the sight (it landed while nothing took it): lift
        // and touch again.
        if (now - downAt_ > kSightOpenSeconds) Lift(now);
        return;
    }
    if (now < reactUntil_) return;
    WatchReach(kept->screen, now);
    // Where the view stops turning, a head still past the crosshair is out of reach: the
    // nearest part of its body may not be.
    engine::Vector2 aimAt = kept->screen + aimOffset_;
    for (int a = 0; a < 2; ++a)
        if (stall_[a] != 0.0f && (kept->screen[a] - crosshair[a]) * stall_[a] >
                                     kOnTarget * 0.5f * engine::Camera::ScreenSize().y)
            aimAt = kept->body;
    const engine::Vector2 error = aimAt - crosshair;
    const bool red = BotEyes::SightOnTarget();
    // A red sight whose target's health bar does not move is firing into its cover: the
    // hand tightens onto the head itself.
    if (!red) {
        redSince_ = -1.0f;
    } else if (redSince_ < 0.0f || kept->health < redHealth_) {
        redSince_ = now;
        redHealth_ = kept->health;
    } else if (now - redSince_ > kRedWithoutHarmSeconds) {
        aimOffset_ *= 0.25f;
        redSince_ = now;
    }
    if (red || glm::length(kept->screen - crosshair) < kOnTarget * engine::Camera::ScreenSize().y)
        onTargetAt_ = now;
    // Close enough and firing is left alone: chasing the last pixels against the recoil
    // only walks the finger off the screen.
    if (glm::length(error) < kOnTarget * 0.5f * engine::Camera::ScreenSize().y) {
        if (red) {
            settledAt_ = now;
            return;
        }
        // Settled beside the head with a white sight: once it has seen that for a
        // reaction time, the hand corrects its error.
        if (now - settledAt_ < skill_.reactionSeconds) return;
        aimOffset_ *= 0.5f;
        settledAt_ = now;
    }
    engine::Vector2 step = error * skill_.aimGain;
    // A screen moves by whole pixels: a smaller step would never arrive.
    if (glm::length(step) < 1.0f && glm::length(error) >= 1.0f) step = glm::normalize(error);
    // Dragging on past the end of the reach only walks the finger off the screen.
    for (int a = 0; a < 2; ++a)
        if (step[a] * stall_[a] > 0.0f) step[a] = 0.0f;
    const float cap = kMaxDragPerFrame * engine::Camera::ScreenSize().y;
    if (glm::length(step) > cap) step *= cap / glm::length(step);
    const engine::Vector2 screen = engine::Camera::ScreenSize();
    const engine::Vector2 to = hands_.at() + step;
    if (to.x < 0.0f || to.y < 0.0f || to.x >= screen.x || to.y >= screen.y) {
        // Out of screen to drag on (the recoil walks the finger down): lift, and touch
        // down in the middle again.
        Lift(now);
        return;
    }
    hands_.Move(to);
}

void PlayerBot::Lift(float now) {
    hands_.Up();
    liftedAt_ = now;
}

void PlayerBot::WatchReach(engine::Vector2 target, float now) {
    if (watchAt_ < 0.0f || now - watchAt_ > 2.0f * kReachWatchSeconds) {
        watchAt_ = now;
        watchHand_ = hands_.at();
        watchTarget_ = target;
        return;
    }
    if (now - watchAt_ < kReachWatchSeconds) return;
    // The recoil may have held the view, not the reach: after a while it tries again.
    if (now - stallAt_ > kStallForgetSeconds) stall_ = engine::Vector2(0.0f);
    // The finger travelled and the target stayed put on screen: the view no longer turns
    // that way.
    const engine::Vector2 finger = hands_.at() - watchHand_, seen = target - watchTarget_;
    const float far = kReachTravel * engine::Camera::ScreenSize().y;
    for (int a = 0; a < 2; ++a)
        if (std::abs(finger[a]) > far && std::abs(seen[a]) < 0.2f * std::abs(finger[a])) {
            stall_[a] = finger[a] > 0.0f ? 1.0f : -1.0f;
            stallAt_ = now;
            aimOffset_[a] = 0.0f;
        }
    watchAt_ = now;
    watchHand_ = hands_.at();
    watchTarget_ = target;
}

}  // namespace game
