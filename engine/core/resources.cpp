/*
 * Finds files under an assets root by relative name without extension, and loads them through a
 * loader registered per type. A typed load goes from the cache, keyed by type and path, to Resolve
 * and then to the loader, whose result is cached. Loader table and cache sit in one State() with a
 * mutex, and a type's loader has to be registered before its first load.
 */
#include "engine/core/resources.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {

struct LoaderEntry {
    std::vector<std::string> extensions;
    std::function<std::shared_ptr<void>(const std::filesystem::path&, const std::string&)> load;
};

struct ResourceState {
    std::filesystem::path root = RAILSHOT_SOURCE_ASSETS;
    std::map<std::type_index, LoaderEntry> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    // Recursive because LoadErased calls loaders with the lock held, and a loader may itself load
    // further resources on that thread.
    std::recursive_mutex mutex;
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    // An empty file gives an empty string; nullopt means that the file could not be opened.
    return s.str();
}

// Resource paths are relative and stay inside the assets root.
bool SafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    std::filesystem::path p{std::string(path)};
    // Whole parts are compared: "a/../b" is refused, "a..b" passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

bool registeredBuiltins = [] {
    Resources::RegisterLoader<TextAsset>(
        {".txt", ".bytes", ".csv"},
        [](const std::filesystem::path& file, const std::string&) -> std::shared_ptr<TextAsset> {
            auto text = ReadFile(file);
            if (!text) {
                Log::Error("cannot read text resource {}", file.string());
                return nullptr;
            }
            return std::make_shared<TextAsset>(TextAsset{std::move(*text)});
        });
    return true;
}();

}  // namespace

void Resources::SetRoot(const std::filesystem::path& root) {
    std::lock_guard lock(State().mutex);
    State().root = root;
    // Cache keys do not include the root, so entries from the old one would otherwise answer for
    // the new.
    State().cache.clear();
}

const std::filesystem::path& Resources::Root() {
    return State().root;
}

std::optional<std::filesystem::path> Resources::Resolve(
    std::string_view path, const std::vector<std::string>& extensions) {
    if (!SafeRelative(path)) return std::nullopt;
    const auto base = Root() / std::string(path);
    for (const auto& ext : extensions) {
        auto candidate = base;
        // Appended, not replaced, so "map.v2" becomes "map.v2.txt". Extensions are tried in the
        // order given and the first regular file wins.
        candidate += ext;
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

bool Resources::Exists(std::string_view path, const std::vector<std::string>& extensions) {
    return Resolve(path, extensions).has_value();
}

// Reads from disk on each call; the cache serves only typed loads.
std::optional<std::string> Resources::LoadText(std::string_view path,
                                               const std::vector<std::string>& extensions) {
    auto file = Resolve(path, extensions);
    if (!file) {
        Log::Error("text resource \"{}\" not found under {}", path, Root().string());
        return std::nullopt;
    }
    auto text = ReadFile(*file);
    if (!text) Log::Error("cannot read text resource {}", file->string());
    return text;
}

void Resources::RegisterErased(std::type_index type, std::vector<std::string> extensions,
                               ErasedLoader loader) {
    std::lock_guard lock(State().mutex);
    State().loaders[type] = LoaderEntry{std::move(extensions), std::move(loader)};
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path,
                                            bool errorIfMissing) {
    ResourceState& s = State();
    std::lock_guard lock(s.mutex);
    const auto key = std::make_pair(type, std::string(path));
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) {
        Log::Error("no loader for the type of resource \"{}\"", path);
        return nullptr;
    }
    auto file = Resolve(path, loader->second.extensions);
    if (!file) {
        if (errorIfMissing) Log::Error("resource \"{}\" not found under {}", path, s.root.string());
        return nullptr;
    }
    auto loaded = loader->second.load(*file, std::string(path));
    // A failed load is not cached, so the next request tries again.
    if (loaded) s.cache[key] = loaded;
    return loaded;
}

int Resources::UnloadUnusedAssets() {
    ResourceState& s = State();
    std::lock_guard lock(s.mutex);
    int released = 0;
    // A resource may hold others (a prefab its nested prefabs): sweep until stable.
    for (bool again = true; again;) {
        again = false;
        for (auto it = s.cache.begin(); it != s.cache.end();) {
            // A count of 1 means only the cache holds it. If A holds B and B comes first in the
            // map, the first pass keeps B at 2 and frees A, the second frees B, a third finds
            // nothing, and the result is 2.
            if (it->second.use_count() == 1) {
                it = s.cache.erase(it);
                ++released;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return released;
}

// Drops only the cache's references: resources held elsewhere live on, and a later load of the
// same path makes a second object.
void Resources::ClearCache() {
    std::lock_guard lock(State().mutex);
    State().cache.clear();
}

size_t Resources::CachedCount() {
    std::lock_guard lock(State().mutex);
    return State().cache.size();
}

}  // namespace engine
