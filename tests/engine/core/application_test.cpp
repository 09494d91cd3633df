#include "engine/core/application.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace engine {
namespace {

// Sets an environment variable for a scope, then puts back what was there.
class ScopedEnv {
  public:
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
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Application, TheDefaultDataFolderFollowsXdgAndIgnoresARelativeOne) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/railshot-xdg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path home = pattern;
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
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        Application::Configure({});
        EXPECT_EQ(Application::persistentDataPath(), c.expected.string())
            << (c.xdg ? c.xdg : "(unset)");
    }
    EXPECT_FALSE(fs::exists(fs::current_path() / "relative"));
    fs::remove_all(home);
}

}  // namespace
}  // namespace engine
