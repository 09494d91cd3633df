/*
 * Plays one key through the same components the game uses, inside a small engine without a window.
 * The key is checked first, then the sound output is opened, then an engine is built with a
 * platform object carrying the 2D and 3D players. The key-to-clip proxy is installed before
 * anything plays, since the sound front end refuses to play without it. Fixed steps then run until
 * the clip has had time to finish, and the output is closed after the engine is gone.
 */
#include "src/platform/play_sound_cli.h"

#include <chrono>
#include <thread>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "src/config/sound_template.h"
#include "src/platform/sample_sound_2d.h"
#include "src/platform/sound_2d.h"
#include "src/platform/sound_2d_key2audio_proxy.h"
#include "src/shooting/sound_3d.h"

namespace game {

int PlaySoundCommand(const std::string& key, const std::optional<std::string>& audioOut,
                     const std::optional<std::string>& dataDir, std::ostream& out,
                     std::ostream& err) {
    engine::EngineConfig config;
    config.headless = true;
    config.logToFile = false;
    if (dataDir) config.dataDir = *dataDir;
    // Before any device or file is opened: a typo leaves nothing behind.
    if (!SoundTemplate::Tem(key)) {
        err << "railshot: the sound table has no key \"" << key << "\"\n";
        return 2;
    }
    auto& audio = engine::AudioSystem::Instance();
    const bool toFile = audioOut.has_value();
    if (!audio.Open(toFile ? engine::AudioOutput::WaveFile : engine::AudioOutput::System,
                    toFile ? *audioOut : std::string())) {
        err << "railshot: no sound output could be opened\n";
        return 1;
    }
    // The inner block destroys the engine before audio.Close() runs. Failures inside it set the
    // status instead of returning, so the output is closed on those paths too.
    int status = 0;
    {
        engine::Engine engine(config);
        engine.world().SetActiveScene(engine.world().CreateScene("PlaySound"));
        auto* platform = engine::GameObject::Create("__orloapplication__");
        platform->AddComponent<Sound2D>();
        platform->AddComponent<Sound3D>();
        Sound2DKey2AudioProxy::Install();

        // Looked up again now that the engine has been built with the chosen data folder.
        const auto record = SoundTemplate::Tem(key);
        const auto clip =
            record ? engine::Resources::Load<engine::AudioClip>(record->ClipPath) : nullptr;
        if (!record) {
            err << "railshot: the sound table has no key \"" << key << "\"\n";
            status = 2;
        } else if (!clip) {
            err << "railshot: the clip \"" << record->ClipPath << "\" of \"" << key
                << "\" cannot be read\n";
            status = 1;
        } else {
            engine::AudioSource* player = nullptr;
            if (record->IsLoop) {
                // A fade of 0 puts the music at full volume from the first step.
                SampleSound2D::PlayBackground(key, 0);
                player = SampleSound2D::GetBackground();
            } else {
                SampleSound2D::PlayEffect(key);
                player = SampleSound2D::QueryEffect(key);
            }
            // Starting a sound copies the stored mute flag onto its player. Clearing it on the
            // player alone makes the sound audible and leaves the saved preference as it was.
            if (player) player->mute = false;
            // A negative delay counts as 0, and a quarter second is added as a tail. A delay of
            // 0.5 and a clip of 1.25 s give 2.0 s, about 120 steps.
            const double seconds = std::max(0.0f, record->Delay) + clip->length() + 0.25;
            out << "playing " << key << ": " << record->ClipPath << " (" << clip->length()
                << " s)\n";
            // Real time for the speakers; a file needs no waiting.
            constexpr float kStep = 1.0f / 60.0f;
            // Each wake-up time is computed from this one start, so late wake-ups do not add up:
            // step 60 is due one second after the start, however long the earlier steps took.
            const auto start = std::chrono::steady_clock::now();
            for (int frame = 1; frame * kStep < seconds; ++frame) {
                engine.Step(kStep);
                if (!toFile)
                    std::this_thread::sleep_until(
                        start + std::chrono::duration<double>(frame * double(kStep)));
            }
        }
    }
    audio.Close();
    return status;
}

}  // namespace game
