/*
 * Turns JSON into detached GameObject trees, copies such trees and writes them back as JSON.
 * BuildNode recurses over a node and its children, starting from a fresh object, a clone of
 * another prefab or a tree from a registered root source, then lays the node's own keys on top.
 * References cannot be resolved while the tree still grows, so they collect in the ReadContext and
 * ResolveFixups has to run after the last BuildNode. Bad input is reported with its JSON path and
 * skipped. The stack of prefabs being loaded and the table of root sources are static state shared
 * between builders.
 */
#include "engine/core/prefab.h"

#include <map>

#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/printable.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"

namespace engine {

// Gathers the steps that touch the internals of objects, transforms and prefabs, so the free
// functions further down go through it. An instance is tied to one ReadContext, which must outlive
// it: path, error count and pending references of the nodes it builds land there. The static
// members need no context.
class PrefabBuilder {
  public:
    explicit PrefabBuilder(ReadContext& ctx) : ctx_(ctx) {}

    std::unique_ptr<GameObject> BuildNode(const Json& j);
    // Resolves collected references; `find` maps a relative path to an object.
    void ResolveFixups(const std::function<GameObject*(const std::string&)>& find);

    // Links both directions by hand: the child's transform learns its parent, and the parent takes
    // ownership at the end of its list. Neither a former parent nor the World is told, so `child`
    // has to be the root of a detached tree.
    static void AppendChild(GameObject& parent, std::unique_ptr<GameObject> child) {
        child->transform_->parent_ = parent.transform_;
        parent.children_.push_back(std::move(child));
    }
    // Walks the whole tree so that no descendant keeps a different flag. Clone copies the flag
    // from its source, which is why copies are passed through here afterwards.
    static void MarkAsset(GameObject& g, bool asset) {
        g.isAsset_ = asset;
        for (auto& c : g.children_)
            MarkAsset(*c, asset);
    }
    static std::unique_ptr<GameObject> Clone(const GameObject& original);
    static Json Dump(const GameObject& g, WriteContext& ctx);

  private:
    void ReadPose(GameObject& g, const Json& j);
    void ReadComponents(GameObject& g, const Json& list, bool fillExisting = false);
    void ReadFields(Component& c, const Json& fields);
    void ApplyOverrides(GameObject& root, const Json& overrides);
    void ApplyNodes(GameObject& root, const Json& nodes);
    std::unique_ptr<GameObject> BuildFromSource(const std::string& key, const Json& value);

