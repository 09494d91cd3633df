#pragma once
// Audio in the frame loop: after the late per-frame hooks and camera blending, every audio
// source hands its settings and position to its voice, the listener takes its object's pose,
// and the audio system advances one frame of real (unscaled) time.
//
// Output: an engine with a window opens the platform's device; headless engines stay
// silent. An output opened beforehand (a wave file in a test, say) is kept and left open.
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/object.h"

namespace engine {

class AudioSource;
class AudioListener;

class AudioEngineSystem : public EngineSystem {
  public:
    explicit AudioEngineSystem(Engine& engine);
    // The system of the running engine, or none.
    static AudioEngineSystem* Current();

    void Track(AudioSource* source);
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);
    // The listener heard from this frame, or none (then the ears sit at the origin).
    AudioListener* activeListener() const;

    void OnAfterLateUpdate() override;
    void OnShutdown() override;

  private:
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    bool openedOutput_ = false;
    bool warnedListeners_ = false;
};

}  // namespace engine
