#include "src/shooting/sk_tools.h"

#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/core/wall_clock.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "src/archive/player_prefs_manager.h"
#include "src/config/game_setting.h"

namespace game {
namespace {

SKTools::TapticSender& Sender() {
    static SKTools::TapticSender sender;
    return sender;
}

// Wall-clock second until which pulses are cut. Kept in memory, not in the store: the
// cooldown is far shorter than a restart, and hits pulse many times a second.
double& TapticUntil() {
    static double until = 0;
    return until;
}

void SendToPlatformObject(SKTools::TapticImpactType type) {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return;
    if (auto* app = world->FindObjectOfType<OrloApplication>()) app->TapticImpact(type);
}

// Real time restarts with every engine, and so does the throttle table.
void RegisterResets() {
    static const bool once = [] {
        engine::EngineStatics::OnReset([] {
            SKTools::s_canClickLastTimeMap().clear();
            Sender() = nullptr;
            TapticUntil() = 0;
        });
        return true;
    }();
    (void)once;
}

}  // namespace

void SKTools::SetTapticSender(TapticSender sender) {
    RegisterResets();
    Sender() = std::move(sender);
}

void SKTools::TapticImpact(TapticImpactType tapticImpactType) {
    RegisterResets();
    // Rounded as the stored remaining time always was, so the cut falls where it did.
    const double now = GetCurrentTime();
    if (PlayerPrefsManager::Round(TapticUntil() - now, 5) > 0) return;
    if (Sender())
        Sender()(tapticImpactType);
    else
        SendToPlatformObject(tapticImpactType);
    TapticUntil() = GetCurrentTime() + kTapticCooldown;
}

double SKTools::GetCurrentTime() {
    return engine::WallClock::LocalSeconds();
}
double SKTools::GetCurrentTimeInDays() {
    return GetCurrentTime() / 86400.0;
}
double SKTools::GetCurrentTimeInMills() {
    return GetCurrentTime() * 1000.0;
}

bool SKTools::GetRandom(float probability) {
    return probability >= static_cast<float>(engine::Random::Range(0, 100));
}

engine::Tween SKTools::TimeSlow(float from, float tweentime, float delay) {
    return engine::tweens::To(
               [] { return engine::Time::timeScale(); },
               [](float scale) {
                   engine::Time::SetTimeScale(scale);
                   engine::Time::SetFixedDeltaTime(GameSetting::Instance().f_FixedDeltaTime *
                                                   engine::Time::timeScale());
               },
               from, tweentime)
        .SetDelay(delay)
        .SetRealTime();
}

std::map<std::string, float>& SKTools::s_canClickLastTimeMap() {
    static std::map<std::string, float> map;
    return map;
}

bool SKTools::CanClick(const std::string& key, float t) {
    RegisterResets();
    const float now = engine::Time::realtimeSinceStartup();
    auto& map = s_canClickLastTimeMap();
    const auto it = map.find(key);
    if (it == map.end()) {
        map.emplace(key, now);
        return true;
    }
    if (now - it->second > t) {
        it->second = now;
        return true;
    }
    return false;
}

}  // namespace game
