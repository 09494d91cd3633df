// The built programs run as a user runs them: exit status, what they print, what they
// leave behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

// Copied and edited for each child in Run(), so the test process keeps its own environment
// unchanged.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Ran {
    int status = -1;     // exit status; -1 when killed or not started
    std::string output;  // stdout and stderr together
};

// Environment changes: a value sets the variable, none removes it.
using Env = std::map<std::string, std::optional<std::string>>;

class Programs : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here leaves out the test body, but TearDown still runs, which is why it checks
        // for an empty directory name.
        if (!fs::exists(Game())) GTEST_SKIP() << "build railshot first";
        char pattern[] = "/tmp/railshot-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The error code keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    static fs::path Game() { return fs::path(RAILSHOT_BINARY_DIR) / "railshot"; }
    // Only named here, not created. Its existence after a run therefore tells whether the game got
    // as far as writing data.
    fs::path Data() const { return dir_ / "data"; }

    // A copy of the game's assets to break.
    fs::path Assets() {
        const fs::path copy = dir_ / "assets";
        // Copied once per test; later calls return the same folder with the changes made so far.
        if (!fs::exists(copy)) fs::copy(RAILSHOT_SOURCE_ASSETS, copy, fs::copy_options::recursive);
        return copy;
    }

    // Runs a program; one that has not ended after a minute is killed (a hang fails).
    Ran Run(std::vector<std::string> args, const Env& env = {}) {
        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            // Leaves out every variable that env names, whether it is to be set or removed. Those
            // with a value are appended afterwards, so a changed variable appears once and not as
            // two competing entries.
            if (!env.count(var.substr(0, var.find('=')))) vars.push_back(var);
        }
        for (const auto& [name, value] : env)
            if (value) vars.push_back(name + "=" + *value);
        // The pointers lead into args and vars, so both lists must be complete by now: adding
        // another string could move the ones already pointed to.
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& v : vars)
            envp.push_back(v.data());
        envp.push_back(nullptr);

        // Every run in a test writes to this same file and truncates it first, so earlier output
        // survives only in the Ran it was returned in.
        const fs::path out = dir_ / "output.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        Ran ran;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Nothing was started, so the caller gets status -1 and no output.
        if (pid <= 0) return ran;
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Zero means that the program is still running; any other answer ends the loop.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                // SIGKILL can't be caught or ignored, so the blocking wait after it will end. The
                // program then counts as ended by a signal, which gives status -1 below.
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ran.output = "(killed after a minute)\n";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        // Appended, so that the note about a killed program stays in front of whatever it managed
        // to print.
        ran.output += text.str();
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return ran;
    }

    Ran RunGame(std::vector<std::string> args, const Env& env = {}) {
        // The program's path must come first, as Run() starts args[0]. The data folder is put in
        // for every run, which keeps the tests away from the user's own data.
        args.insert(args.begin(), {Game().string(), "--data-dir", Data().string()});
        return Run(std::move(args), env);
    }

    fs::path dir_;
};

// The search moves on by one character after a match, so overlapping matches count too: "aa"
// occurs twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

bool Has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

// A display is named but nothing answers there: the game says so and runs the demo,
// which ends with its report, instead of playing in a window no one sees.
TEST_F(Programs, AWindowNoOneCanSeeBecomesTheHeadlessDemo) {
    const char* kNobody = ":7431";
    // No Wayland either: a desktop's own compositor would otherwise be found.
    const Env none{{"WAYLAND_DISPLAY", std::nullopt}, {"XDG_RUNTIME_DIR", std::nullopt}};
    for (const char* driver : {"", "x11", "offscreen"}) {
        Env env = none;
        env["DISPLAY"] = kNobody;
        // The empty driver name stands for a variable that is not set, which leaves the choice of
        // driver to SDL. Passing an empty value would be a different case.
        env["SDL_VIDEODRIVER"] = *driver ? std::optional<std::string>(driver) : std::nullopt;
        const Ran ran = RunGame({"--seconds", "1"}, env);
        EXPECT_EQ(ran.status, 0) << driver << "\n" << ran.output;
        EXPECT_TRUE(Has(ran.output, "running the headless demo")) << driver << "\n" << ran.output;
        EXPECT_TRUE(Has(ran.output, "DISPLAY=:7431")) << driver << "\n" << ran.output;
        // One second of virtual time is 60 frames, so the full second was run whatever the
        // machine's speed.
        EXPECT_TRUE(Has(ran.output, "== run report ==\nframes: 60, virtual time: 1.0 s"))
            << driver << "\n"
            << ran.output;
    }
}

