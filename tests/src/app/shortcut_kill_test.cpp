// The shortcut's 800 gold and its once-per-install mark reach the store together: a kill
// inside the payment leaves neither, so the gold is never stored without its mark (paid
// again later) nor the mark without its gold.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/store/preferences.h"
#include "src/app/install_shortcut_btn.h"
#include "src/archive/currency_manager.h"
#include "src/archive/prefs_keys.h"
#include "tests/common/temp_data_folder.h"

namespace game {
namespace {

struct Stored {
    bool marked;
    int gold;
};
Stored ReadStored(const std::string& dataDir) {
    engine::ApplicationConfig config;
    config.dataDir = dataDir;
    config.headless = true;
    engine::Application::Configure(config);
    engine::Preferences::Close();
    const Stored s{engine::Preferences::GetInt(PrefsKeys::kFirstInstall, 0) != 0,
                   engine::Preferences::GetInt("Currency_Gold", 0)};
    engine::Preferences::Close();
    return s;
}

TEST(ShortcutKill, DyingInsideThePaymentLeavesNeitherTheMarkNorTheGold) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
    testing_support::TempDataFolder folder;
    engine::Preferences::Close();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        engine::ApplicationConfig config;
        config.dataDir = folder.path();
        config.headless = true;
        engine::Application::Configure(config);
        engine::Preferences::Close();
        // The balance has taken the gold in; the game dies before the payment ends.
        CurrencyManager::GetCurrency(CurrencyType::Gold).ED_OnBalanceChanged.Add([](int) {
            raise(SIGKILL);
        });
        InstallShortcutBtn::PayInstallGold();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const Stored s = ReadStored(folder.path());
    EXPECT_FALSE(s.marked);
    EXPECT_EQ(s.gold, 0);
}

}  // namespace
}  // namespace game
