/*
 * Turns a JSON recipe of nodes, parts, blends and clips into a Model, gathering error messages as
 * it goes instead of stopping at the first. BuildRecipe works in a fixed order: nodes first, since
 * parts are placed against their global transforms; then parts, then blends, which rework the
 * weights of the merged skin; then meshes are attached, clips are built against the rest nodes,
 * and Scale resizes the lot. Input is read through Reader, whose error list is the one in the
 * result. DeriveRecipe works on JSON alone, merging a variant over its base to give a recipe
 * BuildRecipe can take.
 */
#include "tools/modelkit/recipe.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <optional>

#include "tools/modelkit/shapes.h"

namespace modelkit {

using nlohmann::json;

// The X turn is applied first, then Y, then Z, all about fixed axes. For (90, 0, 90), +Y goes to
// +Z in the X turn and the Z turn then leaves it there.
glm::quat EulerDegrees(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.z, glm::vec3(0, 0, 1)) * glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
           glm::angleAxis(r.x, glm::vec3(1, 0, 0));
}

namespace {

// Turns +Y onto `dir`.
glm::quat FromUp(glm::vec3 dir) {
    // `dir` must have unit length, because the dot product is used directly as the cosine of the
    // angle.
    const glm::vec3 up(0, 1, 0);
    const float c = glm::dot(up, dir);
    // Close to straight up or down the cross product below shrinks to zero and gives no axis, so
    // both cases are answered here; straight down is a half turn about X.
    if (c > 0.99999f) return glm::quat(1, 0, 0, 0);
    if (c < -0.99999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(1, 0, 0));
    return glm::angleAxis(std::acos(std::clamp(c, -1.0f, 1.0f)),
                          glm::normalize(glm::cross(up, dir)));
}

// Typed access to recipe values. A bad value is recorded with its path and replaced by a usable
// one, so a single build can report many mistakes. `errors` is a reference, so the list it is
// bound to must outlive the Reader.
class Reader {
  public:
    std::vector<std::string>& errors;

    void Error(const std::string& where, const std::string& what) {
        errors.push_back(where + ": " + what);
    }

    // Numbers beyond a kilometre or so are typing mistakes; they would also overflow floats.
    static bool Sane(const json& v) { return v.is_number() && std::abs(v.get<double>()) < 1e5; }

    // A missing key is not an error and quietly gives the fallback; a present but unusable value
    // gives the fallback plus a message.
    float Number(const json& obj, const std::string& where, const char* key, float fallback) {
        if (!obj.contains(key)) return fallback;
        if (!Sane(obj[key])) {
            Error(where + "." + key, "not a number of sensible size: " + obj[key].dump());
            return fallback;
        }
        return obj[key].get<float>();
    }

    bool Flag(const json& obj, const std::string& where, const char* key) {
        if (!obj.contains(key)) return false;
        if (!obj[key].is_boolean()) {
            Error(where + "." + key, "not true or false: " + obj[key].dump());
            return false;
        }
        return obj[key].get<bool>();
    }

    // The range is checked before the fraction is cut off: 8.9 becomes 8, while 2.9 is refused.
    // Fallbacks pass through the same check, so they must lie from 3 to 256 too.
    int Count(const json& obj, const std::string& where, const char* key, int fallback) {
        const float n = Number(obj, where, key, static_cast<float>(fallback));
        if (n < 3 || n > 256) {
            Error(where + "." + key, "must be from 3 to 256");
            return fallback;
        }
        return static_cast<int>(n);
    }

    std::optional<glm::vec3> Vec3(const json& value, const std::string& where) {
        if (!value.is_array() || value.size() != 3 || !Sane(value[0]) || !Sane(value[1]) ||
            !Sane(value[2])) {
            Error(where, "not three numbers: " + value.dump());
            return std::nullopt;
        }
        return glm::vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
    }

