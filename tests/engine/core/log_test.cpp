/*
 * Checks how log text is formatted, captured and written to a file. A log call reaches both a
 * LogCapture, which counts each call, and the file given to SetFile, which holds back repeated
 * errors and warnings and reports their number on closing. Console level and file are static
 * settings, so the tests that log set the level first and close the file before reading it.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace engine {

// Arguments fill the placeholders from left to right. An argument with no placeholder is dropped,
// like the 2 in the second case, and a placeholder with no argument stays as {}.
TEST(Format, ReplacesPlaceholdersInOrderAndKeepsExtras) {
    EXPECT_EQ(Format("a {} b {}", 1, "x"), "a 1 b x");
    EXPECT_EQ(Format("{} only", 1, 2), "1 only");
    EXPECT_EQ(Format("{} and {}", 7), "7 and {}");
}

TEST(LogCapture, SeesLinesWithTheirLevel) {
    Log::SetConsoleLevel(LogLevel::Error, false);
    LogCapture capture;
    Log::Warning("file {} key {}", "a.txt", "k");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "file a.txt key k"));
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "a.txt"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

// An error hit every frame fills the log once, with its count told when the file closes;
// the counting sinks see every time it happened.
TEST(Log, ARepeatedErrorIsWrittenOnceWithItsCount) {
    Log::SetConsoleLevel(LogLevel::Error, false);
    const auto file = std::filesystem::temp_directory_path() / "railshot-log-repeats.log";
    std::filesystem::remove(file);
    LogCapture capture;
    Log::SetFile(file.string());
    for (int frame = 0; frame < 57; ++frame) {
        Log::Error("sprite atlas {}: not a JSON object", "UI/Game.atlas");
        Log::Error("no sprite \"{}\"", frame);  // interleaved, each different
        // Frames 0, 10, 20, 30, 40 and 50 warn, six in all: one line is written and five are held
        // back.
        if (frame % 10 == 0) Log::Warning("slow frame");
    }
    Log::Info("done");
    Log::Info("done");
    Log::SetFile("");
    EXPECT_EQ(capture.Count(LogLevel::Error), 2 * 57);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 6);

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    auto count = [&log](const std::string& piece) {
        int n = 0;
        for (size_t at = log.find(piece); at != std::string::npos; at = log.find(piece, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("not a JSON object"), 2) << log;  // the first, then the count
    EXPECT_EQ(
        count("[error] sprite atlas UI/Game.atlas: not a JSON object (repeated 56 more times)"), 1)
        << log;
    EXPECT_EQ(count("[warning] slow frame (repeated 5 more times)"), 1) << log;
    EXPECT_EQ(count("no sprite"), 57);
    EXPECT_EQ(count("[info] done\n"), 2) << "information is never held back";
    // The count is written when the file closes, so it stands after lines logged later than the
    // first error.
    EXPECT_LT(log.find("[info] done"), log.find("(repeated 56"));

    // A new file counts afresh: the same text is written again.
    Log::SetFile(file.string());
    Log::Error("sprite atlas {}: not a JSON object", "UI/Game.atlas");
    Log::SetFile("");
    std::ifstream again(file);
    std::stringstream more;
    more << again.rdbuf();
    // Setting the same path again appends, so the earlier text is a prefix and cutting it off
    // leaves only the new lines.
    const std::string tail = more.str().substr(log.size());
    EXPECT_EQ(tail, "[error] sprite atlas UI/Game.atlas: not a JSON object\n");
    std::filesystem::remove(file);
}

// A capture may end while another thread is in the middle of logging to it.
TEST(LogCapture, EndsSafelyWhileAnotherThreadLogs) {
    Log::SetConsoleLevel(LogLevel::Error, false);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop)
            Log::Info("from a worker");
    });
    for (int i = 0; i < 2000; ++i) {
        // A fresh capture begins and ends in each round while the writer keeps logging, so the two
        // can overlap at many different points.
        auto capture = std::make_unique<LogCapture>();
        Log::Info("from the main thread");
        EXPECT_TRUE(capture->Contains("from the main thread"));
    }
    stop = true;
    writer.join();
}

}  // namespace engine