    // Keeps one segment on the context's path for the length of a scope, so early returns and
    // `continue` still remove it. Nested guards unwind in reverse: an error in the first component
    // of the first child is raised under "children", "0", "components", "0".
    struct Push {
        Push(ReadContext& ctx, std::string seg) : ctx_(ctx) { ctx_.path.push_back(std::move(seg)); }
        ~Push() { ctx_.path.pop_back(); }
        ReadContext& ctx_;
    };
    ReadContext& ctx_;
};

namespace {

// BuildNode reports keys that are not listed here, apart from root source keys and those starting
// with "$". A key that gains a reader in BuildNode therefore needs an entry too, or it is read and
// still counted as an error.
const std::vector<std::string> kNodeKeys = {
    "name",       "layer",    "active", "position",  "rotation", "scale", "rect",
    "components", "children", "prefab", "overrides", "notSaved", "nodes"};
const std::vector<std::string> kNodeEntryKeys = {"components", "children", "active", "layer"};

// A function-local static is built on first use, so a registration made from another file's static
// initialiser finds the map ready.
std::map<std::string, PrefabRootSource>& RootSources() {
    static std::map<std::string, PrefabRootSource> sources;
    return sources;
}

// A chain of files, each within the depth limit, could still nest without end.
constexpr size_t kMaxNestedPrefabs = 32;

// Prefabs being loaded right now, to stop a prefab that nests itself.
std::vector<std::string>& LoadingStack() {
    static std::vector<std::string> stack;
    return stack;
}

// The bool exists only so that its initialiser runs the registration at startup. `path` ends up on
// the loading stack as the prefab's identity, while the file name serves error messages.
[[maybe_unused]] const bool kPrefabLoader = [] {
    Resources::RegisterLoader<Prefab>(
        {".json"},
        [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<Prefab> {
            auto json = ReadJsonFile(file);
            if (!json) return nullptr;
            return Prefab::FromJson(*json, file.string(), path);
        });
    return true;
}();

}  // namespace

// Copies just the pose keys that are present into a scratch object, so the transform's visitor
// does not meet the node's other keys, such as "components". It serves both a whole node and a
// "Transform" entry in overrides.
void PrefabBuilder::ReadPose(GameObject& g, const Json& j) {
    Json pose = Json::object();
    for (const char* key : {"position", "rotation", "scale", "rect"})
        if (auto it = j.find(key); it != j.end()) pose[key] = *it;
    // Rect data is optional on a transform, so it is created before the visit, and only when the
    // JSON brings one.
    if (pose.contains("rect")) g.transform()->EnsureRect();
    detail::ReadVisited(pose, ctx_, [&g](FieldVisitor& v) { g.transform()->Visit(v); });
}

// "type" selects the component and is not one of its fields, so it is named separately from what
// Visit covers.
void PrefabBuilder::ReadFields(Component& c, const Json& fields) {
    detail::ReadVisited(fields, ctx_, [&c](FieldVisitor& v) { c.Visit(v); }, {"type"});
}

// Handles one list entry at a time: find the type, get a component, read its fields. With
// `fillExisting` a component of that type already on the object is reused, so two entries of the
// same type fill the same one; without it each valid entry asks AddComponent for a new one. A bad
// entry is reported and the rest go on.
void PrefabBuilder::ReadComponents(GameObject& g, const Json& list, bool fillExisting) {
    Push p(ctx_, "components");
    if (!list.is_array()) {
        ctx_.Error("expected a list of components");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        Push item(ctx_, std::to_string(i));
        const Json& cj = list[i];
        // The order of the tests matters: operator[] on a const Json requires the key to exist, so
        // contains() has to come first.
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx_.Error("a component needs a \"type\"");
            continue;
        }
        const std::string type = cj["type"].get<std::string>();
        // The transform comes with the object and takes its values from the node through ReadPose,
        // so a list entry for it is refused.
        if (type == "Transform") {
            ctx_.Error("the transform is written as the object's position, rotation and scale");
            continue;
        }
        const TypeInfo* info = TypeRegistry::Find(type);
        // A type can be registered without a factory, and then no instance of it can be made by
        // name.
        if (!info || !info->factory) {
            ctx_.Error(Format("unknown component type \"{}\"", Printable(type)));
            continue;
        }
        Component* c = fillExisting ? g.GetComponent(*info) : nullptr;
        if (!c) c = g.AddComponent(*info);
        if (c) ReadFields(*c, cj);
    }
}

// Changes what the node's tree already holds, going from child path to component type to fields.
// Unlike ApplyNodes it adds no components or children: a path or type that is not there is an
// error, and the next entry is tried.
void PrefabBuilder::ApplyOverrides(GameObject& root, const Json& overrides) {
    Push p(ctx_, "overrides");
    if (!overrides.is_object()) {
        ctx_.Error("expected an object of child paths");
        return;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        Push at(ctx_, it.key());
        // An empty key stands for the root itself; other keys are paths below it.
        Transform* t = it.key().empty() ? root.transform() : root.transform()->Find(it.key());
        if (!t) {
            ctx_.Error("no such child in the nested prefab");
            continue;
        }
        if (!it->is_object()) {
            ctx_.Error("expected an object of component types");
            continue;
        }
        for (auto ct = it->begin(); ct != it->end(); ++ct) {
            Push typeSeg(ctx_, ct.key());
            if (ct.key() == "Transform") {
                ReadPose(*t->gameObject(), *ct);
                continue;
            }
            const TypeInfo* info = TypeRegistry::Find(ct.key());
            Component* c = info ? t->gameObject()->GetComponent(*info) : nullptr;
            if (!c) {
                ctx_.Error("the object has no such component");
                continue;
            }
            ReadFields(*c, *ct);
        }
    }
}

// Extends objects addressed by path with components and new children. Entries are applied one
// after another to the same tree. A faulty value is reported and leaves that property as it was,
// while the other keys of the entry still take effect.
void PrefabBuilder::ApplyNodes(GameObject& root, const Json& nodes) {
    Push p(ctx_, "nodes");
    if (!nodes.is_object()) {
        ctx_.Error("expected an object of node paths");
        return;
    }
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        Push at(ctx_, it.key());
        Transform* t = it.key().empty() ? root.transform() : root.transform()->Find(it.key());
        if (!t) {
            ctx_.Error("no such node");
            continue;
        }
        if (!it->is_object()) {
            ctx_.Error("expected an object with \"components\" or \"children\"");
            continue;
        }
        GameObject& node = *t->gameObject();
        for (auto k = it->begin(); k != it->end(); ++k) {
            // An unknown key is only reported; the known keys of the same entry are applied below.
            if (std::find(kNodeEntryKeys.begin(), kNodeEntryKeys.end(), k.key()) ==
                kNodeEntryKeys.end()) {
                Push bad(ctx_, k.key());
                ctx_.Error("unknown field");
            }
        }
        if (auto a = it->find("active"); a != it->end()) {
            Push key(ctx_, "active");
            if (a->is_boolean())
                node.activeSelf_ = a->get<bool>();
            else
                ctx_.Error("expected true or false");
        }
        if (auto l = it->find("layer"); l != it->end()) {
            Push key(ctx_, "layer");
            // The integer test comes first, so 2.5 or "3" is turned down before the range
            // comparison.
            if (l->is_number_integer() && *l >= 0 && *l <= 31)
                node.SetLayer(l->get<int>());
            else
                ctx_.Error("expected a layer 0..31");
        }
        // Passing true makes a type the node already has get its fields filled in instead of a
        // second component.
        if (auto c = it->find("components"); c != it->end()) ReadComponents(node, *c, true);
        if (auto c = it->find("children"); c != it->end()) {
            Push kids(ctx_, "children");
            if (!c->is_array()) {
                ctx_.Error("expected a list of objects");
                continue;
            }
            for (size_t i = 0; i < c->size(); ++i) {
                Push item(ctx_, std::to_string(i));
                // When BuildNode returns none it has already reported why, so the child is left
                // out and its siblings carry on.
                if (auto child = BuildNode((*c)[i])) AppendChild(node, std::move(child));
            }
        }
    }
}

