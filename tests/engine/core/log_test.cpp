#include "engine/core/log.h"

#include <gtest/gtest.h>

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

}  // namespace engine
