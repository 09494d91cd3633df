#include "engine/core/content_check.h"

#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/resources.h"

namespace engine {

namespace {
bool InContentFolder(const std::filesystem::path& relative) {
    for (const auto& part : relative.parent_path())
        if (part == "Prefabs" || part == "Scenes") return true;
    return false;
}
}  // namespace

ContentReport CheckContent(const std::filesystem::path& assetsRoot) {
    ContentReport report;
    const auto previousRoot = Resources::Root();
    Resources::SetRoot(assetsRoot);
    const int sink = Log::AddSink([&report](const LogLine& line) {
        if (line.level == LogLevel::Error) report.errors.push_back(line.text);
    });
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(assetsRoot, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json") {
            const auto relative = std::filesystem::relative(it->path(), assetsRoot);
            if (InContentFolder(relative)) files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        ++report.files;
        // Its error reaches the report through the sink.
        const auto parsed = ReadJsonFile(file);
        if (!parsed) continue;
        const Json& json = *parsed;
        auto relative = std::filesystem::relative(file, assetsRoot);
        relative.replace_extension();
        if (json.is_object() && json.contains("objects")) {
            BuildSceneObjects(json, file.string());
        } else {
            // Through the cache, so nested prefabs are checked once.
            Prefab::Load(relative.generic_string());
        }
    }
    Log::RemoveSink(sink);
    Resources::ClearCache();
    Resources::SetRoot(previousRoot);
    return report;
}

}  // namespace engine