// Starts a node from the hook registered under `key`. The lookup uses operator[], which would
// insert an empty function for an unknown key, so `key` must come from RootSources() itself.
std::unique_ptr<GameObject> PrefabBuilder::BuildFromSource(const std::string& key,
                                                           const Json& value) {
    Push p(ctx_, key);
    if (!value.is_string()) {
        ctx_.Error("expected a path");
        return nullptr;
    }
    std::string error;
    auto g = RootSources()[key](value.get<std::string>(), error);
    if (!g) {
        ctx_.Error(error.empty() ? Format("\"{}\" cannot be loaded", value.get<std::string>())
                                 : error);
        return nullptr;
    }
    // The hook's tree may be a copy of a template; the flag is cleared here and set again by
    // FromJson if the finished tree is to be one.
    MarkAsset(*g, false);
    return g;
}

// Builds one node in a fixed order: base tree, plain values, pose, components, children, then the
// edits addressed by path. None comes back only when there is no base to work on, that is when `j`
// is not an object or its prefab or root source fails. Any other error is counted and the object
// is kept.
std::unique_ptr<GameObject> PrefabBuilder::BuildNode(const Json& j) {
    if (!j.is_object()) {
        ctx_.Error("expected an object");
        return nullptr;
    }
    std::unique_ptr<GameObject> g;
    if (auto pit = j.find("prefab"); pit != j.end()) {
        Push p(ctx_, "prefab");
        if (!pit->is_string()) {
            ctx_.Error("expected a prefab path");
            return nullptr;
        }
        const std::string nested = pit->get<std::string>();
        auto& stack = LoadingStack();
        // The stack holds the files being read at this moment, the outermost prefab included. With
        // 32 of them open, the next nested one is refused.
        if (stack.size() >= kMaxNestedPrefabs) {
            ctx_.Error(Format("prefabs nested more than {} files deep", kMaxNestedPrefabs));
            return nullptr;
        }
        // With A and B on the stack, a node in B that names A is refused. Two siblings may name
        // the same prefab, because FromJson takes the path off again once its tree is built.
        if (std::find(stack.begin(), stack.end(), nested) != stack.end()) {
            ctx_.Error(Format("prefab \"{}\" contains itself", Printable(nested)));
            return nullptr;
        }
        auto prefab = Prefab::Load(nested);
        if (!prefab) {
            ctx_.Error(Format("prefab \"{}\" cannot be loaded", Printable(nested)));
            return nullptr;
        }
        // Name, pose and overrides are applied to this copy, so the loaded template stays as it is
        // for its other users.
        g = Clone(*prefab->root());
        MarkAsset(*g, false);
    } else {
        // Reached only without a "prefab" key. The map is sorted, so if a node carries two source
        // keys, the first in that order supplies the tree.
        for (const auto& [key, source] : RootSources()) {
            auto it = j.find(key);
            if (it == j.end()) continue;
            g = BuildFromSource(key, *it);
            if (!g) return nullptr;
            break;
        }
        if (!g) g = std::make_unique<GameObject>("GameObject");
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test: "$note" passes silently, "note$" is reported.
        if (std::find(kNodeKeys.begin(), kNodeKeys.end(), it.key()) == kNodeKeys.end() &&
            !RootSources().count(it.key()) && it.key().rfind("$", 0) != 0) {
            Push p(ctx_, it.key());
            ctx_.Error("unknown field");
        }
    }
    // Leaves `out` alone when the key is absent or of the wrong kind. Callers load it with the
    // object's present value first, so a nested prefab's layer 5 survives unless this node gives a
    // valid "layer".
    auto readValue = [&](const char* key, auto& out, auto check, const char* kind) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (!check(*it)) {
            Push p(ctx_, key);
            ctx_.Error(std::string("expected ") + kind);
            return;
        }
        out = it->template get<std::decay_t<decltype(out)>>();
    };
    std::string name = g->name();
    readValue(
        "name", name, [](const Json& v) { return v.is_string(); }, "a text");
    g->SetName(name);
    int layer = g->layer();
    readValue(
        "layer", layer, [](const Json& v) { return v.is_number_integer() && v >= 0 && v <= 31; },
        "a layer 0..31");
    g->SetLayer(layer);
    bool active = g->activeSelf();
    readValue(
        "active", active, [](const Json& v) { return v.is_boolean(); }, "true or false");
    g->activeSelf_ = active;
    readValue(
        "notSaved", g->notSaved, [](const Json& v) { return v.is_boolean(); }, "true or false");
    ReadPose(*g, j);
    // Entries are added here even if the base tree already has that type; changing an existing
    // component is the job of "overrides" and "nodes".
    if (auto it = j.find("components"); it != j.end()) ReadComponents(*g, *it);
    if (auto it = j.find("children"); it != j.end()) {
        Push p(ctx_, "children");
        if (!it->is_array()) {
            ctx_.Error("expected a list of objects");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                Push item(ctx_, std::to_string(i));
                if (auto child = BuildNode((*it)[i])) AppendChild(*g, std::move(child));
            }
        }
    }
    // Both find their targets by path, so they wait until this node's own components and children
    // are attached. Overrides go first and therefore cannot address what "nodes" adds.
    if (auto it = j.find("overrides"); it != j.end()) ApplyOverrides(*g, *it);
    if (auto it = j.find("nodes"); it != j.end()) ApplyNodes(*g, *it);
    return g;
}

