// The shipped programs together: the game on the phone platform against the example
// bridge peer, the peer's printout holding the start-up calls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the children
// run with the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts args[0], which must be a path since PATH is not searched, and returns without waiting.
// The result is -1 when the start failed; otherwise the caller has to collect the process with
// waitpid.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order added, so stdout already points at the file when stderr is
    // made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // The list must end with a null pointer. The entries before it point into args, which outlives
    // the spawn call.
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A file that can't be opened reads as empty, so a search in it fails as an ordinary expectation.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PhoneRun, TheGameTalksToTheExamplePeerOverItsSocket) {
    const fs::path bin = RAILSHOT_BINARY_DIR;
    const fs::path game = bin / "railshot", peer = bin / "tools/bridge_peer/bridge_peer";
    if (!fs::exists(game) || !fs::exists(peer))
        GTEST_SKIP() << "build railshot and bridge_peer first";
    // mkdtemp writes the chosen name into this buffer, so it has to be an array and not a pointer
    // to a literal.
    char pattern[] = "/tmp/railshot-phone-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path socket = dir / "peer.sock";

    const pid_t peerPid = Spawn({peer.string(), socket.string(), "--garbage"}, dir / "peer.txt");
    ASSERT_GT(peerPid, 0);
    // Waits up to 500 × 10 ms, or 5 seconds, for the peer to create its socket. The game must not
    // start earlier, as it ends with status 1 when nobody listens.
    for (int i = 0; i < 500 && !fs::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(socket));

    const pid_t gamePid =
        Spawn({game.string(), "--platform=phone", "--bridge=" + socket.string(), "--headless",
               "--seconds", "2", "--data-dir", (dir / "data").string()},
              dir / "game.txt");
    ASSERT_GT(gamePid, 0);
    int status = 0;
    // This wait has no limit of its own; the two seconds given to the game are what end it.
    ASSERT_EQ(waitpid(gamePid, &status, 0), gamePid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read(dir / "game.txt");
    int peerStatus = 0;
    // The peer has up to 2 seconds to end by itself after the game. If this loop already collected
    // it, the waitpid below returns -1 and not 0, so no signal goes to a process id that may have
    // been reused.
    for (int i = 0; i < 200 && waitpid(peerPid, &peerStatus, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(peerPid, &peerStatus, WNOHANG) == 0) {
        kill(peerPid, SIGTERM);
        waitpid(peerPid, &peerStatus, 0);
    }

    // Read only after the peer has ended, when everything it printed is in the file.
    const std::string printed = Read(dir / "peer.txt");
    EXPECT_NE(printed.find("find com.orlogame.UBridge"), std::string::npos) << printed;
    EXPECT_NE(printed.find("call Login()"), std::string::npos) << printed;
    EXPECT_NE(printed.find("call AnalyticsCustom(\"LoginTimes_Install\", "
                           "\"data,install,level_count,3,ads_type,3\")"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("call AnalyticsCustom(\"LoginTimes_OpenGame\", "
                           "\"data,OpenGame,level_count,3,ads_type,3\")"),
              std::string::npos);
    // Compares positions in the printout: the login call has to come before the first analytics
    // event.
    EXPECT_LT(printed.find("call Login()"), printed.find("LoginTimes_Install"));
    EXPECT_NE(Read(dir / "game.txt").find("platform layer: phone"), std::string::npos);
    fs::remove_all(dir);
}

TEST(PhoneRun, ABridgeNobodyListensOnIsReported) {
    const fs::path game = fs::path(RAILSHOT_BINARY_DIR) / "railshot";
    if (!fs::exists(game)) GTEST_SKIP() << "build railshot first";
    char pattern[] = "/tmp/railshot-phone-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    // No peer is started, so the socket path does not exist. The frame limit would end the game if
    // it went on without a bridge, but then its status would not be 1.
    const pid_t pid =
        Spawn({game.string(), "--platform=phone", "--bridge=" + (dir / "none.sock").string(),
               "--headless", "--frames", "5", "--data-dir", (dir / "data").string()},
              dir / "game.txt");
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(Read(dir / "game.txt").find("no native bridge at"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
