#pragma once
// The cross-promotion manifest: the promoted games and whether promotion is on.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

enum class MoreGameState { none = 0, fetching = 1, fetchsucceed = 2, fetchfailed = 3 };

struct MoreGameInfo {
    std::string bundleID;
    std::string name;  // display name; also the analytics value
    std::string title;
    std::string buttonText;
    std::string gif;          // download address
    std::string gifFileName;  // cached file name (a plain name, no folders)
    std::string gifHash;      // MD5, 32 upper-case hex digits
    std::string url;          // store page
    int priority = 1;         // selection weight

    // Run time.
    bool Completed = false;
    std::string TempGifPath;
    std::string GifLocalPath;  // temporary cache folder + gifFileName; empty when unsafe
};

struct OrloMoreGameData {
    int64_t timestamp = 0;
    bool enable = true;
    std::string bundleId;
    std::vector<MoreGameInfo> info;
};

// Parses the manifest text; none (with `error` set) when it is not a JSON object.
// Fields of the wrong type keep their defaults.
std::optional<OrloMoreGameData> ParseMoreGameData(const std::string& text, std::string& error);

// True for a plain file name that stays inside the cache folder.
bool IsSafeCacheFileName(const std::string& name);

}  // namespace game
