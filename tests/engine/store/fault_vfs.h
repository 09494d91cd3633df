#pragma once
// An SQLite file layer for tests that passes everything to the system's layer but can be
// told to refuse writes, as a full disk does. Installed as the default while it lives.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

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
    // The next writes to files whose name contains `match`, in turn: `count` of them
    // answered with `code` (0: done as asked) per step; other files' writes pass. After
    // the last step writes pass again.
    struct Step {
        int count;
        int code;
        std::string match;
    };
    void Script(std::vector<Step> steps);
    int failures() const { return failures_; }
    // Writes passed on so far to files whose name contains `match`.
    int Writes(const std::string& match);

    // The answer for the next write to `file`: 0 to pass it on, else the error.
    int Next(const std::string& file);

    static FaultVfs* current;

  private:
    std::mutex mutex_;
    bool failing_ = false;
    int allow_ = 0;
    std::string match_;
    std::vector<Step> script_;
    std::atomic<int> failures_{0};
    std::vector<std::string> written_;
};

}  // namespace storetest
