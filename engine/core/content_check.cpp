/*
 * Loads the recognised content files under a folder through their registered checks and collects
 * the errors logged meanwhile. Checks return nothing: a temporary log sink is the only path from a
 * problem to the report, so a check must log at error level to be counted. JSON files are chosen
 * by folder, and files of any kind by extension; modules must register theirs before CheckContent
 * runs.
 */
#include "engine/core/content_check.h"

#include <algorithm>
#include <map>

#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/resources.h"

namespace engine {

namespace {
using Check = std::function<void(const std::string&, const nlohmann::json&)>;

// A function-local static exists from its first use, so registering works even from another file's
// static initialiser.
std::map<std::string, Check>& Kinds() {
    static std::map<std::string, Check> kinds;
    return kinds;
}

void CheckPrefabOrScene(const std::string& path, const nlohmann::json& json) {
    if (json.is_object() && json.contains("objects")) {
        auto file = Resources::Resolve(path, {".json"});
        BuildSceneObjects(json, file ? file->string() : path);
    } else {
        Prefab::Load(path);  // through the cache, so nested prefabs are checked once
    }
}

std::map<std::string, std::function<void(const std::string&)>>& FileKinds() {
    static std::map<std::string, std::function<void(const std::string&)>> kinds;
    return kinds;
}

// The check for a file: by the nearest enclosing folder with a registered kind.
const Check* KindOf(const std::filesystem::path& relative) {
    static const Check prefab = CheckPrefabOrScene;
    const Check* found = nullptr;
    // Walks from the outermost folder inwards and lets later matches win: with "Levels"
    // registered, Prefabs/Levels/a.json gets the Levels check. A registered kind also beats the
    // built-in check for the same folder name.
    for (const auto& part : relative.parent_path()) {
        if (part == "Prefabs" || part == "Scenes") found = &prefab;
        auto it = Kinds().find(part.string());
        if (it != Kinds().end()) found = &it->second;
    }
    return found;
}
}  // namespace

void RegisterContentFiles(const std::string& extension,
                          std::function<void(const std::string& path)> check) {
    FileKinds()[extension] = std::move(check);
}

void RegisterContentKind(const std::string& folder, Check check) {
    Kinds()[folder] = std::move(check);
}

ContentReport CheckContent(const std::filesystem::path& assetsRoot) {
    ContentReport report;
    const auto previousRoot = Resources::Root();
    Resources::SetRoot(assetsRoot);
    // The sink writes into the local report, so it has to be removed before this function returns.
    const int sink = Log::AddSink([&report](const LogLine& line) {
        if (line.level == LogLevel::Error) report.errors.push_back(line.text);
    });
    std::error_code ec;
    std::vector<std::pair<std::filesystem::path, const Check*>> files;
    std::vector<std::filesystem::path> others;
    for (auto it = std::filesystem::recursive_directory_iterator(assetsRoot, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        if (FileKinds().count(it->path().extension().string())) others.push_back(it->path());
        if (it->path().extension() != ".json") continue;
        if (const Check* check = KindOf(std::filesystem::relative(it->path(), assetsRoot)))
            files.emplace_back(it->path(), check);
    }
    // Directory order is unspecified; sorting by path keeps the report's order the same from run
    // to run.
    std::sort(files.begin(), files.end());
    for (const auto& [file, check] : files) {
        ++report.files;
        auto json = ReadJsonFile(file);  // an unreadable file logs its own error
        if (!json) continue;
        auto relative = std::filesystem::relative(file, assetsRoot);
        relative.replace_extension();
        (*check)(relative.generic_string(), *json);
    }
    std::sort(others.begin(), others.end());
    for (const auto& file : others) {
        ++report.files;
        auto relative = std::filesystem::relative(file, assetsRoot);
        relative.replace_extension();
        FileKinds()[file.extension().string()](relative.generic_string());
    }
    Log::RemoveSink(sink);
    // Drops what was loaded from the checked folder before the earlier root returns, so later
    // loads don't get this run's cached assets.
    Resources::ClearCache();
    Resources::SetRoot(previousRoot);
    return report;
}

}  // namespace engine