    glm::vec3 Vec3(const json& obj, const std::string& where, const char* key, glm::vec3 fallback) {
        if (!obj.contains(key)) return fallback;
        return Vec3(obj[key], where + "." + key).value_or(fallback);
    }

    // Unlike the other readers this one reports a missing key. Bad points are skipped, so the
    // result can be shorter than the list in the recipe and callers check its size afterwards.
    std::vector<glm::vec2> Points(const json& obj, const std::string& where, const char* key) {
        std::vector<glm::vec2> out;
        if (!obj.contains(key) || !obj[key].is_array()) {
            Error(where + "." + key, "missing list of [a, b] points");
            return out;
        }
        for (const json& p : obj[key]) {
            if (!p.is_array() || p.size() != 2 || !Sane(p[0]) || !Sane(p[1])) {
                Error(where + "." + key, "not a point: " + p.dump());
                continue;
            }
            out.emplace_back(p[0].get<float>(), p[1].get<float>());
        }
        return out;
    }

    std::string Text(const json& obj, const std::string& where, const char* key,
                     const std::string& fallback) {
        if (!obj.contains(key)) return fallback;
        if (!obj[key].is_string()) {
            Error(where + "." + key, "not a string: " + obj[key].dump());
            return fallback;
        }
        return obj[key].get<std::string>();
    }
};

// Swaps a side suffix: "arm_L" becomes "arm_R" and back, and "head" stays as it is. The name must
// be longer than the suffix, so a bare "_L" is left alone.
std::string MirrorName(const std::string& name) {
    if (name.size() > 2 && name.compare(name.size() - 2, 2, "_L") == 0)
        return name.substr(0, name.size() - 2) + "_R";
    if (name.size() > 2 && name.compare(name.size() - 2, 2, "_R") == 0)
        return name.substr(0, name.size() - 2) + "_L";
    return name;
}

// Mirrors across the model's X = 0 plane, side names swapped.
json Mirrored(const json& item) {
    json m = item;
    m.erase("mirror");
    // Links are renamed along with the name, so the twin of a hand on "arm_L" hangs from "arm_R".
    // A link without a side suffix stays, so both twins can share one parent.
    for (const char* key : {"name", "parent", "node", "child"})
        if (m.contains(key) && m[key].is_string()) m[key] = MirrorName(m[key].get<std::string>());
    // Values of the wrong form are left untouched, so the normal reading of the twin reports them
    // later.
    for (const char* key : {"at", "from", "to"})
        if (m.contains(key) && m[key].is_array() && m[key].size() == 3 && m[key][0].is_number())
            m[key][0] = -m[key][0].get<float>();
    // Reflection in X keeps turns about X and reverses those about Y and Z: [10, 20, 30] becomes
    // [10, -20, -30].
    if (m.contains("rotate") && m["rotate"].is_array() && m["rotate"].size() == 3 &&
        m["rotate"][1].is_number() && m["rotate"][2].is_number()) {
        m["rotate"][1] = -m["rotate"][1].get<float>();
        m["rotate"][2] = -m["rotate"][2].get<float>();
    }
    return m;
}

// The list under `key`, with the twins of "mirror": true items after their originals.
std::vector<json> Expanded(const json& recipe, const char* key, Reader& r) {
    std::vector<json> out;
    if (!recipe.contains(key)) return out;
    if (!recipe[key].is_array()) {
        r.Error(key, "not a list");
        return out;
    }
    for (const json& item : recipe[key]) {
        if (!item.is_object()) {
            r.Error(key, "not an object: " + item.dump());
            continue;
        }
        // Callers number items by their place in this expanded list. If the first part is
        // mirrored, the second one in the recipe is reported as parts[2].
        out.push_back(item);
        if (r.Flag(item, key, "mirror")) out.push_back(Mirrored(item));
    }
    return out;
}

// Builds one part's mesh about its own origin and gives its model-space transform through `place`.
// With both "from" and "to" the part is centred between them with its Y axis along the line, and
// "at", "rotate" and "scale" are not read.
MeshData Shape(const json& p, const std::string& where, Reader& r, glm::mat4& place) {
    const std::string shape = r.Text(p, where, "shape", "box");
    place = glm::mat4(1.0f);
    const bool span = p.contains("from") && p.contains("to");
    float length = 0.0f;
    if (span) {
        const glm::vec3 a = r.Vec3(p, where, "from", glm::vec3(0.0f));
        const glm::vec3 b = r.Vec3(p, where, "to", glm::vec3(0, 1, 0));
        length = glm::distance(a, b);
        // Equal end points have no direction; straight up stands in, which avoids dividing by
        // zero.
        const glm::vec3 dir = length > 0.0f ? (b - a) / length : glm::vec3(0, 1, 0);
        place = glm::translate(glm::mat4(1.0f), (a + b) * 0.5f) * glm::mat4_cast(FromUp(dir));
    } else {
        // Read from the right: the shape is scaled, then turned, then moved.
        place = glm::translate(glm::mat4(1.0f), r.Vec3(p, where, "at", glm::vec3(0.0f))) *
                glm::mat4_cast(EulerDegrees(r.Vec3(p, where, "rotate", glm::vec3(0.0f)))) *
                glm::scale(glm::mat4(1.0f), r.Vec3(p, where, "scale", glm::vec3(1.0f)));
    }
    const float radius = r.Number(p, where, "radius", 0.1f);
    const float height = span ? length : r.Number(p, where, "height", 0.2f);
    if (shape == "box") return Box(r.Vec3(p, where, "size", glm::vec3(0.2f)));
    if (shape == "bevel_box")
        return BevelBox(r.Vec3(p, where, "size", glm::vec3(0.2f)),
                        r.Number(p, where, "bevel", 0.02f));
    if (shape == "cylinder") return Cylinder(radius, height, r.Count(p, where, "segments", 8));
    if (shape == "cone") return Cone(radius, height, r.Count(p, where, "segments", 8));
    if (shape == "sphere")
        return Sphere(radius, r.Count(p, where, "segments", 8), r.Count(p, where, "rings", 6));
    if (shape == "capsule") {
        // Clamped here rather than read with Count, whose minimum of 3 would refuse the default of
        // 2.
        const float rings = std::clamp(r.Number(p, where, "rings", 2), 1.0f, 64.0f);
        // A span runs between points one radius inside the requested height at each end: length
        // 0.4 with radius 0.1 asks for 0.6.
        return Capsule(radius, span ? length + 2.0f * radius : height,
                       r.Count(p, where, "segments", 8), static_cast<int>(rings));
    }
    if (shape == "torus")
        return Torus(r.Number(p, where, "major", 0.2f), r.Number(p, where, "minor", 0.05f),
                     r.Count(p, where, "segments", 12), r.Count(p, where, "sides", 6));
    if (shape == "extrude") {
        std::vector<glm::vec2> outline = r.Points(p, where, "outline");
        if (outline.size() < 3) r.Error(where + ".outline", "needs at least three points");
        return Extrude(outline, r.Number(p, where, "depth", 0.1f));
    }
    if (shape == "lathe") {
        std::vector<glm::vec2> profile = r.Points(p, where, "profile");
        if (profile.size() < 2) r.Error(where + ".profile", "needs at least two points");
        return Lathe(profile, r.Count(p, where, "segments", 8));
    }
    r.Error(where + ".shape", "unknown shape \"" + shape + "\"");
    // The empty mesh makes BuildRecipe pass over the part.
    return {};
}

int MaterialOf(const Model& model, const std::string& name) {
    for (size_t i = 0; i < model.materials.size(); ++i)
        if (model.materials[i].name == name) return static_cast<int>(i);
    return -1;
}

// Keeps one primitive per material: a part joins the first primitive with its material, moved by
// `m`, or starts a new one. All parts sharing a list must therefore be brought into the same space
// by `m`.
void AddToPrimitives(std::vector<MeshData>& prims, const MeshData& part, const glm::mat4& m) {
    for (MeshData& p : prims)
        if (p.material == part.material) {
            Append(p, part, m);
            return;
        }
    MeshData fresh;
    fresh.material = part.material;
    Append(fresh, part, m);
    prims.push_back(std::move(fresh));
}

// Needs the finished node and joint lists, and must run before Scale, because move keys are added
// to the unscaled rest translation.
void BuildClips(const json& recipe, Reader& r, Model& model) {
    if (!recipe.contains("clips")) return;
    if (!recipe["clips"].is_array()) return r.Error("clips", "not a list");
    for (size_t ci = 0; ci < recipe["clips"].size(); ++ci) {
        const json& c = recipe["clips"][ci];
        const std::string where = "clips[" + std::to_string(ci) + "]";
        if (!c.is_object()) {
            r.Error(where, "not an object");
            continue;
        }
        Clip clip;
        clip.name = r.Text(c, where, "name", "clip" + std::to_string(ci));
        clip.loop = r.Flag(c, where, "loop");
        std::vector<float> times;
        // Entries that are not sane numbers are left out, and the key lists below are matched
        // against the count that remains.
        if (c.contains("times") && c["times"].is_array())
            for (const json& t : c["times"])
                if (Reader::Sane(t)) times.push_back(t.get<float>());
        // Strict increase matters because Sample divides by the gap between neighbouring times.
        // The minimum of two also guarantees the front() and back() used below.
        bool increasing = times.size() >= 2;
        for (size_t k = 1; k < times.size(); ++k)
            increasing = increasing && times[k] > times[k - 1];
        if (!increasing) {
            r.Error(where + ".times", "needs two or more increasing numbers");
            continue;
        }
        // Marks nodes that get a rotation channel from the keys, so the loop over the joints can
        // fill in the rest.
        std::vector<bool> rotated(model.nodes.size(), false);
        // A clip without keys is accepted; in a skinned model it holds the bones at their rest
        // rotation.
        const json keys = c.contains("keys") ? c["keys"] : json::object();
        if (!keys.is_object()) r.Error(where + ".keys", "not an object of node names");
        if (!keys.is_object()) continue;
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            const std::string at = where + ".keys." + it.key();
            const int node = model.FindNode(it.key());
            if (node < 0) {
                r.Error(at, "no such node");
                continue;
            }
            const Node& rest = model.nodes[node];
            for (const char* path : {"move", "rotate", "scale"}) {
                if (!it.value().contains(path)) continue;
                const json& list = it.value()[path];
                if (!list.is_array() || list.size() != times.size()) {
                    r.Error(at + "." + path, "needs one [x, y, z] per time");
                    continue;
                }
                // Keys are written relative to the rest pose but stored as full local values: with
                // rest translation (0, 1, 0), a move of [0, 0.2, 0] is stored as (0, 1.2, 0).
                // Turns are multiplied onto the rest rotation and scales onto the rest scale.
                Channel ch;
                ch.node = node;
                ch.times = times;
                for (size_t k = 0; k < list.size(); ++k) {
                    // A bad entry is reported and read as zeros rather than skipped, because the
                    // channel needs exactly one value per time.
                    const glm::vec3 v = r.Vec3(list[k], at + "." + path).value_or(glm::vec3(0.0f));
                    // The first letter is enough to tell "move", "rotate" and "scale" apart.
                    if (path[0] == 'm') {
                        ch.path = Path::kTranslation;
                        ch.values.emplace_back(rest.translation + v, 0.0f);
                    } else if (path[0] == 'r') {
                        ch.path = Path::kRotation;
                        const glm::quat q = rest.rotation * EulerDegrees(v);
                        // Stored as x, y, z, w, the order Sample reads.
                        ch.values.emplace_back(q.x, q.y, q.z, q.w);
                        rotated[node] = true;
                    } else {
                        ch.path = Path::kScale;
                        ch.values.emplace_back(rest.scale * v, 0.0f);
                    }
                }
                clip.channels.push_back(std::move(ch));
            }
        }
        if (c.contains("events")) {
            const json& list = c["events"];
            if (!list.is_array()) r.Error(where + ".events", "not a list");
            for (size_t ei = 0; list.is_array() && ei < list.size(); ++ei) {
                const json& e = list[ei];
                const std::string at = where + ".events[" + std::to_string(ei) + "]";
                if (!e.is_object()) {
                    r.Error(at, "not an object");
                    continue;
                }
                ClipEvent ev;
                // Events are kept within the clip: with times from 0 to 1.2, an event at 2 is
                // moved to 1.2.
                ev.time = std::clamp(r.Number(e, at, "time", 0.0f), times.front(), times.back());
                ev.function = r.Text(e, at, "function", "");
                ev.parameter = r.Text(e, at, "parameter", "");
                if (ev.function.empty()) {
                    r.Error(at + ".function", "needs a name");
                    continue;
                }
                clip.events.push_back(std::move(ev));
            }
        }
        // Every clip poses the whole skeleton, so switching clips never leaves a bone behind.
        for (int j : model.joints) {
            if (rotated[j]) continue;
            const glm::quat q = model.nodes[j].rotation;
            // Two equal keys at the first and last time hold the rest rotation for the whole clip
            // without changing its length.
            clip.channels.push_back(
                {j,
                 Path::kRotation,
                 {times.front(), times.back()},
                 {glm::vec4(q.x, q.y, q.z, q.w), glm::vec4(q.x, q.y, q.z, q.w)}});
        }
        model.clips.push_back(std::move(clip));
    }
}

}  // namespace

