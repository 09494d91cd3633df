/*
 * Turns the frame delays of a GIF into a table of running end times and finds the frame for a
 * moment by searching it. The table is built once in the constructor and only read afterwards.
 * Advance moves a separate clock, which runs only while playing, and CurrentFrame feeds that clock
 * back into FrameAt.
 */
#include "engine/media/gif_animation.h"

#include <algorithm>
#include <cmath>

namespace engine {

GifAnimation::GifAnimation(const std::vector<int>& delaysMs, bool loop) : loop_(loop) {
    int64_t end = 0;
    ends_.reserve(delaysMs.size());
    for (int d : delaysMs) {
        // Delays of 0, 50 and 10 ms become 100, 50 and 100, so the ends are 100, 150 and 250.
        end += d <= kShortDelayMs ? kDefaultDelayMs : d;
        ends_.push_back(end);
    }
}

GifAnimation GifAnimation::For(const GifImage& image, bool loop) {
    std::vector<int> delays;
    delays.reserve(image.frames.size());
    for (const GifFrame& f : image.frames)
        delays.push_back(f.delayMs);
    return GifAnimation(delays, loop);
}

double GifAnimation::Duration() const {
    return ends_.empty() ? 0.0 : ends_.back() / 1000.0;
}

int GifAnimation::FrameAt(double seconds) const {
    // Written as a negated comparison so that NaN also lands on frame 0.
    if (ends_.empty() || !(seconds > 0)) return 0;
    const int64_t total = ends_.back();
    // The small bias keeps 0.1 s from landing a hair before the 100 ms boundary.
    const double msDouble = std::floor(seconds * 1000.0 + 1e-6);
    // Caps huge times before the cast, which is undefined for a double outside the int64_t range.
    int64_t ms = msDouble >= 9.0e15 ? INT64_MAX : static_cast<int64_t>(msDouble);
    if (ms >= total) {
        if (!loop_) return FrameCount() - 1;
        ms %= total;
    }
    // An end time belongs to the next frame: with ends 100, 150 and 250, 99 ms gives frame 0 and
    // 100 ms gives frame 1. As ms is below the total here, the search always finds an entry.
    const auto it = std::upper_bound(ends_.begin(), ends_.end(), ms);
    return static_cast<int>(it - ends_.begin());
}

bool GifAnimation::IsFinished(double seconds) const {
    return !loop_ && !ends_.empty() && seconds * 1000.0 >= static_cast<double>(ends_.back());
}

void GifAnimation::Advance(double seconds) {
    if (!playing_ || !(seconds > 0)) return;
    time_ += seconds;
    // A looping clock stays within one pass so it never loses precision.
    if (loop_ && !ends_.empty()) time_ = std::fmod(time_, Duration());
}

}  // namespace engine
