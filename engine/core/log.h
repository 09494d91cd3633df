#pragma once
// Engine log: info, warning and error lines to the console and a log file in the
// data folder. Tests capture lines through a sink.
//
// A warning or error with the same text as an earlier one (the same fault from the same
// place, hit every frame) reaches the console and the file once; the repeats are counted
// and told as "<text> (repeated N more times)" by FlushRepeats, which the run report and
// the closing of the log file call. Sinks see every line.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/format.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    using Sink = std::function<void(const LogLine&)>;

    static void Write(LogLevel level, std::string_view text);

    template <class... Args>
    static void Info(std::string_view fmt, const Args&... args) {
        Write(LogLevel::Info, Format(fmt, args...));
    }
    template <class... Args>
    static void Warning(std::string_view fmt, const Args&... args) {
        Write(LogLevel::Warning, Format(fmt, args...));
    }
    template <class... Args>
    static void Error(std::string_view fmt, const Args&... args) {
        Write(LogLevel::Error, Format(fmt, args...));
    }

    // Opens (appends to) the log file; an empty path closes it. Either way repeats held
    // back so far are told first, and counting starts afresh.
    static void SetFile(const std::string& path);
    // Tells the repeats held back since the last flush.
    static void FlushRepeats();
    // Console echo: on by default; tests and benchmarks turn it down.
    static void SetConsoleLevel(LogLevel minimum, bool enabled = true);
    // Sinks run on the logging thread, one at a time; RemoveSink waits for a running one,
    // so whatever the sink captures may go as soon as it returns.
    static int AddSink(Sink sink);
    static void RemoveSink(int token);
};

// Collects every line logged while it lives; tests read and search them.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    int token_ = 0;
};

}  // namespace engine
