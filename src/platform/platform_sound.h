#pragma once
// Where the platform layer meets the 2D sound player: the sound components of the
// platform object, the key lookups installed at start-up, and the effect mute switch.
namespace engine {
class GameObject;
}

namespace game {

class PlatformSound {
  public:
    // Adds the 2D and 3D sound components to the platform object.
    static void AddComponents(engine::GameObject& platformObject);
    // Installs the key-to-clip lookups of the sound table into the 2D sound player.
    static void InstallHooks();
    // The stored sound-effect mute flag ("IsSoundEffectMute", 1 = muted), and setting it
    // (stored and applied to every playing effect).
    static bool IsSoundEffectMute();
    static void SetSoundEffectMute(bool muted);
};

}  // namespace game
