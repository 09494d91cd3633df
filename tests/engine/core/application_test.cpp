#include "engine/core/application.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "tests/common/temp_data_folder.h"

namespace engine {
namespace {

// Sets an environment variable for a scope, then puts back what was there.
class ScopedEnv {
  public:
    // A null value means the variable is unset for the scope, which differs from setting it to an
    // empty string. The old value is copied into a string because the pointer from getenv may be
    // invalidated by the setenv that follows.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, at the wrong moment.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the scope; the string literals passed
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Application, TheDefaultDataFolderFollowsXdgAndIgnoresARelativeOne) {
    namespace fs = std::filesystem;
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/railshot-xdg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path home = pattern;
    // The table below stores a pointer into this string, so it has to stay alive through the loop.
    const std::string absolute = (home / "xdg").string();
    const struct {
        const char* xdg;
        fs::path expected;
    } cases[] = {
        {absolute.c_str(), home / "xdg/railshot"},
        {"relative/share", home / ".local/share/railshot"},
        {"./share", home / ".local/share/railshot"},
        {"", home / ".local/share/railshot"},
        {nullptr, home / ".local/share/railshot"},
    };
    ScopedEnv homeVar("HOME", home.c_str());
    for (const auto& c : cases) {
        // The variable has to be in place before Configure runs, and the destructor puts it back
        // before the next case.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        Application::Configure({});
        EXPECT_EQ(Application::persistentDataPath(), c.expected.string())
            << (c.xdg ? c.xdg : "(unset)");
    }
    // Refusing a relative value also means that no folder was created under the working directory.
    EXPECT_FALSE(fs::exists(fs::current_path() / "relative"));
    fs::remove_all(home);
}

TEST(OpenURL, OnlyStoreAddressesReachTheOpener) {
    testing_support::TempDataFolder folder;  // headless: accepted addresses are only logged
    Log::SetConsoleLevel(LogLevel::Error, false);
    // Schemes match in any letter case. The refused entries include text that a program could take
    // for an option, such as "-e", addresses without a host, control characters, spaces and an
    // address of over 3000 characters.
    const std::pair<std::string, bool> cases[] = {
        {"https://store.example/app?id=1", true},
        {"HTTP://store.example/", true},
        {"market://details?id=com.example.game", true},
        {"itms-apps://apps.example/app/id123", true},
        {"ItMs-ApPs://apps.example/app/id123", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"store.example/app", false},
        {"-e", false},
        {"--help", false},
        {"", false},
        {"https:", false},
        {"https:/store.example", false},
        {"https:///etc/passwd", false},
        {"https://store.example/\nrm -rf /", false},
        {"https://store.example/\x01", false},
        {"https://store example/", false},
        {"ht tp://store.example/", false},
        {"1http://store.example/", false},
        {"market:", false},
        {"https://store.example/" + std::string(3000, 'a'), false},
    };
    for (const auto& [url, accepted] : cases) {
        LogCapture capture;
        // The last opened address carries over between cases, so a refusal has to leave the
        // earlier accepted one untouched.
        const std::string before = Application::lastOpenedURL();
        EXPECT_EQ(Application::OpenURL(url), accepted) << url;
        if (accepted) {
            EXPECT_EQ(Application::lastOpenedURL(), url);
        } else {
            EXPECT_EQ(Application::lastOpenedURL(), before) << url;
            EXPECT_TRUE(capture.Contains(LogLevel::Error, "open URL refused")) << url;
        }
    }
}

// Children of this process that have not been reaped yet.
int LiveChildren() {
    int count = 0;
    // With an error code the iterator does not throw when /proc cannot be opened; the loop is then
    // empty and the count is 0.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Process entries have purely numeric names; everything else in /proc is skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        // The command name stands in parentheses and may itself contain spaces or parentheses. In
        // "12 (a) b) S 7" only the last ")" leads to the state S and the parent 7.
        const size_t close = stat.rfind(')');
        // A process can vanish between the listing and the read, which leaves no text to parse.
        if (close == std::string::npos) continue;
        char state = 0;
        long ppid = 0;
        // An exited child keeps its entry until it is waited for, so zombies are counted as well.
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 &&
            ppid == getpid())
            ++count;
    }
    return count;
}

TEST(OpenURL, TheOpenerGetsTheAddressAsOneArgumentAndIsReaped) {
    testing_support::TempDataFolder folder;
    ApplicationConfig config;
    config.dataDir = folder.path();
    // Outside headless mode an accepted address really starts the opener program.
    config.headless = false;
    Application::Configure(config);
    const std::string bin = folder.File("bin"), out = folder.File("opened.txt");
    std::filesystem::create_directories(bin);
    {
        // The script prints each argument followed by "|", so an address split in two would show
        // an extra bar. It writes to a ".part" file and renames it, so the awaited file never
        // appears half written.
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\nprintf '%s|' \"$@\" > \"" << out << ".part\" && mv \"" << out
               << ".part\" \"" << out << "\"\n";
    }
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The script's folder goes first so that it is found ahead of an installed opener; the old
    // path stays because the script itself needs mv.
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    const int before = LiveChildren();
    const bool opened = Application::OpenURL("https://store.example/a b");  // refused: space
    const bool opened2 = Application::OpenURL("https://store.example/x;y&z");
    // Restored before the assertions, because a failing ASSERT leaves the test at once.
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(opened);
    ASSERT_TRUE(opened2);
    // The opener runs on its own, so the test polls for up to 5 s until the output exists and the
    // child count is back to its starting value.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline &&
           (!std::filesystem::exists(out) || LiveChildren() > before))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}),
              "https://store.example/x;y&z|");
    EXPECT_EQ(LiveChildren(), before) << "the opener was left as a zombie";
    config.headless = true;
    Application::Configure(config);
}

}  // namespace
}  // namespace engine
