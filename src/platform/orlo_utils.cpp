/*
 * Implements the shared helpers that UI and platform code call without holding an object. Lookups
 * walk the object tree and skip destroyed objects, and InstantiateDump builds on Instantiate by
 * filling in table texts afterwards. Click throttling keeps one map of times for the whole
 * process, emptied on engine reset. The switches hold no state here: they read and write through
 * Sound2D and the preferences.
 */
#include "src/platform/orlo_utils.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/store/preferences.h"
#include "engine/ui/text.h"
#include "src/config/string_template.h"
#include "src/platform/sound_2d.h"

namespace game {

namespace {

// The map is created on first use, and the second static registers the clearing exactly once,
// however often this is called. Without the clearing, a click accepted before a reset could still
// throttle one after it.
std::map<std::string, float>& ClickTimes() {
    static std::map<std::string, float> times;
    static const bool registered = [] {
        engine::EngineStatics::OnReset([] { times.clear(); });
        return true;
    }();
    (void)registered;
    return times;
}

// The whole object name, "@" included, is the table key. A text whose key has no row keeps what
// the prefab gave it.
void FillTexts(engine::GameObject* go) {
    for (engine::Text* text : go->GetComponentsInChildren<engine::Text>(true)) {
        const std::string& name = text->gameObject()->name();
        if (name.empty() || name[0] != '@') continue;
        if (auto row = StringTemplate::Tem(name)) text->text = row->text;
    }
}

}  // namespace

engine::GameObject* OrloUtils::FindGameObjectByName(const engine::GameObject* parent,
                                                    const std::string& name) {
    if (!engine::Alive(parent)) return nullptr;
    for (const auto& child : parent->children())
        if (!child->IsDestroyed() && child->name() == name) return child.get();
    return nullptr;
}

engine::GameObject* OrloUtils::FindGameObjectByNameInAllChildren(const engine::GameObject* parent,
                                                                 const std::string& name) {
    // Direct children win over deeper ones: with children A and X, where A also holds an X, the
    // outer X is returned although A comes first.
    if (engine::GameObject* direct = FindGameObjectByName(parent, name)) return direct;
    if (!engine::Alive(parent)) return nullptr;
    // A destroyed child ends its own branch, because the recursive call finds it not alive and
    // returns null.
    for (const auto& child : parent->children())
        if (engine::GameObject* deep = FindGameObjectByNameInAllChildren(child.get(), name))
            return deep;
    return nullptr;
}

engine::GameObject* OrloUtils::Instantiate(const std::string& path, engine::Transform* parent) {
    auto prefab = engine::Prefab::Load(path);
    if (!prefab) return nullptr;
    return engine::Instantiate(*prefab, parent);
}

engine::GameObject* OrloUtils::InstantiateDump(const std::string& path, engine::Transform* parent) {
    engine::GameObject* go = Instantiate(path, parent);
    if (go) FillTexts(go);
    return go;
}

bool OrloUtils::CanClick(const std::string& key, float t) {
    auto& times = ClickTimes();
    const float now = engine::Time::realtimeSinceStartup();
    auto it = times.find(key);
    // The comparison is strict, and a refused click leaves the stored time alone. With t = 0.5 and
    // a click accepted at 10.0, one at 10.3 is refused and one at 10.6 passes; the refusal does
    // not extend the wait.
    if (it == times.end() || now - it->second > t) {
        times[key] = now;
        return true;
    }
    return false;
}

std::string OrloUtils::GetLanguage() {
    const std::string& language = engine::Application::systemLanguage();
    if (language == "chinesesimplified") return "chinese";
    return language;
}

bool OrloUtils::IsOpenSoundEffect() {
    return Sound2D::IsSoundEffectMute();
}

void OrloUtils::SetIsOpenSoundEffect(bool) {
    Sound2D::SetIsSoundEffectMute(!Sound2D::IsSoundEffectMute());
}

bool OrloUtils::IsOpenVibrateEffect() {
    return engine::Preferences::GetInt("is_vibrate_on", 1) == 0;
}

void OrloUtils::SetIsOpenVibrateEffect(bool value) {
    engine::Preferences::SetInt("is_vibrate_on", value ? 0 : 1);
}

std::optional<std::string> OrloUtils::ReadStreamingAssets(const std::string& path) {
    const std::filesystem::path file =
        std::filesystem::path(engine::Application::streamingAssetsPath()) / path;
    // Binary mode keeps the bytes as stored, with no line-end conversion.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Warning("streaming asset {} cannot be read", file.string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file gives none as a missing one does, but without the warning.
    if (text.str().empty()) return std::nullopt;
    return text.str();
}

}  // namespace game
