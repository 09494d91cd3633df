#pragma once
// Prefabs: JSON trees of objects with components and field values, loaded by path
// ("Entities/Prefabs/Enemy") and instantiated as copies. The same format makes
// scenes ("Scenes/<name>.json": {"objects": [...]}).
//
// An object: {"name", "layer", "active", "position", "rotation", "scale", "rect",
//             "components": [{"type": "Name", <fields>}], "children": [...]}
// A nested prefab: {"prefab": "path", "name"?, pose?, "active"?,
//                   "overrides": {"child/path": {"Type": {<fields>}}}, "components"?, "children"?}
// A model: {"model": "Entities/Models/ch_humanoid", <the same keys as a nested prefab>}
// (the model's node tree under one root named after the model).
// Nested prefabs and models may also add to their nodes by path:
//   "nodes": {"hips/spine/chest": {"components": [...], "children": [...], "active"?, "layer"?}}
// where "components" are added to the node (or, for a type it already has, fill in
// that component's fields), and "children" are new objects under it.
// References are paths relative to the prefab root ("" = the root; in scenes the
// first segment names a root object).
#include <functional>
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

// Roots of other kinds for prefab nodes: {"<key>": "path", ...} starts from the tree the
// hook registered for `key` gives (engine/model registers "model"). The hook returns a
// detached copy for this prefab to own, or none after putting the reason in `error`.
using PrefabRootSource =
    std::function<std::unique_ptr<GameObject>(const std::string& path, std::string& error)>;
void RegisterPrefabRootSource(const std::string& key, PrefabRootSource source);

// Building detached trees in code (importers): `child` becomes the last child of `parent`.
void AppendDetachedChild(GameObject& parent, std::unique_ptr<GameObject> child);
// Marks a detached tree as a template (never active, never in a scene), or back.
void MarkDetachedAsset(GameObject& root, bool asset);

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
