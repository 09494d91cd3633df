#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace engine {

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

// A capture may end while another thread is in the middle of logging to it.
TEST(LogCapture, EndsSafelyWhileAnotherThreadLogs) {
    Log::SetConsoleLevel(LogLevel::Error, false);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop)
            Log::Info("from a worker");
    });
    for (int i = 0; i < 2000; ++i) {
        auto capture = std::make_unique<LogCapture>();
        Log::Info("from the main thread");
        EXPECT_TRUE(capture->Contains("from the main thread"));
    }
    stop = true;
    writer.join();
}

}  // namespace engine