// Runs once the tree is complete, since a reference may name an object built after the field that
// holds it. Nested prefabs resolved theirs in their own FromJson, so the paths left here belong to
// this tree. The context's path has unwound by now; `where` kept the place of the reference, and
// errors are counted by hand.
void PrefabBuilder::ResolveFixups(const std::function<GameObject*(const std::string&)>& find) {
    for (auto& f : ctx_.fixups) {
        GameObject* target = find(f.objectPath);
        if (!target) {
            ++ctx_.errors;
            Log::Error("{}: {}: no object at \"{}\"", ctx_.file, f.where, Printable(f.objectPath));
        } else if (!f.assign(target)) {
            ++ctx_.errors;
            Log::Error("{}: {}: the object at \"{}\" has no component of the referenced type",
                       ctx_.file, f.where, f.objectPath);
        }
    }
    // Emptied so that another call would neither assign nor report these references again.
    ctx_.fixups.clear();
}

// Works in two passes. `make` builds the objects with blank components and records each original
// with its counterpart in ctx.map; then the fields are copied with that complete map at hand.
// Destroyed children and components are left out, so the map has no entry for them.
std::unique_ptr<GameObject> PrefabBuilder::Clone(const GameObject& original) {
    CopyContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    std::function<std::unique_ptr<GameObject>(const GameObject&)> make =
        [&](const GameObject& src) {
            auto dst = std::make_unique<GameObject>(src.name());
            dst->layer_ = src.layer_;
            dst->activeSelf_ = src.activeSelf_;
            dst->notSaved = src.notSaved;
            dst->isAsset_ = src.isAsset_;
            const Transform& st = *src.transform();
            Transform& dt = *dst->transform();
            dt.SetLocalPose(st.localPosition(), st.localRotation());
            dt.SetLocalScale(st.localScale());
            if (st.rect()) dt.EnsureRect() = *st.rect();
            ctx.map[&src] = dst.get();
            // The component loop below skips the transform, so it is entered in the map here;
            // otherwise references to transforms inside the tree would have no counterpart.
            ctx.map[&st] = &dt;
            for (const auto& c : src.components_) {
                // The new object already has a transform and its pose was copied above, so adding
                // another is avoided.
                if (c->IsDestroyed() || c.get() == src.transform_) continue;
                const TypeInfo& type = c->GetType();
                if (!type.factory) {
                    Log::Error("component {} on \"{}\" cannot be copied", type.name, src.name());
                    continue;
                }
                Component* copy = dst->AddComponent(type);
                ctx.map[c.get()] = copy;
                pairs.emplace_back(c.get(), copy);
            }
            // Destroyed objects stay in memory until the frame ends, so the list may still hold
            // some.
            for (const auto& child : src.children_)
                if (!child->IsDestroyed()) AppendChild(*dst, make(*child));
            return dst;
        };
    auto root = make(original);
    // Fields last, so references can point anywhere in the copy.
    for (auto& [src, dst] : pairs)
        detail::CopyVisited(
            dst, src, dst->GetType().size, [dst = dst](FieldVisitor& v) { dst->Visit(v); }, ctx);
    return root;
}

