#pragma once
// What the running application knows about its host: folders, language, platform,
// frame rate, focus, quitting, and opening addresses with the system's opener.
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { Desktop, Phone, Web };
enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

struct ApplicationConfig {
    std::string dataDir;   // empty: the per-user default
    std::string language;  // empty: from the environment
    RuntimePlatform platform = RuntimePlatform::Desktop;
    bool headless = false;
    bool developer = false;  // --dev: developer keys and cheats
};

class Application {
  public:
    // Applies a configuration: creates the folders and picks the language.
    static void Configure(const ApplicationConfig& config);

    // Writable per-user folder for progress and logs (~/.local/share/railshot by default).
    static const std::string& persistentDataPath();
    // Writable cache folder (inside the data folder's "cache").
    static const std::string& temporaryCachePath();
    // Read-only packaged data (the assets' "StreamingAssets" folder).
    static std::string streamingAssetsPath();

    // Lower-case language name: "english", "chinese", "chinesesimplified",
    // "chinesetraditional", "japanese", ... ("english" when unknown).
    static const std::string& systemLanguage();
    static RuntimePlatform platform();
    static bool isMobilePlatform() { return platform() == RuntimePlatform::Phone; }
    static bool isHeadless();
    // Developer keys and cheats answer only in developer mode (--dev).
    static bool developerMode();
    static void SetDeveloperMode(bool on);
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability r);
    static std::string internetReachabilityName();

    // Frames per second a windowed run is held to (headless runs ignore it); -1, the
    // default, or 0 means 60.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool isFocused();
    static bool isQuitting();
    static void Quit();
    static void ResetQuit();

    // Hands a store address to the system's opener as one argument (never a shell).
    // Returns false, logging why, for any other address or when no opener could be started.
    static bool OpenURL(const std::string& url);
    // True for "http://", "https://", "market:" and "itms-apps:" addresses (scheme in any
    // case) free of spaces and control characters.
    static bool IsStoreURL(std::string_view url);
    static std::string lastOpenedURL();

    // Maps locale names ("zh_CN.UTF-8", "en_US", "zh_TW") to language names.
    static std::string LanguageFromLocale(const std::string& locale);

  private:
    friend class Engine;
    static void SetFocused(bool focused);
};

}  // namespace engine