// Errors do not stop the build, so a model comes back even from a faulty recipe; callers must look
// at `errors` before relying on it. The one early return is for a recipe that is not an object.
RecipeResult BuildRecipe(const json& recipe) {
    RecipeResult result;
    Reader r{result.errors};
    Model& model = result.model;
    if (!recipe.is_object()) {
        r.Error("recipe", "not a JSON object");
        return result;
    }
    // `empty` and `global` run in step with model.nodes, so each node added in this stage needs
    // one entry in both. Refused nodes are skipped before anything is added.
    std::vector<bool> empty;
    std::vector<glm::mat4> global;
    const std::vector<json> nodes = Expanded(recipe, "nodes", r);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const json& n = nodes[i];
        const std::string where =
            "nodes." + r.Text(n, "nodes[" + std::to_string(i) + "]", "name", "?");
        const std::string name = r.Text(n, where, "name", "");
        if (name.empty() || model.FindNode(name) >= 0) {
            r.Error(where, name.empty() ? "has no name" : "name used twice");
            continue;
        }
        int parent = -1;
        if (n.contains("parent")) {
            // FindNode sees just the nodes added so far, which forces parents to come first, the
            // order PoseAt depends on. A node whose parent is not found is kept at the top level.
            parent = model.FindNode(r.Text(n, where, "parent", ""));
            if (parent < 0) r.Error(where + ".parent", "not a node defined before it");
        }
        const glm::vec3 at = r.Vec3(n, where, "at", glm::vec3(0.0f));
        const glm::mat4 parentGlobal = parent >= 0 ? global[parent] : glm::mat4(1.0f);
        // "at" is given in model space and converted to the parent's frame: under an unturned
        // parent at (0, 1, 0), a node at (0, 1.5, 0) gets the local translation (0, 0.5, 0).
        const int id = model.AddNode(name, parent,
                                     glm::vec3(glm::inverse(parentGlobal) * glm::vec4(at, 1.0f)));
        // Unlike "at", "rotate" is relative to the parent. It must be set before the global
        // transform is taken, or children would be placed against an unturned node.
        model.nodes[id].rotation = EulerDegrees(r.Vec3(n, where, "rotate", glm::vec3(0.0f)));
        global.push_back(parentGlobal * LocalTransform(model.nodes[id]));
        empty.push_back(r.Flag(n, where, "empty"));
    }
    // Parts without a "node" go to node 0, so there must be at least one node.
    if (model.nodes.empty())
        model.AddNode("root", -1), global.emplace_back(1.0f), empty.push_back(false);

    const bool skinned = recipe.contains("skin");
    // Joints are numbered without the empties, so a joint index can differ from its node index:
    // with nodes A, an empty and B, B is node 2 but joint 1.
    if (skinned)
        for (size_t i = 0; i < model.nodes.size(); ++i)
            if (!empty[i]) model.joints.push_back(static_cast<int>(i));

    const json recolour = recipe.contains("recolour") ? recipe["recolour"] : json::object();
    if (!recolour.is_object()) r.Error("recolour", "not an object of palette names");
    std::vector<std::vector<MeshData>> perNode(model.nodes.size());
    std::vector<MeshData> skinPrims;
    const std::vector<json> parts = Expanded(recipe, "parts", r);
    for (size_t i = 0; i < parts.size(); ++i) {
        const json& p = parts[i];
        const std::string where = "parts[" + std::to_string(i) + "]";
        glm::mat4 place;
        MeshData mesh = Shape(p, where, r, place);
        if (mesh.vertices.empty()) continue;
        std::string colour = r.Text(p, where, "colour", "concrete");
        // The replacement is looked up once and not followed further: with olive mapped to navy
        // and navy to gold, an olive part turns navy.
        if (recolour.contains(colour) && recolour[colour].is_string())
            colour = recolour[colour].get<std::string>();
        const std::optional<Colour> c = FindColour(colour);
        if (!c) r.Error(where + ".colour", "not in the palette: \"" + colour + "\"");
        // An unknown colour has been reported by now; concrete stands in so the build can go on
        // and find further errors.
        Paint(mesh, c.value_or(palette::kConcrete), r.Number(p, where, "shade", 1.0f));
        const std::string material = r.Text(p, where, "material", "matte");
        mesh.material = MaterialOf(model, material);
        if (mesh.material < 0) {
            r.Error(where + ".material", "unknown material \"" + material + "\"");
            mesh.material = 0;
        }
        int node = 0;
        if (p.contains("node")) {
            node = model.FindNode(r.Text(p, where, "node", ""));
            if (node < 0) {
                r.Error(where + ".node", "no such node");
                node = 0;
            }
        }
        // `place` is in model space. Skin vertices stay there and are tied to one joint, while a
        // rigid part is brought into its node's frame: for an unturned node at (0, 1, 0), a part
        // at (0, 1.2, 0) ends up 0.2 above the node.
        if (skinned) {
            int joint = model.JointOf(node);
            if (joint < 0) {
                r.Error(where + ".node", "an empty cannot carry a skinned part");
                joint = 0;
            }
            Bind(mesh, joint);
            AddToPrimitives(skinPrims, mesh, place);
        } else {
            AddToPrimitives(perNode[node], mesh, glm::inverse(global[node]) * place);
        }
    }

    // Blends come after all parts, since they work on the merged primitives, and before the mesh
    // is attached, which moves skinPrims away.
    const std::vector<json> blends = Expanded(recipe, "blends", r);
    for (size_t i = 0; i < blends.size(); ++i) {
        const json& b = blends[i];
        const std::string where = "blends[" + std::to_string(i) + "]";
        const int parent = model.JointOf(model.FindNode(r.Text(b, where, "parent", "")));
        const int child = model.JointOf(model.FindNode(r.Text(b, where, "child", "")));
        if (!skinned || parent < 0 || child < 0) {
            r.Error(where, "parent and child must be bones of a skinned model");
            continue;
        }
        // Joint indices are turned back into node indices here; column 3 of a global transform is
        // the node's position. The bone direction handed on runs from the parent to the child's
        // pivot.
        const glm::vec3 from(global[model.joints[parent]][3]),
            pivot(global[model.joints[child]][3]);
        for (MeshData& prim : skinPrims)
            BlendJoint(prim, pivot, pivot - from, r.Number(b, where, "width", 0.05f),
                       r.Number(b, where, "reach", 0.2f), parent, child);
    }

    if (skinned) {
        const std::string where = "skin";
        std::string name =
            recipe["skin"].is_object() ? r.Text(recipe["skin"], where, "mesh", "body") : "body";
        // The mesh gets a node of its own, so its name must not clash with a bone's.
        if (model.FindNode(name) >= 0) {
            r.Error(where + ".mesh", "\"" + name + "\" already names a node");
            name += "_mesh";
        }
        if (!skinPrims.empty()) {
            // Added after the joints were collected, so the mesh node is not a bone itself. It has
            // no parent, which suits vertices already in model space.
            const int id = model.AddNode(name, -1);
            model.nodes[id].mesh = model.AddMesh(name, std::move(skinPrims));
            model.nodes[id].skinned = true;
        }
    } else {
        // Nodes that received no parts keep no mesh.
        for (size_t i = 0; i < perNode.size(); ++i)
            if (!perNode[i].empty())
                model.nodes[i].mesh = model.AddMesh(model.nodes[i].name, std::move(perNode[i]));
    }
    BuildClips(recipe, r, model);
    // Scaling comes last so that it covers nodes, meshes and clips together. Zero or less is
    // reported and the model keeps its size.
    const float scale = r.Number(recipe, "recipe", "scale", 1.0f);
    if (scale > 0.0f) {
        Scale(model, scale);
    } else {
        r.Error("scale", "must be above zero");
    }
    return result;
}

