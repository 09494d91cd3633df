#pragma once
// Static helpers of the platform layer: object lookup by name, loading UI objects with
// their "@" texts filled in, click throttling on real time, the language, and the sound
// and vibration switches.
#include <optional>
#include <string>

#include "engine/core/game_object.h"

namespace game {

class OrloUtils {
  public:
    // The first direct child of `parent` named `name`; none for a none parent.
    static engine::GameObject* FindGameObjectByName(const engine::GameObject* parent,
                                                    const std::string& name);
    // FindGameObjectByName, then the same search below each child in order, depth first.
    static engine::GameObject* FindGameObjectByNameInAllChildren(const engine::GameObject* parent,
                                                                 const std::string& name);
    template <class T>
    static T* FindComponent(const engine::GameObject* go, const std::string& name) {
        engine::GameObject* found = FindGameObjectByNameInAllChildren(go, name);
        return found ? found->GetComponent<T>() : nullptr;
    }

    // The prefab at `path` instantiated under `parent`; none (logged) when there is none.
    static engine::GameObject* Instantiate(const std::string& path, engine::Transform* parent);
    // Instantiate, then every text below the copy (inactive ones too) whose object's name
    // starts with "@" gets the string-table text of that key.
    static engine::GameObject* InstantiateDump(const std::string& path, engine::Transform* parent);

    // Click throttle on real time: true for the first call of a key and whenever more than
    // `t` seconds passed since the last accepted one.
    static bool CanClick(const std::string& key, float t);
    static bool CanClick(float t) { return CanClick("_default_", t); }

    // The system language in lower case ("english"); both simplified-Chinese names read
    // as "chinese".
    static std::string GetLanguage();

    // Reading: whether sound effects are muted. Writing any value flips the flag.
    static bool IsOpenSoundEffect();
    static void SetIsOpenSoundEffect(bool value);
    // Reading: whether vibration is off ("is_vibrate_on" is 0). Writing v stores 1 - v.
    static bool IsOpenVibrateEffect();
    static void SetIsOpenVibrateEffect(bool value);

    // A text file of the read-only packaged data; none when missing, unreadable or empty.
    static std::optional<std::string> ReadStreamingAssets(const std::string& path);
};

}  // namespace game