TEST_F(Programs, GotoRunsStartUpThenTheSceneAndAnUnknownOneIsRefusedBeforeStarting) {
    Ran ran = RunGame({"--headless", "--goto", "UIGallery", "--seconds", "2"});
    EXPECT_EQ(ran.status, 0) << ran.output;
    // The line break is part of the match, so no further scene may follow the gallery.
    EXPECT_TRUE(Has(ran.output, "scenes: Start LoadingScene LoadingBlankScene UIGallery\n"))
        << ran.output;
    EXPECT_TRUE(Has(ran.output, "active scene: UIGallery\n")) << ran.output;
    EXPECT_TRUE(Has(ran.output, "Login")) << "start-up ran\n" << ran.output;

    // The run before created this folder. It is removed so that its absence below can only mean
    // that the refused run wrote nothing.
    fs::remove_all(Data());
    ran = RunGame({"--headless", "--goto=Nowhere"});
    EXPECT_EQ(ran.status, 2) << ran.output;
    EXPECT_TRUE(Has(ran.output, "no scene \"Nowhere\"")) << ran.output;
    EXPECT_FALSE(fs::exists(Data())) << "nothing started";
}

TEST_F(Programs, RunsThatWouldNeverEndAreRefused) {
    // The first two are not finite numbers; the other two are finite but far beyond a sensible
    // run. All are turned down with status 2 before anything runs.
    for (const char* flag :
         {"--seconds=inf", "--seconds=nan", "--seconds=1e9", "--frames=9999999"}) {
        const Ran ran = RunGame({"--headless", flag});
        EXPECT_EQ(ran.status, 2) << flag << "\n" << ran.output;
        // The part after "=", such as 1e9, which the message must quote exactly as it was typed.
        const std::string value = std::strchr(flag, '=') + 1;
        EXPECT_TRUE(Has(ran.output, "\"" + value + "\"")) << flag << "\n" << ran.output;
    }
}

// Start-up logs its table errors before the first scene; a broken atlas logs the same error
// at every look-up. The report counts them all; the log shows the repeated one once.
TEST_F(Programs, TheReportCountsEveryErrorAndTheLogTellsRepeatsOnce) {
    const fs::path assets = Assets();
    // The two faults differ in kind: the removed table gives an error during start-up, while the
    // broken atlas gives the same error at each look-up.
    fs::remove(assets / "SkinTemplate.txt");
    std::ofstream(assets / "UI/Game.atlas") << "not json";
    const Ran ran = RunGame(
        {"--headless", "--assets", assets.string(), "--goto", "UIGallery", "--seconds", "1"});
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_TRUE(Has(ran.output, "  error: config: resource \"SkinTemplate\" is missing"))
        << ran.output;
    const std::string atlas =
        "sprite atlas " + (assets / "UI/Game.atlas").string() + ": not a JSON object";
    // The line break marks the first, complete report of the error. The later line goes on with "
    // (repeated " at that point, so the two searches can't match the same line.
    EXPECT_EQ(Occurrences(ran.output, "[error] " + atlas + "\n"), 1u) << ran.output;
    EXPECT_EQ(Occurrences(ran.output, "[error] " + atlas + " (repeated "), 1u) << ran.output;
    EXPECT_TRUE(Has(ran.output, "  error: " + atlas + " (")) << ran.output;

    // Every error the run had, repeats too, is in the count.
    const size_t at = ran.output.find(", errors: ");
    ASSERT_NE(at, std::string::npos) << ran.output;
    // Skips the 10 characters of ", errors: "; stoi then reads digits up to the first other
    // character.
    const int counted = std::stoi(ran.output.substr(at + 10));
    // Adds up what the log stands for. One plain line and one line saying "(repeated 5" make two
    // "[error] " lines; the second stands for 5 errors, so 5 - 1 = 4 are added and the total is 6.
    int logged = static_cast<int>(Occurrences(ran.output, "[error] "));
    for (size_t r = ran.output.find(" (repeated "); r != std::string::npos;
         r = ran.output.find(" (repeated ", r + 1))
        logged += std::stoi(ran.output.substr(r + 11)) - 1;  // the told line stands for one
    EXPECT_EQ(counted, logged) << ran.output;
    // Equal totals could also be small ones, so this makes sure that the repeated errors really
    // happened.
    EXPECT_GE(counted, 4) << ran.output;
}

