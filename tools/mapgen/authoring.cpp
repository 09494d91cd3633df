/*
 * Runs a map's gathering components and copies the values they compute back into the map's JSON.
 * RunAuthoringStep builds a prefab from the JSON, and Walk pairs the built objects with the nodes
 * they came from. Component fields and poses are recorded before the tools run and compared
 * afterwards. A changed field goes into the matching JSON entry, or becomes an error when there is
 * no such entry. The Authored records point into the caller's JSON, so its child lists must not be
 * resized until the step ends.
 */
#include "tools/mapgen/authoring.h"

#include <map>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/reflect.h"
#include "engine/core/transform.h"
#include "src/level/load_data_tool.h"

namespace mapgen {
namespace {

using OJ = nlohmann::ordered_json;

struct Authored {
    OJ* node = nullptr;  // the object's JSON in the map file
    std::string path;    // for messages
};

// Children are paired by name, and an object already in `out` is passed over, so two siblings with
// the same name pair up in order. A built object without a JSON node, such as the inside of a
// nested prefab, stays out of the map; RunAuthoringStep reads that absence as not authored here.
void Walk(engine::GameObject* g, OJ& node, const std::string& path,
          std::map<const engine::GameObject*, Authored>& out) {
    out[g] = {&node, path};
    auto children = node.find("children");
    if (children == node.end()) return;
    engine::Transform* t = g->transform();
    for (OJ& child : *children) {
        const std::string name = child.value("name", std::string());
        for (int i = 0; i < t->childCount(); ++i) {
            engine::GameObject* c = t->GetChild(i)->gameObject();
            if (c->name() != name || out.count(c)) continue;
            Walk(c, child, path + "/" + name, out);
            break;
        }
    }
}

void Collect(engine::GameObject* g, std::vector<engine::GameObject*>& out) {
    out.push_back(g);
    for (int i = 0; i < g->transform()->childCount(); ++i)
        Collect(g->transform()->GetChild(i)->gameObject(), out);
}

// Serialises the component through its own Visit, so a change shows up only in fields that Visit
// reports.
engine::Json Fields(engine::Component& c, const engine::GameObject* root) {
    engine::Json j = engine::Json::object();
    engine::WriteContext ctx;
    ctx.root = root;
    engine::detail::WriteVisited(j, ctx, [&](engine::FieldVisitor& v) { c.Visit(v); });
    return j;
}

// The entry of `type` in the object's own component list, or none.
OJ* AuthoredComponent(OJ& node, const std::string& type) {
    auto list = node.find("components");
    if (list == node.end()) return nullptr;
    for (OJ& c : *list)
        if (c.value("type", std::string()) == type) return &c;
    return nullptr;
}

}  // namespace

void RunAuthoringStep(OJ& map, const std::string& name, std::vector<std::string>& errors) {
    const engine::Json json = engine::Json::parse(map.dump());
    auto prefab = engine::Prefab::FromJson(json, name, "Entities/Prefabs/map/" + name);
    if (!prefab || !prefab->root()) {
        errors.push_back(name + ": the map does not build");
        return;
    }
    engine::GameObject* root = prefab->root();
    std::map<const engine::GameObject*, Authored> authored;
    Walk(root, map, name, authored);

    std::vector<engine::GameObject*> objects;
    Collect(root, objects);
    std::map<engine::Component*, engine::Json> before;
    std::map<engine::GameObject*, std::pair<engine::Vector3, engine::Quaternion>> poses;
    size_t components = 0;
    std::vector<game::LoadDataTool*> tools;
    for (engine::GameObject* g : objects) {
        poses[g] = {g->transform()->localPosition(), g->transform()->localRotation()};
        for (const auto& c : g->components()) {
            ++components;
            // Components inside nested prefabs are recorded too, so that a tool reaching into one
            // is noticed.
            before[c.get()] = Fields(*c, root);
            // Only the map's own gatherers: a nested prefab gathers in its own file.
            if (auto* tool = dynamic_cast<game::LoadDataTool*>(c.get());
                tool && authored.count(g) &&
                AuthoredComponent(*authored[g].node, c->GetType().name))
                tools.push_back(tool);
        }
    }

    // The tools run after the whole tree is recorded; otherwise one tool's change could land in a
    // later snapshot and pass as the original value.
    for (game::LoadDataTool* tool : tools)
        tool->UpdateModule();

    std::vector<engine::GameObject*> after;
    Collect(root, after);
    size_t afterComponents = 0;
    for (engine::GameObject* g : after)
        afterComponents += g->components().size();
    // Returns before the old object pointers are used again and before anything is written into
    // `map`.
    if (after.size() != objects.size() || afterComponents != components) {
        errors.push_back(name +
                         ": the authoring step added objects or components; lay them out in the "
                         "map source");
        return;
    }
    for (engine::GameObject* g : objects) {
        const auto it = authored.find(g);
        const std::string at = it != authored.end() ? it->second.path : name + "/.../" + g->name();
        // The comparison is exact and covers local position and rotation, not scale. A moved
        // object is reported, but its changed fields are still handled below.
        if (poses[g] !=
            std::make_pair(g->transform()->localPosition(), g->transform()->localRotation()))
            errors.push_back(at + ": moved by the authoring step; place it in the source");
        for (const auto& c : g->components()) {
            const engine::Json& was = before[c.get()];
            const std::string where = at + " " + c->GetType().name;
            const engine::Json now = Fields(*c, root);
            if (now == was) continue;
            OJ* entry = it != authored.end()
                            ? AuthoredComponent(*it->second.node, c->GetType().name)
                            : nullptr;
            if (!entry) {
                errors.push_back(where + ": changed by the authoring step inside a nested prefab");
                continue;
            }
            // Copies just the fields that differ, so values the source leaves at their defaults
            // are not spelled out in it.
            for (auto f = now.begin(); f != now.end(); ++f)
                if (!was.contains(f.key()) || was[f.key()] != f.value())
                    (*entry)[f.key()] = OJ::parse(f.value().dump());
        }
    }
}

}  // namespace mapgen
