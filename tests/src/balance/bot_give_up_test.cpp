// A chapter that goes nowhere is given up on early, so that balance runs of a bot that
// cannot hit cost seconds rather than the whole cap.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/time.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/bot/bot_run.h"

namespace game {
namespace {

TEST(BotGiveUp, AChapterWithoutAHitForTheGiveUpTimeIsStuckAtOnce) {
    engine::Preferences::Close();
    engine::testing::Harness h;
    ASSERT_NE(h.LoadScene("Start"), nullptr);
    BotRunOptions options;
    // Shorter than the wait for the first enemy in sight: no hit can come in time.
    options.giveUpSeconds = 0.5f;
    std::ostringstream out;
    const BotRunResult r = RunBot(h.engine(), options, out);
    EXPECT_NE(r.error.find("stuck: chapter 1 went 0.5 s without a hit"), std::string::npos)
        << r.error;
    EXPECT_TRUE(r.chapters.empty());
    EXPECT_LT(engine::Time::time(), 60.0f) << "given up long before the chapter limit";
    engine::Preferences::Close();
}

}  // namespace
}  // namespace game
