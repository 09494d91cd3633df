#pragma once
// Per-frame cost and heap allocations of a stretch of play, summed up as benchmark
// counters: mean, p50 and p99 of the cost; heap allocations per frame (operator new, and
// apart the blocks the physics library took from the system heap), the median of both
// together and the share of frames that allocate at all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace bench {

class FrameStats {
  public:
    explicit FrameStats(size_t frames) {
        us_.reserve(frames);
        allocs_.reserve(frames);
    }
    void Add(double us, long allocations, long physicsAllocations) {
        us_.push_back(us);
        allocs_.push_back(allocations + physicsAllocations);
        physicsAllocs_ += physicsAllocations;
    }
    size_t frames() const { return us_.size(); }

    void Report(benchmark::State& state, const std::string& prefix = "frame") {
        std::sort(us_.begin(), us_.end());
        const double n = static_cast<double>(std::max<size_t>(us_.size(), 1));
        state.counters[prefix + "_mean_us"] = std::accumulate(us_.begin(), us_.end(), 0.0) / n;
        state.counters[prefix + "_p50_us"] = At(us_, 0.5);
        state.counters[prefix + "_p99_us"] = At(us_, 0.99);
        const long all = std::accumulate(allocs_.begin(), allocs_.end(), 0L);
        state.counters["allocs_per_frame"] = static_cast<double>(all - physicsAllocs_) / n;
        state.counters["physics_allocs_per_frame"] = static_cast<double>(physicsAllocs_) / n;
        std::sort(allocs_.begin(), allocs_.end());
        state.counters["allocs_p50_per_frame"] = At(allocs_, 0.5);
        state.counters["frames_with_allocs_pct"] =
            100.0 *
            static_cast<double>(
                std::count_if(allocs_.begin(), allocs_.end(), [](long a) { return a > 0; })) /
            n;
    }

  private:
    template <typename T>
    static double At(const std::vector<T>& sorted, double q) {
        if (sorted.empty()) return 0.0;
        return static_cast<double>(
            sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))]);
    }

    std::vector<double> us_;
    std::vector<long> allocs_;  // both kinds
    long physicsAllocs_ = 0;
};

}  // namespace bench
