/*
 * Drives the AudioSystem singleton from the frame loop. Each frame, sources sync their voices, the
 * first enabled listener supplies the pose, and then the audio system advances, so it works from
 * current positions. Sources and listeners are held through Refs, and entries that have become
 * null are pruned before use.
 */
#include "engine/audio/audio_engine_system.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"

namespace engine {

// Late in the phase: camera blending has placed the listener by then.
RAILSHOT_REGISTER_SYSTEM(AudioEngineSystem, 900);

namespace {
// Volume and pose live in the singleton rather than in an engine, so a statics reset has to put
// them back to full volume and the origin.
[[maybe_unused]] const bool resetsRegistered = [] {
    EngineStatics::OnReset([] {
        AudioSystem::Instance().SetVolume(1);
        AudioSystem::Instance().SetListenerPose(Vector3(0), Quaternion(1, 0, 0, 0));
    });
    return true;
}();
}  // namespace

AudioEngineSystem::AudioEngineSystem(Engine& engine) {
    AudioSystem& audio = AudioSystem::Instance();
    // openedOutput_ records whether this system opened the output, which decides if OnShutdown may
    // close it.
    if (audio.output() == AudioOutput::None && !engine.headless())
        openedOutput_ = audio.Open(AudioOutput::System);
}

AudioEngineSystem* AudioEngineSystem::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetSystem<AudioEngineSystem>() : nullptr;
}

void AudioEngineSystem::Track(AudioSource* source) {
    // Duplicates are not filtered, so a source should be tracked once. It stays listed until its
    // Ref turns null or the system shuts down.
    sources_.emplace_back(source);
}

void AudioEngineSystem::AddListener(AudioListener* listener) {
    // Removing first keeps a listener from being listed twice. One enabled again goes to the back,
    // behind those already enabled.
    RemoveListener(listener);
    listeners_.emplace_back(listener);
}

void AudioEngineSystem::RemoveListener(AudioListener* listener) {
    std::erase_if(listeners_,
                  [listener](const Ref<AudioListener>& l) { return !l || l.Get() == listener; });
}

AudioListener* AudioEngineSystem::activeListener() const {
    for (const auto& l : listeners_)
        if (l && l->isActiveAndEnabled()) return l.Get();
    return nullptr;
}

void AudioEngineSystem::OnAfterLateUpdate() {
    AudioSystem& audio = AudioSystem::Instance();
    // Has to precede the loop, which dereferences each entry unchecked.
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    for (const auto& s : sources_)
        s->SyncVoice();
    std::erase_if(listeners_, [](const Ref<AudioListener>& l) { return !l; });
    if (AudioListener* listener = activeListener()) {
        audio.SetListenerPose(listener->transform()->position(), listener->transform()->rotation());
        // Logged once per system, not every frame.
        if (listeners_.size() > 1 && !warnedListeners_) {
            Log::Warning("{} audio listeners are enabled; hearing from \"{}\"", listeners_.size(),
                         listener->name());
            warnedListeners_ = true;
        }
    }
    audio.Update(Time::unscaledDeltaTime());
}

void AudioEngineSystem::OnShutdown() {
    sources_.clear();
    listeners_.clear();
    if (openedOutput_) AudioSystem::Instance().Close();
    openedOutput_ = false;
}

}  // namespace engine
