#pragma once
// The lookups start-up installs into SampleSound2D: a key's record of the sound table
// (`SoundTemplate`) turned into clip data.
#include <string>

namespace game {

class Sound2DKey2AudioProxy {
  public:
    // Fills the record's ClipPath, IsLoop, Delay and volume. A key without record is logged
    // and yields an empty clip path (nothing plays).
    static void OnKey2Audio(const std::string& key, std::string& clipResName, bool& isLoop,
                            float& delay, float& volume);
    static void OnKey2AudioNoParam(const std::string& key, std::string& clipResName);

    // Makes these the lookups of SampleSound2D (replacing any installed before).
    static void Install();
};

}  // namespace game