void Scale(Model& model, float factor) {
    for (Node& n : model.nodes)
        n.translation *= factor;
    for (Mesh& mesh : model.meshes)
        for (MeshData& p : mesh.primitives)
            for (Vertex& v : p.vertices)
                v.position *= factor;
    for (Clip& clip : model.clips)
        for (Channel& c : clip.channels)
            if (c.path == Path::kTranslation)
                for (glm::vec4& v : c.values)
                    v = glm::vec4(glm::vec3(v) * factor, 0.0f);
}

// Copies the base and lays the variant's keys over it, replacing whole values: a variant's
// "recolour" takes the place of the base's and is not merged with it. If either side is not an
// object, the base comes back unchanged.
nlohmann::json DeriveRecipe(const nlohmann::json& base, const nlohmann::json& variant) {
    json out = base;
    if (!out.is_object() || !variant.is_object()) return out;
    for (auto it = variant.begin(); it != variant.end(); ++it) {
        if (it.key() == "base") continue;
        // A variant's own clips join the base's; one with a base clip's name replaces it.
        if (it.key() == "add_clips" && it.value().is_array()) {
            if (!out.contains("clips") || !out["clips"].is_array()) out["clips"] = json::array();
            for (const json& clip : it.value()) {
                json& list = out["clips"];
                // The search covers clips added earlier in this loop too, so of two added clips
                // with one name the later wins. Clips without a name compare as equal.
                auto same = std::find_if(list.begin(), list.end(), [&](const json& c) {
                    return c.is_object() && clip.is_object() &&
                           c.value("name", "") == clip.value("name", "");
                });
                if (same != list.end())
                    *same = clip;
                else
                    list.push_back(clip);
            }
            continue;
        }
        // Added parts go to the end of the list and do not replace any of the base's. Keys are
        // visited in sorted order, so if a variant also has a plain "parts", that list is written
        // afterwards and wins.
        if (it.key() == "add_parts" && it.value().is_array()) {
            if (!out.contains("parts") || !out["parts"].is_array()) out["parts"] = json::array();
            for (const json& part : it.value())
                out["parts"].push_back(part);
            continue;
        }
        out[it.key()] = it.value();
    }
    return out;
}

}  // namespace modelkit
