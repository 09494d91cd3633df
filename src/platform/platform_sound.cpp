#include "src/platform/platform_sound.h"

#include "engine/store/preferences.h"

namespace game {

// The 2D and 3D sound components and the player's key lookups are not built yet; their
// issue adds them here.
void PlatformSound::AddComponents(engine::GameObject&) {}
void PlatformSound::InstallHooks() {}

bool PlatformSound::IsSoundEffectMute() {
    return engine::Preferences::GetInt("IsSoundEffectMute", 0) == 1;
}

void PlatformSound::SetSoundEffectMute(bool muted) {
    engine::Preferences::SetInt("IsSoundEffectMute", muted ? 1 : 0);
}

}  // namespace game
