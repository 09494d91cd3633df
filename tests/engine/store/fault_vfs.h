#pragma once
// An SQLite file layer for tests that passes everything to the system's layer but can be
// told to refuse writes, as a full disk does. Installed as the default while it lives.
#include <atomic>
#include <string>

namespace storetest {

class FaultVfs {
  public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Every write to a file whose name contains `match` fails with "disk full" while set;
    // after `allow` more successful writes when that is above zero.
    void FailWrites(bool on, const std::string& match = "", int allow = 0);
    int failures() const { return failures_; }

    static FaultVfs* current;
    std::atomic<bool> failing{false};
    std::atomic<int> allow{0};
    std::string match;
    std::atomic<int> failures_{0};
};

}  // namespace storetest
