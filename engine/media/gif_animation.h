#pragma once
// Playback clock of a decoded GIF: which frame shows at a time, looping or holding the last
// frame. It only counts time; a UI image shows the frame it names.
#include <cstdint>
#include <vector>

#include "engine/media/gif_decoder.h"

namespace engine {

class GifAnimation {
  public:
    // Delays of 10 ms or less play as 100 ms, as browsers do: many files store 0.
    static constexpr int kShortDelayMs = 10;
    static constexpr int kDefaultDelayMs = 100;

    GifAnimation() = default;
    GifAnimation(const std::vector<int>& delaysMs, bool loop);
    static GifAnimation For(const GifImage& image, bool loop);

    int FrameCount() const { return static_cast<int>(ends_.size()); }
    bool Loops() const { return loop_; }
    // One pass, seconds.
    double Duration() const;
    // Frame shown `seconds` after the start (0 with no frames); a non-looping animation
    // holds its last frame.
    int FrameAt(double seconds) const;
    bool IsFinished(double seconds) const;

    // A clock for callers that advance it each frame.
    void Play() { playing_ = true; }
    void Pause() { playing_ = false; }
    void Rewind() { time_ = 0; }
    bool IsPlaying() const { return playing_; }
    void Advance(double seconds);
    double Time() const { return time_; }
    int CurrentFrame() const { return FrameAt(time_); }

  private:
    std::vector<int64_t> ends_;  // end of each frame, ms from the start
    bool loop_ = true;
    bool playing_ = false;
    double time_ = 0;
};

}  // namespace engine
