/*
 * Feeds argument lists to the command line parser and checks the struct it returns. A bad line is
 * reported through the error text, which stays empty on success, so the first test checks parsed
 * fields and the second looks for a telling fragment in each message. Both go through Parse, which
 * adds the program name in front.
 */
#include "src/app/command_line.h"

#include <gtest/gtest.h>

namespace {

// Takes the list by value because it inserts the program name at the front; the table of bad lines
// below is const and is passed in as it stands.
game::CommandLine Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "railshot");
    return game::ParseCommandLine(args);
}

TEST(CommandLine, ReadsEveryFlagInBothForms) {
    // Mixes "--flag value" and "--flag=value" in one call, so a flag that takes the wrong number
    // of arguments would upset the ones after it.
    const auto line =
        Parse({"--headless", "--frames", "600", "--seconds=2.5", "--seed", "42", "--size",
               "720x1280", "--data-dir=/tmp/x", "--lang", "chinese", "--scene", "Main",
               "--play-sound", "victory", "--audio-out=/tmp/v.wav", "--screenshot", "/tmp/s.png"});
    EXPECT_TRUE(line.error.empty()) << line.error;
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(line.frames, 600);
    // The value is dereferenced because a run need not have a time limit.
    EXPECT_FLOAT_EQ(*line.seconds, 2.5f);
    EXPECT_EQ(line.seed, 42u);
    EXPECT_EQ(line.width, 720);
    EXPECT_EQ(line.height, 1280);
    EXPECT_EQ(line.dataDir, "/tmp/x");
    EXPECT_EQ(line.lang, "chinese");
    EXPECT_EQ(line.scene, "Main");
    // Neither progress flag was given, so both must be off; the next two lines turn them on one at
    // a time.
    EXPECT_FALSE(line.showProgress || line.resetProgress);
    EXPECT_TRUE(Parse({"--show-progress"}).showProgress);
    EXPECT_TRUE(Parse({"--reset-progress", "--data-dir", "/tmp/y"}).resetProgress);
    EXPECT_EQ(line.playSound, "victory");
    EXPECT_EQ(line.audioOut, "/tmp/v.wav");
    EXPECT_EQ(line.screenshot, "/tmp/s.png");
    EXPECT_FALSE(line.phone);
    EXPECT_FALSE(line.bridge);
    // The bridge is accepted only together with the phone platform, so the two are given together.
    const auto phone = Parse({"--platform=phone", "--bridge", "/tmp/peer.sock"});
    EXPECT_TRUE(phone.error.empty()) << phone.error;
    EXPECT_TRUE(phone.phone);
    EXPECT_EQ(phone.bridge, "/tmp/peer.sock");
    // Desktop is a valid value that leaves the phone flag off, the same as giving no platform.
    EXPECT_FALSE(Parse({"--platform", "desktop"}).phone);
    EXPECT_EQ(Parse({"--goto", "UIGallery"}).gotoScene, "UIGallery");
    EXPECT_FALSE(line.dev);
    EXPECT_TRUE(Parse({"--dev"}).dev);
    // The chapter, skill and record options are refused without --bot, which is why it leads the
    // list.
    const auto bot = Parse({"--bot", "--chapters=3", "--skill", "sharp", "--record", "r.txt"});
    EXPECT_TRUE(bot.bot);
    EXPECT_EQ(bot.chapters, 3);
    EXPECT_EQ(bot.skill, "sharp");
    EXPECT_EQ(bot.record, "r.txt");
    const auto soak =
        Parse({"--bot", "--upgrade", "--leave-after", "480", "--give-up=60", "--heap"});
    EXPECT_TRUE(soak.upgrade);
    EXPECT_TRUE(soak.heap);
    EXPECT_EQ(soak.leaveAfter, 480.0f);
    EXPECT_EQ(soak.giveUp, 60.0f);
    // Replay is given without --bot here, and the table below shows that it cannot be combined
    // with --skill or --record.
    EXPECT_EQ(Parse({"--replay=r.txt"}).replay, "r.txt");
    // A day of play is the longest run.
    const auto day = Parse({"--seconds", "86400", "--frames", "5184000"});
    // Both limits are inclusive and describe the same day: 86400 seconds at 60 frames each are
    // 5184000 frames. The table below tries values just past each.
    EXPECT_TRUE(day.error.empty()) << day.error;
    EXPECT_EQ(day.frames, 5184000);
}

TEST(CommandLine, BadValuesAreNamed) {
    // Each row pairs arguments with text the error must contain: the option's name, the quoted bad
    // value, or part of the full message where the wording matters. Rows differ in what goes
    // wrong: a missing value, an empty one, one out of range such as 86400.5 or 5184001, one that
    // is not a number, or options that do not go together.
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--frames", "abc"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames"}, "needs a value"},
        {{"--seconds", "0"}, "--seconds"},
        {{"--size", "100"}, "--size"},
        {{"--size", "10x10"}, "--size"},
        {{"--seed", "x1"}, "--seed"},
        {{"--lang", "klingon"}, "klingon"},
        {{"--dump-table="}, "--dump-table"},
        {{"--whatever"}, "unknown option \"--whatever\""},
        {{"--play-sound="}, "--play-sound"},
        {{"--audio-out", ""}, "--audio-out"},
        {{"--screenshot="}, "--screenshot"},
        {{"--platform=ios"}, "--platform must be phone or desktop"},
        {{"--platform=phone", "--bridge="}, "--bridge needs a socket path"},
        {{"--bridge=/tmp/p.sock"}, "--bridge needs --platform=phone"},
        {{"--goto="}, "--goto needs a scene name"},
        {{"--goto", "UIGallery", "--scene", "Start"}, "--scene skips"},
        // Runs that would never end, or end at once.
        {{"--seconds", "inf"}, "--seconds needs a number above 0 and at most 86400"},
        {{"--seconds=-inf"}, "\"-inf\""},
        {{"--seconds", "nan"}, "\"nan\""},
        {{"--seconds", "-5"}, "\"-5\""},
        {{"--seconds", "86400.5"}, "\"86400.5\""},
        {{"--seconds", "1e30"}, "\"1e30\""},
        {{"--frames", "5184001"}, "--frames needs a whole number from 1 to 5184000"},
        {{"--frames", "99999999999"}, "\"99999999999\""},
        {{"--frames", "0"}, "\"0\""},
        {{"--bot", "--chapters", "0"}, "--chapters needs a whole number from 1"},
        {{"--bot", "--skill", "godlike"}, "careless, casual, steady, sharp, not \"godlike\""},
        {{"--chapters", "3"}, "need --bot"},
        {{"--record", "r.txt"}, "need --bot"},
        {{"--replay", "r.txt", "--skill", "sharp"}, "--replay plays the recorded run"},
        {{"--bot", "--record", "a", "--replay", "b"}, "--replay plays the recorded run"},
        {{"--replay="}, "--replay needs a file"},
        {{"--bot", "--leave-after", "0"}, "--leave-after needs a number of seconds above 0"},
        {{"--bot", "--give-up", "nan"}, "--give-up needs a number of seconds above 0"},
        {{"--upgrade"}, "--upgrade needs --bot"},
        {{"--heap"}, "--heap needs --bot"},
        {{"--leave-after", "9"}, "--leave-after needs --bot"},
    };
    for (const auto& c : cases) {
        const auto line = Parse(c.args);
        // A line that is wrongly accepted has an empty error, so the search finds nothing and the
        // row fails too. Only the first argument is printed, and each row has at least one.
        EXPECT_NE(line.error.find(c.mentions), std::string::npos)
            << c.args[0] << " -> " << line.error;
    }
}

}  // namespace