// Leaves out what a reader assumes anyway: layer 0, an active state of true, empty lists. Nested
// prefabs are written expanded, as ordinary objects, because no "prefab" key is produced.
Json PrefabBuilder::Dump(const GameObject& g, WriteContext& ctx) {
    Json j = Json::object();
    j["name"] = g.name();
    if (g.layer()) j["layer"] = g.layer();
    if (!g.activeSelf()) j["active"] = false;
    Json pose;
    detail::WriteVisited(pose, ctx, [&g](FieldVisitor& v) { g.transform()->Visit(v); });
    // The transform writes into an object of its own; its entries move up to the node, which is
    // where ReadPose looks for them.
    for (auto it = pose.begin(); it != pose.end(); ++it)
        j[it.key()] = it.value();
    Json comps = Json::array();
    for (const auto& c : g.components_) {
        if (c->IsDestroyed() || c.get() == g.transform_) continue;
        Json cj = Json::object();
        cj["type"] = c->GetType().name;
        detail::WriteVisited(cj, ctx, [&c](FieldVisitor& v) { c->Visit(v); });
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    Json kids = Json::array();
    for (const auto& c : g.children_)
        if (!c->IsDestroyed()) kids.push_back(Dump(*c, ctx));
    if (!kids.empty()) j["children"] = std::move(kids);
    return j;
}

// `path` is on the loading stack just while BuildNode runs, since nested prefabs are loaded there.
// The builder shares `ctx`, so errors() also counts references that failed to resolve.
std::shared_ptr<Prefab> Prefab::FromJson(const Json& json, const std::string& file,
                                         const std::string& path) {
    ReadContext ctx;
    ctx.file = file;
    LoadingStack().push_back(path);
    PrefabBuilder builder(ctx);
    auto root = builder.BuildNode(json);
    LoadingStack().pop_back();
    if (!root) return nullptr;
    GameObject* r = root.get();
    builder.ResolveFixups([r](const std::string& p) -> GameObject* {
        if (p.empty()) return r;
        Transform* t = r->transform()->Find(p);
        return t ? t->gameObject() : nullptr;
    });
    // Nested trees were unmarked as they were joined in, so the finished tree is marked as a whole
    // in one go.
    PrefabBuilder::MarkAsset(*root, true);
    auto prefab = std::make_shared<Prefab>();
    prefab->root_ = std::move(root);
    prefab->path_ = path;
    prefab->errors_ = ctx.errors;
    return prefab;
}

std::shared_ptr<Prefab> Prefab::Load(const std::string& path) {
    return Resources::Load<Prefab>(path);
}

// A second registration under the same key replaces the first. It has to happen before a file
// using the key is read; until then the key counts as an unknown field and the node starts as a
// plain object.
void RegisterPrefabRootSource(const std::string& key, PrefabRootSource source) {
    RootSources()[key] = std::move(source);
}

void AppendDetachedChild(GameObject& parent, std::unique_ptr<GameObject> child) {
    PrefabBuilder::AppendChild(parent, std::move(child));
}

void MarkDetachedAsset(GameObject& root, bool asset) {
    PrefabBuilder::MarkAsset(root, asset);
}

std::unique_ptr<GameObject> CloneDetached(const GameObject& original) {
    return PrefabBuilder::Clone(original);
}

namespace {
// Common path of the Instantiate overloads: clone, clear the template flag, then hand ownership to
// the World. `beforeActivate` is passed on to Adopt so that a caller can finish setting up the
// copy there.
GameObject* AdoptCopy(const GameObject* original, Transform* parent,
                      const std::function<void(GameObject*)>& beforeActivate) {
    if (!original || original->IsDestroyed()) {
        Log::Error("Instantiate: the original is none");
        return nullptr;
    }
    auto copy = PrefabBuilder::Clone(*original);
    PrefabBuilder::MarkAsset(*copy, false);
    return World::Current().Adopt(std::move(copy), parent, nullptr, beforeActivate);
}
}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    return AdoptCopy(original, parent, {});
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    return AdoptCopy(prefab.root(), parent, {});
}

GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    // Replaces the position and rotation copied from the original and keeps its scale. The lambda
    // refers to this function's arguments, so it must not be stored beyond the call.
    return AdoptCopy(original, parent, [&](GameObject* g) {
        g->transform()->SetPositionAndRotation(position, rotation);
    });
}

// The roots share one context and are resolved together at the end, so a reference in one root can
// name an object in another, even a later one. A missing list counts as an error and gives an
// empty result.
std::vector<std::unique_ptr<GameObject>> BuildSceneObjects(const Json& json,
                                                           const std::string& file, int* errors) {
    ReadContext ctx;
    ctx.file = file;
    std::vector<std::unique_ptr<GameObject>> roots;
    PrefabBuilder builder(ctx);
    const Json* objects = nullptr;
    if (json.is_object() && json.contains("objects")) objects = &json["objects"];
    if (!objects || !objects->is_array()) {
        ctx.Error("a scene needs a list \"objects\"");
    } else {
        ctx.path.push_back("objects");
        for (size_t i = 0; i < objects->size(); ++i) {
            ctx.path.push_back(std::to_string(i));
            if (auto g = builder.BuildNode((*objects)[i])) roots.push_back(std::move(g));
            ctx.path.pop_back();
        }
        ctx.path.pop_back();
    }
    builder.ResolveFixups([&roots](const std::string& p) -> GameObject* {
        // "Cart/wheel/hub" splits into the root name "Cart" and the path "wheel/hub" below it;
        // without a slash the whole text is the root name.
        const size_t slash = p.find('/');
        const std::string head = p.substr(0, slash);
        for (auto& r : roots) {
            if (r->name() != head) continue;
            if (slash == std::string::npos) return r.get();
            // Root names may repeat, so if the path is not found under this root the search moves
            // on to the next one of that name.
            if (Transform* t = r->transform()->Find(p.substr(slash + 1))) return t->gameObject();
        }
        return nullptr;
    });
    if (errors) *errors = ctx.errors;
    return roots;
}

Json DumpObject(const GameObject& object) {
    WriteContext ctx;
    // Set once here and not in Dump, so it stays the top object while Dump recurses into children.
    ctx.root = &object;
    return PrefabBuilder::Dump(object, ctx);
}

}  // namespace engine
