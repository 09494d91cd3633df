/*
 * Holds process-wide settings in one AppState and offers them through static functions. Configure
 * fills in paths, language and flags, falling back to environment variables for the data folder
 * and language; most other functions simply read or write that state. OpenURL passes an address
 * through IsStoreURL before handing it to the desktop's opener. The state has no lock, so use from
 * several threads needs ordering by the caller.
 */
#include "engine/core/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/printable.h"
#include "engine/core/resources.h"

// POSIX leaves this declaration to the program; it is passed on so the opener gets this process's
// environment.
extern char** environ;

namespace engine {
namespace {

struct AppState {
    std::string dataPath;
    std::string cachePath;
    std::string language = "english";
    RuntimePlatform platform = RuntimePlatform::Desktop;
    NetworkReachability reachability = NetworkReachability::ViaLocalAreaNetwork;
    bool headless = false;
    bool developer = false;
    int targetFrameRate = -1;
    bool focused = true;
    bool quitting = false;
    std::string lastUrl;
};

AppState& State() {
    static AppState s;
    return s;
}

std::string DefaultDataDir() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return (std::filesystem::path(xdg) / "railshot").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (std::filesystem::path(home) / ".local/share/railshot").string();
    return (std::filesystem::temp_directory_path() / "railshot").string();
}

// Checked in the POSIX order of precedence, with an empty value counted as unset. If none is set,
// the empty result makes LanguageFromLocale answer english.
std::string EnvironmentLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return "";
}

}  // namespace

// Matches the start of the lower-cased locale, so region and encoding count only for Chinese:
// de_AT.UTF-8 gives german, zh_TW.UTF-8 chinesetraditional, zh_CN chinesesimplified, and C falls
// back to english.
std::string Application::LanguageFromLocale(const std::string& locale) {
    std::string l = locale;
    std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return std::tolower(c); });
    if (l.rfind("zh", 0) == 0) {
        if (l.find("tw") != std::string::npos || l.find("hk") != std::string::npos ||
            l.find("hant") != std::string::npos)
            return "chinesetraditional";
        return "chinesesimplified";
    }
    static const std::pair<const char*, const char*> kLanguages[] = {
        {"en", "english"}, {"ja", "japanese"},  {"ko", "korean"},  {"fr", "french"},
        {"de", "german"},  {"es", "spanish"},   {"ru", "russian"}, {"pt", "portuguese"},
        {"it", "italian"}, {"ar", "arabic"},    {"th", "thai"},    {"vi", "vietnamese"},
        {"tr", "turkish"}, {"id", "indonesian"}};
    for (auto [prefix, name] : kLanguages)
        if (l.rfind(prefix, 0) == 0) return name;
    return "english";
}

// A repeated call resets focus and quitting but keeps reachability, frame rate and the last URL.
// An explicit language is lower-cased but not checked against the known names.
void Application::Configure(const ApplicationConfig& config) {
    AppState& s = State();
    s.dataPath = config.dataDir.empty() ? DefaultDataDir() : config.dataDir;
    s.cachePath = (std::filesystem::path(s.dataPath) / "cache").string();
    std::error_code ec;
    // This creates the data folder too, as the parent of the cache. A failure is only logged, so
    // the paths may name folders that do not exist.
    std::filesystem::create_directories(s.cachePath, ec);
    if (ec) Log::Error("cannot create the folder {}: {}", s.cachePath, ec.message());
    std::string lang = config.language;
    std::transform(lang.begin(), lang.end(), lang.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    s.language = lang.empty() ? LanguageFromLocale(EnvironmentLocale()) : lang;
    s.platform = config.platform;
    s.headless = config.headless;
    s.developer = config.developer;
    s.quitting = false;
    s.focused = true;
}

// Configures with defaults on first use, so the path is never empty. That also sets the platform,
// language and flags, so a caller with its own settings must run Configure first. A later
// Configure changes the string behind the returned reference.
const std::string& Application::persistentDataPath() {
    if (State().dataPath.empty()) Configure({});
    return State().dataPath;
}
const std::string& Application::temporaryCachePath() {
    if (State().dataPath.empty()) Configure({});
    return State().cachePath;
}
std::string Application::streamingAssetsPath() {
    return (Resources::Root() / "StreamingAssets").string();
}
const std::string& Application::systemLanguage() {
    return State().language;
}
RuntimePlatform Application::platform() {
    return State().platform;
}
bool Application::isHeadless() {
    return State().headless;
}
bool Application::developerMode() {
    return State().developer;
}
void Application::SetDeveloperMode(bool on) {
    State().developer = on;
}
NetworkReachability Application::internetReachability() {
    return State().reachability;
}
void Application::SetInternetReachability(NetworkReachability r) {
    State().reachability = r;
}
// The texts differ from the enumerator names; the last return covers a value outside the enum.
std::string Application::internetReachabilityName() {
    switch (State().reachability) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    return "NotReachable";
}
int Application::targetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}
bool Application::isFocused() {
    return State().focused;
}
void Application::SetFocused(bool focused) {
    State().focused = focused;
}
bool Application::isQuitting() {
    return State().quitting;
}
void Application::Quit() {
    State().quitting = true;
}
void Application::ResetQuit() {
    State().quitting = false;
}
std::string Application::lastOpenedURL() {
    return State().lastUrl;
}

// Web addresses need two slashes followed by something other than a third, so an empty host is
// refused; the store schemes need only some text after the colon. The scheme is lower-cased before
// comparison, so HTTPS passes as https.
bool Application::IsStoreURL(std::string_view url) {
    if (url.empty() || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // controls and spaces never reach the opener
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string scheme(url.substr(0, colon));
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return false;
    for (char& c : scheme) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return false;
        c = static_cast<char>(std::tolower(u));
    }
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https")
        return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
    if (scheme == "market" || scheme == "itms-apps") return !rest.empty();
    return false;
}

// True means the opener was started, or the run is headless, not that a page was shown; the
// opener's exit status is collected but not examined.
bool Application::OpenURL(const std::string& url) {
    if (!IsStoreURL(url)) {
        Log::Error("open URL refused (only http, https, market and itms-apps addresses): \"{}\"",
                   Printable(url));
        return false;
    }
    // Recorded before launching, so headless runs can still tell what would have opened. It stays
    // set if the opener fails to start.
    State().lastUrl = url;
    if (State().headless) {
        Log::Info("open URL (headless, not launched): {}", url);
        return true;
    }
    const char* opener = "xdg-open";
    // The address travels as one argument with no shell in between, so characters such as & are
    // not interpreted on the way to the opener.
    char* argv[] = {const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("cannot start {} for {}", opener, url);
        return false;
    }
    // The opener may take a while to hand over; wait for it off the frame so it never
    // lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt waitpid before the child ends; EINTR means wait again, while any
        // other error ends the thread.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace engine
