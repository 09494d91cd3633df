#pragma once
// Resources: a path without extension ("UI/Prefabs/HomePanel") names a file under
// the assets folder. Loaders register per type with the extensions they accept;
// loaded resources are cached and shared until nothing uses them.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Resources {
  public:
    // Loader: gets the resolved file and the resource path; returns none after logging
    // an error that names the file.
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::filesystem::path& file,
                                                    const std::string& path)>;

    // The assets root. Set from --assets, $RAILSHOT_ASSETS, or the source tree's assets/.
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();

    // The first existing file for path + one of the extensions, or none.
    static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                        const std::vector<std::string>& extensions);
    static bool Exists(std::string_view path, const std::vector<std::string>& extensions);

    // Raw text of "path.txt" (or the given extensions); none when missing (logged).
    static std::optional<std::string> LoadText(std::string_view path,
                                               const std::vector<std::string>& extensions = {
                                                   ".txt"});

    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions, Loader<T> loader) {
        auto erased = [loader](const std::filesystem::path& f,
                               const std::string& p) -> std::shared_ptr<void> {
            return loader(f, p);
        };
        RegisterErased(typeid(T), std::move(extensions), std::move(erased));
    }

    // Cached load; none (with an error naming the path) when the file or loader is missing.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), path, true));
    }
    // Same, but a missing file is not an error (for optional content).
    template <class T>
    static std::shared_ptr<T> TryLoad(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), path, false));
    }

    // Drops cached resources nothing else holds. Returns how many were released.
    static int UnloadUnusedAssets();
    static void ClearCache();
    static size_t CachedCount();

  private:
    using ErasedLoader =
        std::function<std::shared_ptr<void>(const std::filesystem::path&, const std::string&)>;
    static void RegisterErased(std::type_index type, std::vector<std::string> extensions,
                               ErasedLoader loader);
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path,
                                            bool errorIfMissing);
};

// A text resource (".txt"), loaded through Resources::Load<TextAsset>.
struct TextAsset {
    std::string text;
};

}  // namespace engine
