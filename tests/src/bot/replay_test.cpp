// Recorded runs: the file reads back what was written and names the line it cannot read;
// a playback of the real game scene reproduces the recorded hashes, and one that was
// played differently is caught at the first stop that differs.
#include "src/bot/replay_tape.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/bot/bot_run.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The name is the same on every call, so each test passes its own suffix and removes the file when
// done.
fs::path TempFile(const std::string& name) {
    return fs::temp_directory_path() / ("railshot-replay-test-" + name);
}

TEST(ReplayTape, ReadsBackWhatItWrote) {
    ReplayTape tape;
    tape.seed = 42;
    tape.chapter = 3;
    tape.chapters = 2;
    tape.seconds = 12.5f;
    tape.skill = "sharp";
    // One entry for each kind of touch and key, in rising frames, because loading refuses a frame
    // that goes back.
    tape.touches = {{10, TouchKind::Down, {270, 480}},
                    {11, TouchKind::Move, {281, 470}},
                    {30, TouchKind::Up, {281, 470}},
                    {31, TouchKind::KeyDown, {0, 0}, "d"},
                    {32, TouchKind::KeyUp, {0, 0}, "d"}};
    // The hashes test the edges of the format: one has a leading zero digit, the other has all 64
    // bits set and would not fit a signed number. The second entry also carries a negative stop
    // number.
    tape.nodes = {{3, 1, 400, 0x0123456789abcdefull}, {3, -1, 750, 0xffffffffffffffffull}};
    const fs::path file = TempFile("roundtrip");
    ASSERT_EQ(tape.Save(file.string()), "");
    std::string error;
    const auto back = ReplayTape::Load(file.string(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, 42u);
    EXPECT_EQ(back->chapter, 3);
    EXPECT_EQ(back->chapters, 2);
    EXPECT_FLOAT_EQ(back->seconds, 12.5f);
    EXPECT_EQ(back->skill, "sharp");
    EXPECT_EQ(back->touches, tape.touches);
    EXPECT_EQ(back->nodes, tape.nodes);
    fs::remove(file);
}

TEST(ReplayTape, ABadFileIsRefusedNamingTheLine) {
    const struct Case {
        const char* text;
        // The 17-digit hash among the cases is one hexadecimal digit more than 64 bits can hold,
        // so it must be refused and not cut short.
        const char* says;
    } cases[] = {
        {"", ":0: empty"},
        {"something else 1\n", ":1: not a railshot-replay 1 file"},
        {"railshot-replay 2\n", ":1: not a railshot-replay 1 file"},
        {"railshot-replay 1\nseed x\n", ":2: bad value in \"seed x\""},
        {"railshot-replay 1\nchapter 0\n", ":2: bad value"},
        {"railshot-replay 1\nt 5 q 1 2\n", ":2: bad value"},
        {"railshot-replay 1\nk 5 x d\n", ":2: bad value"},
        {"railshot-replay 1\nt 5 d 1 2\nt 4 u 1 2\n", ":3: touches out of order"},
        {"railshot-replay 1\nn 1 1 5 xyz\n", ":2: bad value"},
        {"railshot-replay 1\nn 1 1 5 12345678901234567\n", ":2: bad value"},
        {"railshot-replay 1\nspeed 3\n", ":2: unknown line \"speed\""},
    };
    const fs::path file = TempFile("bad");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Opening the stream empties the file of the previous case, and the temporary closes
        // before Load reads it.
        std::ofstream(file) << c.text;
        std::string error;
        EXPECT_FALSE(ReplayTape::Load(file.string(), error));
        EXPECT_NE(error.find(file.string() + c.says), std::string::npos) << error;
    }
    fs::remove(file);
    std::string error;
    // The file is gone now, so the message names no line.
    EXPECT_FALSE(ReplayTape::Load(file.string(), error));
    EXPECT_EQ(error, "cannot read " + file.string());
}

TEST(ReplayTape, TheFirstDifferingStopIsNamed) {
    ReplayTape tape;
    tape.nodes = {{1, 1, 100, 7}, {1, 2, 200, 8}};
    const struct Case {
        // In the third case both stops differ, the first only in its frame (101 for 100), and the
        // earlier one is named. The last two cases are a run that ends too soon and one that goes
        // on past the tape.
        std::vector<NodeHash> played;
        const char* says;  // empty: no difference
    } cases[] = {
        {{{1, 1, 100, 7}, {1, 2, 200, 8}}, ""},
        {{{1, 1, 100, 7}, {1, 2, 200, 9}}, "chapter 1 stop 2 differs"},
        {{{1, 1, 101, 7}, {1, 2, 200, 9}}, "chapter 1 stop 1 differs"},
        {{{1, 1, 100, 7}}, "chapter 1 stop 2 (frame 200) was never reached"},
        {{{1, 1, 100, 7}, {1, 2, 200, 8}, {2, 1, 300, 1}}, "played stop 1 of chapter 2"},
    };
    for (const Case& c : cases) {
        const std::string diff = tape.FirstDifference(c.played);
        // An empty expectation needs an exact comparison, since searching for it would succeed in
        // any message.
        if (*c.says == 0)
            EXPECT_EQ(diff, "");
        else
            EXPECT_NE(diff.find(c.says), std::string::npos) << diff;
    }
}

// The real game scene on a fresh data folder, the bot recording or a recorded run played
// back.
BotRunResult PlayGameScene(BotRunOptions options) {
    // The store is reached through static calls and not through the harness, so it is closed on
    // both sides of a run; a playback can only match if it starts from the same state as the
    // recording.
    engine::Preferences::Close();
    engine::testing::Harness h;
    EXPECT_NE(h.LoadScene("GameScene"), nullptr);
    std::ostringstream out;
    BotRunResult r = RunBot(h.engine(), options, out);
    engine::Preferences::Close();
    return r;
}

// Three plays of one chapter: recorded, played back unchanged, and played back from an altered
// tape that must be caught.
TEST(Replay, ARecordedChapterPlayedBackReproducesItsHashes) {
    const fs::path file = TempFile("played");
    BotRunOptions record;
    record.skill = *BotSkill::Named("sharp");
    record.seed = 5;
    record.record = file.string();
    const BotRunResult recorded = PlayGameScene(record);
    ASSERT_TRUE(recorded.ok()) << recorded.error;
    ASSERT_EQ(recorded.chapters.size(), 1u);
    // Without this, two runs that recorded no stops would compare as equal.
    ASSERT_GT(recorded.nodes.size(), 2u) << "the stops and the end";

    BotRunOptions replay;
    // No skill or seed is set here; the tape carries both.
    replay.replay = file.string();
    replay.maxChapterSeconds = 60.0f;
    const BotRunResult again = PlayGameScene(replay);
    EXPECT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.nodes, recorded.nodes);

    // Played differently: from half way on every touch comes a frame late.
    std::string error;
    auto tape = ReplayTape::Load(file.string(), error);
    ASSERT_TRUE(tape) << error;
    // Moving the whole second half by one frame keeps the frames in order, so the tape still loads
    // and only the play differs. Of 100 touches, those from index 50 on are late.
    for (size_t i = tape->touches.size() / 2; i < tape->touches.size(); ++i)
        ++tape->touches[i].frame;
    // Saved over the same file, so the same replay options now play the altered tape.
    ASSERT_EQ(tape->Save(file.string()), "");
    const BotRunResult other = PlayGameScene(replay);
    // The error must report a difference, so a playback that merely fails for another reason does
    // not pass.
    EXPECT_NE(other.error.find("differs"), std::string::npos) << other.error;
    fs::remove(file);
}

}  // namespace
}  // namespace game
