#pragma once
// Prefabs: JSON trees of objects with components and field values, loaded by path
// ("Entities/Prefabs/Enemy") and instantiated as copies. The same format makes
// scenes ("Scenes/<name>.json": {"objects": [...]}).
//
// An object: {"name", "layer", "active", "position", "rotation", "scale", "rect",
//             "components": [{"type": "Name", <fields>}], "children": [...]}
// A nested prefab: {"prefab": "path", "name"?, pose?, "active"?,
//                   "overrides": {"child/path": {"Type": {<fields>}}}, "components"?, "children"?}
// References are paths relative to the prefab root ("" = the root; in scenes the
// first segment names a root object).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Prefab {
  public:
    // The template: detached, never active, never in a scene.
    GameObject* root() const { return root_.get(); }
    const std::string& path() const { return path_; }
    int errors() const { return errors_; }

    // Builds a template from JSON; errors name `file` and the JSON path and skip the
    // bad piece. Returns none only when nothing usable remains.
    static std::shared_ptr<Prefab> FromJson(const Json& json, const std::string& file,
                                            const std::string& path);
    static std::shared_ptr<Prefab> Load(const std::string& path);

  private:
    friend class PrefabBuilder;
    std::unique_ptr<GameObject> root_;
    std::string path_;
    int errors_ = 0;
};

// Copies `original` (a template or a live object) under `parent` (none: a root of
// the active scene), keeping its local pose; references inside the copied tree are
// remapped into the copy. Creation hooks run before this returns.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
// With a world pose set before the creation hooks run.
GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* original, Transform* parent = nullptr) {
    if (!original) return nullptr;
    GameObject* copy = Instantiate(original->gameObject(), parent);
    return copy ? copy->template GetComponent<T>() : nullptr;
}

// Makes a detached deep copy (no hooks run); used by instantiation and nested prefabs.
std::unique_ptr<GameObject> CloneDetached(const GameObject& original);

// Builds scene objects from a scene file's JSON: detached roots with their
// references resolved; the caller adopts them into a scene.
std::vector<std::unique_ptr<GameObject>> BuildSceneObjects(const Json& json,
                                                           const std::string& file,
                                                           int* errors = nullptr);

// Writes an object tree as prefab JSON (debug dumps, tests).
Json DumpObject(const GameObject& object);

}  // namespace engine
