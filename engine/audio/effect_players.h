#pragma once
// Playing sound effects by integer id, as the 2D and 3D sound front ends hand them out.
// An id is forgotten once its player stops (the front end's per-frame clean-up).
#include <functional>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.h"

namespace engine {

class EffectPlayers {
  public:
    void Put(int id, AudioSource* player);
    AudioSource* Query(int id) const;
    float Time(int id) const;  // playback position in seconds, 0 when unknown
    bool IsPlaying(int id) const;
    void Stop(int id);
    void StopAll();
    // Drops every id bound to this player (it is about to play something else).
    void ForgetPlayer(const AudioSource* player);
    // Lists in `finished` the ids whose player stopped or is gone, calls `onFinished`
    // for each live one, then forgets them.
    void ForgetFinished(std::vector<int>& finished,
                        const std::function<void(AudioSource&)>& onFinished = {});
    size_t size() const { return players_.size(); }

  private:
    using Entry = std::pair<int, Ref<AudioSource>>;
    // Sorted by id. Ids are handed out in rising order, so a new one goes at the end, and
    // the list keeps its capacity: playing a sound allocates nothing once it has grown.
    std::vector<Entry> players_;
    std::vector<Entry>::iterator Find(int id);
    std::vector<Entry>::const_iterator Find(int id) const;
};

}  // namespace engine
