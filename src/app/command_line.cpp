/*
 * Turns the program's arguments into a CommandLine and refuses what does not fit. The loop in
 * ParseCommandLine handles the arguments one by one, storing a value or writing line.error, and
 * stops at the first error. Rules between options are checked after the loop, when the order on
 * the command line no longer matters, and are skipped once an error is set, so the caller gets one
 * message. Nothing is carried out here: even --help and --version just set a field.
 */
#include "src/app/command_line.h"

#include <charconv>
#include <string_view>

#include "src/bot/bot_skill.h"

namespace game {
namespace {

// Takes the value of `flag` at args[i] in either form; false when args[i] is another flag.
bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string_view flag,
               std::optional<std::string>& value, std::string& error) {
    const std::string& arg = args[i];
    // The two-argument form takes the next argument whatever it looks like and moves i onto it, so
    // that the loop does not read it as an option. "--seed --bot" therefore yields the value
    // "--bot", which the number check refuses.
    if (arg == flag) {
        if (i + 1 >= args.size()) {
            // True with no new value: the flag was recognised, so the caller's else-if chain must
            // end here and not go on to "unknown option", which would replace this message.
            // Callers test the value before they use it for the same reason.
            error = std::string(flag) + " needs a value";
            return true;
        }
        value = args[++i];
        return true;
    }
    // The size test makes arg[flag.size()] a valid index, and the '=' test tells flags with a
    // common start apart: "--seeds=3" is not taken for "--seed", because the character at index 6
    // is 's'.
    if (arg.size() > flag.size() && arg.compare(0, flag.size(), flag) == 0 &&
        arg[flag.size()] == '=') {
        // "--record=" gives an empty string and not a missing value, hence the empty() tests in
        // the branches for files, folders and names.
        value = arg.substr(flag.size() + 1);
        return true;
    }
    return false;
}

// A day of play: longer runs are a typing slip, not a test.
constexpr float kMaxSeconds = 86400.0f;
// A day at 60 frames per second, 5184000, which fits an int with room to spare.
constexpr int kMaxFrames = 86400 * 60;
constexpr int kMaxChapters = 100000;
constexpr int kMaxSeeds = 1000;
constexpr int kMaxJobs = 256;
// Each report run gets a data folder up front: more chapters than this is a slip.
constexpr int kMaxReportChapters = 1000;

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    // The whole text has to be the number. For "12x" from_chars stops at the 'x', so ptr != end
    // and the text is refused; empty text, a leading space or '+', and a number too large for T
    // fail as well. `out` may have been written in the "12x" case, so use it just after a true
    // result.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// A bot's time limit in seconds: above 0, at most a day (NaN and infinity fail the test).
void ReadBotSeconds(std::string_view flag, const std::optional<std::string>& v,
                    std::optional<float>& out, std::string& error) {
    float s = 0;
    // The range is tested as !(inside) on purpose: NaN makes both comparisons false and so counts
    // as outside, whereas "s <= 0 || s > max" would let it through. When v is empty neither branch
    // runs, and the error from TakeValue stands.
    if (v && (!ParseNumber(*v, s) || !(s > 0.0f && s <= kMaxSeconds)))
        error = std::string(flag) + " needs a number of seconds above 0 and at most 86400, not \"" +
                *v + "\"";
    else if (v)
        out = s;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    // args[0] is the program's name, so an empty list or the name alone gives the defaults.
    // Testing the error here keeps a later argument from replacing the first message.
    for (size_t i = 1; i < args.size() && line.error.empty(); ++i) {
        const std::string& arg = args[i];
        // Fresh for every argument: if it is still empty after TakeValue answered true, the value
        // was missing and the error is already set.
        std::optional<std::string> v;
        // The switches do not end the loop, so "--help --nonsense" returns with both help and an
        // error set, and the caller decides which comes first.
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--demo") {
            line.demo = true;
        } else if (arg == "--fullscreen") {
            line.fullscreen = true;
        } else if (arg == "--dev") {
            line.dev = true;
        } else if (arg == "--show-progress") {
            line.showProgress = true;
        } else if (arg == "--reset-progress") {
            line.resetProgress = true;
        } else if (arg == "--bot") {
            line.bot = true;
        } else if (arg == "--upgrade") {
            line.upgrade = true;
        } else if (arg == "--heap") {
            line.heap = true;
        } else if (TakeValue(args, i, "--chapters", v, line.error)) {
            // "--chapters 5" stores 5; "--chapters 0" parses but falls below 1, and "--chapters
            // 2.5" fails in ParseNumber at the dot. A report has a lower limit, checked after the
            // loop because --balance-report may come later.
            int n = 0;
            if (v && (!ParseNumber(*v, n) || n < 1 || n > kMaxChapters))
                line.error = "--chapters needs a whole number from 1 to " +
                             std::to_string(kMaxChapters) + ", not \"" + *v + "\"";
            else if (v)
                line.chapters = n;
        } else if (TakeValue(args, i, "--skill", line.skill, line.error)) {
            // Options kept as text are written into their field by TakeValue before this check, so
            // a refused value is still stored. Look at line.error before reading such a field.
            if (line.skill && !BotSkill::Named(*line.skill))
                line.error =
                    "--skill must be one of " + BotSkill::Names() + ", not \"" + *line.skill + "\"";
        } else if (TakeValue(args, i, "--record", line.record, line.error)) {
            if (line.record && line.record->empty()) line.error = "--record needs a file";
        } else if (TakeValue(args, i, "--replay", line.replay, line.error)) {
            if (line.replay && line.replay->empty()) line.error = "--replay needs a file";
        } else if (TakeValue(args, i, "--leave-after", v, line.error)) {
            ReadBotSeconds("--leave-after", v, line.leaveAfter, line.error);
        } else if (TakeValue(args, i, "--give-up", v, line.error)) {
            ReadBotSeconds("--give-up", v, line.giveUp, line.error);
        } else if (TakeValue(args, i, "--balance-report", line.balanceReport, line.error)) {
            // "--balance-report --seeds 1" forgot the folder.
            if (line.balanceReport &&
                (line.balanceReport->empty() || line.balanceReport->rfind("--", 0) == 0))
                line.error = "--balance-report needs a folder";
        } else if (TakeValue(args, i, "--seeds", v, line.error)) {
            int n = 0;
            if (v && (!ParseNumber(*v, n) || n < 1 || n > kMaxSeeds))
                line.error = "--seeds needs a whole number from 1 to " + std::to_string(kMaxSeeds) +
                             ", not \"" + *v + "\"";
            else if (v)
                line.seeds = n;
        } else if (TakeValue(args, i, "--jobs", v, line.error)) {
            int n = 0;
            if (v && (!ParseNumber(*v, n) || n < 1 || n > kMaxJobs))
                line.error = "--jobs needs a whole number from 1 to " + std::to_string(kMaxJobs) +
                             ", not \"" + *v + "\"";
            else if (v)
                line.jobs = n;
        } else if (TakeValue(args, i, "--lang", line.lang, line.error)) {
            // Names are compared exactly, so "English" with a capital is refused.
            if (line.lang && *line.lang != "english" && *line.lang != "chinese")
                line.error = "--lang must be english or chinese, not \"" + *line.lang + "\"";
        } else if (TakeValue(args, i, "--dump-table", line.dumpTable, line.error)) {
            if (line.dumpTable && line.dumpTable->empty())
                line.error = "--dump-table needs a table name";
        } else if (TakeValue(args, i, "--play-sound", line.playSound, line.error)) {
            if (line.playSound && line.playSound->empty())
                line.error = "--play-sound needs a sound key";
        } else if (TakeValue(args, i, "--audio-out", line.audioOut, line.error)) {
            if (line.audioOut && line.audioOut->empty()) line.error = "--audio-out needs a file";
        } else if (TakeValue(args, i, "--frames", v, line.error)) {
            int n = 0;
            if (v && (!ParseNumber(*v, n) || n <= 0 || n > kMaxFrames))
                line.error = "--frames needs a whole number from 1 to " +
                             std::to_string(kMaxFrames) + " (a day of play), not \"" + *v + "\"";
            else if (v)
                line.frames = n;
        } else if (TakeValue(args, i, "--seconds", v, line.error)) {
            float s = 0;
            // The comparisons are false for NaN; infinity is past the bound.
            if (v && (!ParseNumber(*v, s) || !(s > 0.0f && s <= kMaxSeconds)))
                line.error =
                    "--seconds needs a number above 0 and at most 86400 (a day of play), "
                    "not \"" +
                    *v + "\"";
            else if (v)
                line.seconds = s;
        } else if (TakeValue(args, i, "--seed", v, line.error)) {
            uint64_t s = 0;
            // No range check: every uint64_t is a usable seed, 0 included. A minus sign is
            // refused, since from_chars takes one for signed types alone.
            if (v && !ParseNumber(*v, s))
                line.error = "--seed needs a whole number, not \"" + *v + "\"";
            else if (v)
                line.seed = s;
        } else if (TakeValue(args, i, "--size", v, line.error)) {
            // "540x960" has its 'x' at 3 and gives 540 and 960. A missing 'x' has to be tested
            // before the substr calls, because npos + 1 wraps to 0 and would parse the whole text
            // as a height. "540x" leaves an empty height and "540x960x2" leaves "960x2";
            // ParseNumber refuses both.
            const size_t x = v ? v->find('x') : std::string::npos;
            int w = 0, h = 0;
            if (v &&
                (x == std::string::npos || !ParseNumber(v->substr(0, x), w) ||
                 !ParseNumber(v->substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192))
                line.error = "--size needs WIDTHxHEIGHT in pixels (64..8192), not \"" + *v + "\"";
            else if (v)
                line.width = w, line.height = h;
        } else if (TakeValue(args, i, "--data-dir", line.dataDir, line.error)) {
            if (line.dataDir && line.dataDir->empty()) line.error = "--data-dir needs a folder";
        } else if (TakeValue(args, i, "--assets", line.assets, line.error)) {
            if (line.assets && line.assets->empty()) line.error = "--assets needs a folder";
        } else if (TakeValue(args, i, "--screenshot", line.screenshot, line.error)) {
            if (line.screenshot && line.screenshot->empty())
                line.error = "--screenshot needs a file";
        } else if (TakeValue(args, i, "--platform", v, line.error)) {
            // Both names end up in one bool, so when the option is repeated the last one wins:
            // phone, then desktop, leaves it false.
            if (v && *v != "phone" && *v != "desktop")
                line.error = "--platform must be phone or desktop, not \"" + *v + "\"";
            else if (v)
                line.phone = *v == "phone";
        } else if (TakeValue(args, i, "--bridge", line.bridge, line.error)) {
            if (line.bridge && line.bridge->empty()) line.error = "--bridge needs a socket path";
        } else if (TakeValue(args, i, "--scene", line.scene, line.error)) {
            if (line.scene && line.scene->empty()) line.error = "--scene needs a scene name";
        } else if (TakeValue(args, i, "--goto", line.gotoScene, line.error)) {
            if (line.gotoScene && line.gotoScene->empty()) line.error = "--goto needs a scene name";
        } else {
            // Arguments without dashes land here too, and so does "--bot=1", since the plain
            // switches are compared as a whole and take no value.
            line.error = "unknown option \"" + arg + "\" (see --help)";
        }
    }
    // Checked here and not in its branch so that --bridge may stand before or after
    // --platform=phone.
    if (line.error.empty() && line.bridge && !line.phone)
        line.error = "--bridge needs --platform=phone";
    if (line.error.empty() && line.balanceReport && (line.bot || line.replay || line.record))
        line.error =
            "--balance-report runs the bot itself: it takes no --bot, --record or --replay";
    // "--chapters 2000" is fine with --bot, where the limit is 100000, but is refused for a
    // report.
    if (line.error.empty() && line.balanceReport && line.chapters &&
        *line.chapters > kMaxReportChapters)
        line.error = "--balance-report plays at most " + std::to_string(kMaxReportChapters) +
                     " chapters, not " + std::to_string(*line.chapters);
    if (line.error.empty() && !line.balanceReport && (line.seeds || line.jobs))
        line.error = "--seeds and --jobs need --balance-report";
    // A report takes --chapters and --skill itself, so it is let through. A replay is let through
    // as well, though not to accept these options: its own checks further down refuse them with a
    // message that fits better.
    if (line.error.empty() && !line.bot && !line.replay && !line.balanceReport &&
        (line.chapters || line.skill || line.record))
        line.error = "--chapters, --skill and --record need --bot";
    // Unlike --chapters and --skill, the next four options have no exception for a replay or a
    // report. Both of those exclude --bot, so none of the four can be combined with either.
    if (line.error.empty() && line.giveUp && !line.bot) line.error = "--give-up needs --bot";
    if (line.error.empty() && line.upgrade && !line.bot) line.error = "--upgrade needs --bot";
    if (line.error.empty() && line.heap && !line.bot) line.error = "--heap needs --bot";
    if (line.error.empty() && line.leaveAfter && !line.bot)
        line.error = "--leave-after needs --bot";
    // This comes before the check on --record, so "--bot --record a --replay b" gets the message
    // about --bot.
    if (line.error.empty() && line.replay && (line.bot || line.skill || line.chapters))
        line.error = "--replay plays the recorded run: it takes no --bot, --skill or --chapters";
    if (line.error.empty() && line.replay && line.record)
        line.error = "--record and --replay: use one of them";
    if (line.error.empty() && line.scene && line.gotoScene)
        line.error = "--goto goes through start-up, which --scene skips: use one of them";
    // Returned on failure too, with whatever had been read up to the error; the other fields mean
    // something just when error is empty.
    return line;
}

// argv + argc is the end of the range, so the null pointer that closes argv is not turned into a
// string.
CommandLine ParseCommandLine(int argc, char** argv) {
    return ParseCommandLine(std::vector<std::string>(argv, argv + argc));
}

// One literal written by hand: the limits in it, such as 5184000 frames and 86400 seconds, repeat
// the constants above and have to be changed along with them, as does the list of options when a
// branch is added to the parser.
std::string CommandLineUsage() {
    return "usage: railshot [options]\n"
           "  --headless            no window: a virtual clock at 60 steps per second\n"
           "  --demo                the headless demo: start-up, loading and the first game\n"
           "                        scene (10 s unless --frames or --seconds), then a run report\n"
           "  --frames N            stop after N frames (at most 5184000)\n"
           "  --seconds S           stop after S seconds, virtual when headless (at most 86400)\n"
           "  --seed N              random seed (replays)\n"
           "  --size WxH            window size in pixels (default 540x960)\n"
           "  --fullscreen          start full screen (F11 toggles)\n"
           "  --dev                 developer keys: d kills the enemies of the current stop\n"
           "  --data-dir DIR        where progress and logs are kept\n"
           "  --assets DIR          the resource folder\n"
           "  --scene NAME          start in this scene (skips start-up)\n"
           "  --goto NAME           run start-up, then go to this scene through the loading "
           "scene\n"
           "  --screenshot FILE     run headless and save the last frame as a PNG (with --frames "
           "N);\n"
           "                        with --bot, the frame after the bot's run\n"
           "  --platform phone|desktop  the platform layer (default desktop)\n"
           "  --bridge PATH         with --platform=phone: the native side on a local socket\n"
           "  --lang english|chinese  the language of the interface\n"
           "  --dump-table NAME     print a configuration table and exit\n"
           "  --show-progress       print the stored progress and exit\n"
           "  --reset-progress      move the stored progress aside (kept) and exit\n"
           "  --play-sound KEY      play one sound of the sound table and exit\n"
           "  --audio-out FILE      write sound to this .wav file instead of the speakers\n"
           "  --bot                 the player bot plays from the stored progress, headless\n"
           "                        unless a window can be seen, a report line per chapter\n"
           "  --chapters N          with --bot: chapters to play (default 1)\n"
           "  --skill S             with --bot: careless, casual, steady (default) or sharp\n"
           "  --give-up S           with --bot: a chapter without a hit for S s is stuck\n"
           "  --upgrade             with --bot: at home it buys the upgrades its gold pays for\n"
           "  --leave-after S       with --bot: a chapter not over in S s is left through the\n"
           "                        home button and played again\n"
           "  --heap                with --bot: after each chapter, the heap in use\n"
           "  --record FILE         with --bot: write the run (seed, progress, touches, stop\n"
           "                        hashes) to FILE; runs headless\n"
           "  --replay FILE         play a recorded run back headless and check every stop\n"
           "  --balance-report DIR  the bot plays chapters 1-50 (--chapters N) at careless,\n"
           "                        steady and sharp (--skill S: one), --seeds N (3) tries\n"
           "                        each, --jobs N at a time; writes balance.csv, .txt, .png\n"
           "  --version, --help\n";
}

}  // namespace game