TEST_F(Programs, AStartSceneThatCannotBeLoadedFailsTheRunInEveryForm) {
    const fs::path assets = Assets();
    const fs::path start = assets / "Scenes/Start.json";
    const struct {
        const char* form;
        const char* text;  // none: no file
        const char* says;
    } cases[] = {
        {"missing", nullptr, "the start scene is missing"},
        {"empty", "", "not valid JSON"},
        {"a list", "[]", "not a scene"},
        {"objects not a list", "{\"objects\": 5}", "not a scene"},
    };
    for (const auto& c : cases) {
        // Clears what the case before wrote, and for the first case it is the whole setup, as no
        // file is written after it.
        fs::remove(start);
        if (c.text) std::ofstream(start) << c.text;
        const Ran ran = RunGame({"--headless", "--assets", assets.string(), "--frames", "5"});
        // Status 1 marks a run that failed while starting; refused arguments give 2 in the tests
        // above. The five frames would bound the run if the scene were accepted after all.
        EXPECT_EQ(ran.status, 1) << c.form << "\n" << ran.output;
        EXPECT_TRUE(Has(ran.output, c.says)) << c.form << "\n" << ran.output;
        EXPECT_TRUE(Has(ran.output, "Start")) << c.form << "\n" << ran.output;
        // The report belongs to a run that took place, so it must not appear here.
        EXPECT_FALSE(Has(ran.output, "== run report ==")) << c.form << "\n" << ran.output;
    }
}

TEST_F(Programs, ABadSoundKeyOpensNoDeviceAndWritesNoFile) {
    const fs::path wave = dir_ / "out.wav";
    Ran ran = RunGame({"--play-sound", "no_such_sound", "--audio-out", wave.string()});
    EXPECT_EQ(ran.status, 2) << ran.output;
    EXPECT_TRUE(Has(ran.output, "no key \"no_such_sound\"")) << ran.output;
    EXPECT_FALSE(fs::exists(wave));
    // A known key with the same output path does write the file, which shows that its absence
    // above was due to the key and not to the path or the option.
    ran = RunGame({"--play-sound", "victory", "--audio-out", wave.string()});
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_GT(fs::file_size(wave), 44u);
}

TEST_F(Programs, ContentCheckNamesAMissingFolderAndHasUsage) {
    const fs::path check = fs::path(RAILSHOT_BINARY_DIR) / "tools/contentcheck/contentcheck";
    if (!fs::exists(check)) GTEST_SKIP() << "build contentcheck first";
    const std::string missing = (dir_ / "no-assets").string();
    // Uses Run() directly, since the game's data folder option is not one of this tool's
    // arguments.
    Ran ran = Run({check.string(), missing});
    EXPECT_EQ(ran.status, 2) << ran.output;
    EXPECT_TRUE(Has(ran.output, missing)) << ran.output;
    ran = Run({check.string(), "--help"});
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_TRUE(Has(ran.output, "usage: contentcheck")) << ran.output;
    // An unknown option ends with the same status 2 as a folder that isn't there, while help
    // counts as success.
    ran = Run({check.string(), "--bogus"});
    EXPECT_EQ(ran.status, 2) << ran.output;
    // The assets in the source tree have to pass the check themselves, so a content mistake there
    // fails this test too.
    ran = Run({check.string(), RAILSHOT_SOURCE_ASSETS});
    EXPECT_EQ(ran.status, 0) << ran.output;
}

}  // namespace
