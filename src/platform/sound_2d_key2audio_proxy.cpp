/*
 * Turns a sound key into clip settings by looking up its SoundTemplate record, and plugs that
 * lookup into the static hooks of SampleSound2D. Both hooks share one path, so a missing key is
 * handled the same way in either.
 */
#include "src/platform/sound_2d_key2audio_proxy.h"

#include "engine/core/log.h"
#include "src/config/sound_template.h"
#include "src/platform/sample_sound_2d.h"

namespace game {

void Sound2DKey2AudioProxy::OnKey2Audio(const std::string& key, std::string& clipResName,
                                        bool& isLoop, float& delay, float& volume) {
    const auto record = SoundTemplate::Tem(key);
    if (!record) {
        engine::Log::Error("SoundTemplate has no key \"{}\"", key);
        // Only the path is reset; loop, delay and volume keep the caller's values.
        clipResName.clear();
        return;
    }
    clipResName = record->ClipPath;
    isLoop = record->IsLoop;
    delay = record->Delay;
    volume = record->volume;
}

void Sound2DKey2AudioProxy::OnKey2AudioNoParam(const std::string& key, std::string& clipResName) {
    bool isLoop = false;
    float delay = 0, volume = 1;
    OnKey2Audio(key, clipResName, isLoop, delay, volume);
}

void Sound2DKey2AudioProxy::Install() {
    SampleSound2D::OnKey2Audio = &Sound2DKey2AudioProxy::OnKey2Audio;
    SampleSound2D::OnKey2AudioNoParam = &Sound2DKey2AudioProxy::OnKey2AudioNoParam;
}

}  // namespace game
