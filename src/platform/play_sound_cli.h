#pragma once
// `railshot --play-sound KEY`: plays one sound of the sound table the way the game plays it
// (a looping key once through, as background music), so a person can hear the content.
#include <optional>
#include <ostream>
#include <string>

namespace game {

// Plays to the speakers in real time, or renders into `audioOut` (a .wav file) at once.
// Mute settings of the player are not applied. Returns the exit status: 0 played, 1 no
// output or clip, 2 unknown key.
int PlaySoundCommand(const std::string& key, const std::optional<std::string>& audioOut,
                     const std::optional<std::string>& dataDir, std::ostream& out,
                     std::ostream& err);

}  // namespace game
