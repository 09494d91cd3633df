/*
 * Writes log lines to the console and an optional file, holds back repeated warnings and errors,
 * and passes each line to the registered sinks. A line enters through Write, which asks HoldBack
 * whether the text was already seen, calls Emit if not, then runs the sinks whether or not the
 * text was held back. The settings, file, sinks and repeat counts live in one shared LogState
 * guarded by `mutex`. LogCapture is itself a sink that stores lines behind its own lock.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <fstream>
#include <map>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    // Held while sinks run and while one is removed, so a sink (and the capture behind it)
    // is never called once RemoveSink has returned. Recursive: a sink may log or remove
    // itself. Always taken before `mutex`.
    std::recursive_mutex dispatch;
    std::ofstream file;
    std::map<int, Log::Sink> sinks;
    int nextToken = 1;
    bool console = true;
    LogLevel consoleMinimum = LogLevel::Info;
    // Warnings and errors seen, with their repeats not yet told. Bounded: past it, new
    // texts are written every time.
    std::map<std::string, std::pair<LogLevel, int>, std::less<>> seen;
};

constexpr size_t kMaxSeen = 1024;

LogState& State() {
    // Built on first use, so code that logs while other statics are being initialised finds it
    // ready.
    static LogState state;
    return state;
}

const char* Tag(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

// To the console and the file; the caller holds the state's mutex.
void Emit(LogState& s, LogLevel level, std::string_view text, std::string_view suffix = {}) {
    // The minimum level filters the console alone; the file gets lines of every level.
    if (s.console && level >= s.consoleMinimum) {
        std::FILE* out = level == LogLevel::Info ? stdout : stderr;
        // The texts are string views without a guaranteed terminator, so their lengths are passed.
        std::fprintf(out, "[%s] %.*s%.*s\n", Tag(level), static_cast<int>(text.size()), text.data(),
                     static_cast<int>(suffix.size()), suffix.data());
        std::fflush(out);
    }
    if (s.file.is_open()) {
        s.file << '[' << Tag(level) << "] " << text << suffix << '\n';
        s.file.flush();
    }
}

// Answers whether the line is a repeat to hold back (and counts it).
bool HoldBack(LogState& s, LogLevel level, std::string_view text) {
    if (level == LogLevel::Info) return false;
    // The key is the text alone, so an entry keeps the level of its first line. Four equal errors
    // give one written line and a count of 3.
    if (auto it = s.seen.find(text); it != s.seen.end()) {
        ++it->second.second;
        return true;
    }
    if (s.seen.size() < kMaxSeen) s.seen.emplace(std::string(text), std::pair(level, 0));
    return false;
}

void FlushLocked(LogState& s) {
    for (auto& [text, entry] : s.seen) {
        auto& [level, repeats] = entry;
        if (repeats == 0) continue;
        Emit(s, level, text,
             Format(" (repeated {} more time{})", repeats, repeats == 1 ? "" : "s"));
        // The entry stays with a zero count, so later repeats are still held back and counted
        // anew.
        repeats = 0;
    }
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard calling(s.dispatch);
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (!HoldBack(s, level, text)) Emit(s, level, text);
        // Copied so the sinks can run after `mutex` is released: a sink that logs or adds a sink
        // would otherwise lock it twice. A sink added meanwhile gets its first line with the next
        // Write.
        sinks = s.sinks;
    }
    const LogLine line{level, std::string(text)};
    for (auto& [token, sink] : sinks)
        sink(line);
}

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Must come before the close, so the counts land in the file that holds the first occurrences.
    FlushLocked(s);
    s.seen.clear();
    if (s.file.is_open()) s.file.close();
    if (!path.empty()) s.file.open(path, std::ios::app);
}

void Log::FlushRepeats() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    FlushLocked(s);
}

void Log::SetConsoleLevel(LogLevel minimum, bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
    s.consoleMinimum = minimum;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const int token = s.nextToken++;
    s.sinks.emplace(token, std::move(sink));
    return token;
}

void Log::RemoveSink(int token) {
    LogState& s = State();
    // Waits for a Write on another thread to finish with its sinks; on the same thread the
    // recursive lock lets a sink through.
    std::lock_guard calling(s.dispatch);
    std::lock_guard lock(s.mutex);
    s.sinks.erase(token);
}

LogCapture::LogCapture() {
    // The sink holds `this`, so the object must stay at its address until the destructor removes
    // the sink.
    token_ = Log::AddSink([this](const LogLine& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() {
    // Runs before the members are destroyed, so no sink call can touch a dead mutex_ or lines_.
    Log::RemoveSink(token_);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& l : lines_)
        n += l.level == level ? 1 : 0;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
