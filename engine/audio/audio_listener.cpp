/*
 * Passes the global volume through to AudioSystem and lists the component with the running
 * engine's audio system while it is enabled.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_engine_system.h"
#include "engine/audio/audio_system.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(AudioListener)

float AudioListener::volume() {
    return AudioSystem::Instance().volume();
}

void AudioListener::SetVolume(float volume) {
    AudioSystem::Instance().SetVolume(volume);
}

void AudioListener::OnEnable() {
    // Current returns null when no engine is running.
    if (auto* system = AudioEngineSystem::Current()) system->AddListener(this);
}

void AudioListener::OnDisable() {
    if (auto* system = AudioEngineSystem::Current()) system->RemoveListener(this);
}

}  // namespace engine
