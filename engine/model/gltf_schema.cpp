/*
 * Checks the JSON of a glTF document against tables of expected property kinds before tinygltf is
 * given it. For a binary file GlbJson first cuts the JSON out of the container; CheckSchema then
 * parses the text, tests the version, and walks it with Check, starting at kRoot. The URI and
 * extension tests come after that walk, because they read values whose kinds it has proved. Only
 * kinds are checked here: an index is shown to be a whole number, not to point at something that
 * exists. The first problem found ends the work and is put in `error`.
 */
#include "engine/model/gltf_schema.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/format.h"

namespace engine::gltf {

namespace {

using Json = nlohmann::json;

enum class Kind { Uint, Number, Text, Bool, Object, Numbers, Uints, Texts, Any };

// An object type: the kind of each property, and nested object types by property.
struct Shape {
    // Check looks a property up in `fields`, then `objects`, then `lists`, so a name belongs in
    // just one of them. A name found in none is passed over, and a listed property that is absent
    // is no error.
    std::map<std::string, Kind> fields;
    std::map<std::string, const Shape*> objects;  // an object of this shape
    std::map<std::string, const Shape*> lists;    // a list of objects of this shape
    const Shape* values = nullptr;                // every property value of this shape
};

const Shape kNone;
// Shared by all the texture slots of a material, so "scale" and "strength" are accepted on each of
// them, if they are numbers.
const Shape kTextureInfo{{{"index", Kind::Uint},
                          {"texCoord", Kind::Uint},
                          {"scale", Kind::Number},
                          {"strength", Kind::Number}}};
const Shape kPbr{
    {{"baseColorFactor", Kind::Numbers},
     {"metallicFactor", Kind::Number},
     {"roughnessFactor", Kind::Number}},
    {{"baseColorTexture", &kTextureInfo}, {"metallicRoughnessTexture", &kTextureInfo}}};
const Shape kMaterial{{{"name", Kind::Text},
                       {"emissiveFactor", Kind::Numbers},
                       {"alphaMode", Kind::Text},
                       {"alphaCutoff", Kind::Number},
                       {"doubleSided", Kind::Bool}},
                      {{"pbrMetallicRoughness", &kPbr},
                       {"normalTexture", &kTextureInfo},
                       {"occlusionTexture", &kTextureInfo},
                       {"emissiveTexture", &kTextureInfo}}};
// Empty because attribute names are not fixed. Check recognises this shape by its address and then
// wants every value to be an index; a copy of it under another name would lose that test.
const Shape kAttributes{{}, {}, {}, nullptr};
const Shape kPrimitive{{{"indices", Kind::Uint}, {"material", Kind::Uint}, {"mode", Kind::Uint}},
                       {{"attributes", &kAttributes}},
                       {{"targets", &kAttributes}}};
const Shape kMesh{
    {{"name", Kind::Text}, {"weights", Kind::Numbers}}, {}, {{"primitives", &kPrimitive}}};
const Shape kNode{{{"name", Kind::Text},
                   {"camera", Kind::Uint},
                   {"skin", Kind::Uint},
                   {"mesh", Kind::Uint},
                   {"children", Kind::Uints},
                   {"matrix", Kind::Numbers},
                   {"rotation", Kind::Numbers},
                   {"scale", Kind::Numbers},
                   {"translation", Kind::Numbers},
                   {"weights", Kind::Numbers}}};
const Shape kScene{{{"name", Kind::Text}, {"nodes", Kind::Uints}}};
const Shape kBuffer{{{"name", Kind::Text}, {"uri", Kind::Text}, {"byteLength", Kind::Uint}}};
const Shape kView{{{"name", Kind::Text},
                   {"buffer", Kind::Uint},
                   {"byteOffset", Kind::Uint},
                   {"byteLength", Kind::Uint},
                   {"byteStride", Kind::Uint},
                   {"target", Kind::Uint}}};
// Serves both the "indices" and the "values" of a sparse accessor. A part without "componentType"
// passes, as presence is not tested.
const Shape kSparsePart{
    {{"bufferView", Kind::Uint}, {"byteOffset", Kind::Uint}, {"componentType", Kind::Uint}}};
const Shape kSparse{{{"count", Kind::Uint}}, {{"indices", &kSparsePart}, {"values", &kSparsePart}}};
const Shape kAccessor{{{"name", Kind::Text},
                       {"bufferView", Kind::Uint},
                       {"byteOffset", Kind::Uint},
                       {"componentType", Kind::Uint},
                       {"normalized", Kind::Bool},
                       {"count", Kind::Uint},
                       {"type", Kind::Text},
                       {"max", Kind::Numbers},
                       {"min", Kind::Numbers}},
                      {{"sparse", &kSparse}}};
const Shape kImage{{{"name", Kind::Text},
                    {"uri", Kind::Text},
                    {"mimeType", Kind::Text},
                    {"bufferView", Kind::Uint}}};
const Shape kSampler{{{"name", Kind::Text},
                      {"magFilter", Kind::Uint},
                      {"minFilter", Kind::Uint},
                      {"wrapS", Kind::Uint},
                      {"wrapT", Kind::Uint}}};
const Shape kTexture{{{"name", Kind::Text}, {"sampler", Kind::Uint}, {"source", Kind::Uint}}};
const Shape kSkin{{{"name", Kind::Text},
                   {"inverseBindMatrices", Kind::Uint},
                   {"skeleton", Kind::Uint},
                   {"joints", Kind::Uints}}};
const Shape kTarget{{{"node", Kind::Uint}, {"path", Kind::Text}}};
const Shape kChannel{{{"sampler", Kind::Uint}}, {{"target", &kTarget}}};
const Shape kAnimSampler{
    {{"input", Kind::Uint}, {"output", Kind::Uint}, {"interpolation", Kind::Text}}};
const Shape kAnimation{
    {{"name", Kind::Text}}, {}, {{"channels", &kChannel}, {"samplers", &kAnimSampler}}};
const Shape kCamera{{{"name", Kind::Text}, {"type", Kind::Text}}};
const Shape kAsset{{{"version", Kind::Text},
                    {"minVersion", Kind::Text},
                    {"generator", Kind::Text},
                    {"copyright", Kind::Text}}};
// The top of the tables. Shapes point only to shapes declared above them, so there are no cycles
// and Check goes at most four objects deep, as in root, mesh, primitive, attributes.
const Shape kRoot{
    {{"scene", Kind::Uint}, {"extensionsUsed", Kind::Texts}, {"extensionsRequired", Kind::Texts}},
    {{"asset", &kAsset}},
    {{"accessors", &kAccessor},
     {"animations", &kAnimation},
     {"buffers", &kBuffer},
     {"bufferViews", &kView},
     {"cameras", &kCamera},
     {"images", &kImage},
     {"materials", &kMaterial},
     {"meshes", &kMesh},
     {"nodes", &kNode},
     {"samplers", &kSampler},
     {"scenes", &kScene},
     {"skins", &kSkin},
     {"textures", &kTexture}}};

// Accepts a whole number written as a float: 3.0 survives the trip through uint64_t unchanged,
// while 3.5 comes back as 3 and is refused. Negative values fail in either form.
bool IsUint(const Json& j) {
    return j.is_number_unsigned() || (j.is_number_integer() && j.get<int64_t>() >= 0) ||
           (j.is_number_float() && j.get<double>() >= 0 &&
            j.get<double>() == static_cast<double>(static_cast<uint64_t>(j.get<double>())));
}

bool Matches(const Json& j, Kind k) {
    // Wants an array whose elements all pass `f`; an empty array passes, so a required length has
    // to be tested elsewhere.
    auto all = [&](const std::function<bool(const Json&)>& f) {
        if (!j.is_array()) return false;
        for (const auto& e : j)
            if (!f(e)) return false;
        return true;
    };
    switch (k) {
        case Kind::Uint:
            return IsUint(j);
        case Kind::Number:
            return j.is_number();
        case Kind::Text:
            return j.is_string();
        case Kind::Bool:
            return j.is_boolean();
        case Kind::Object:
            return j.is_object();
        case Kind::Numbers:
            return all([](const Json& e) { return e.is_number(); });
        case Kind::Uints:
            return all(IsUint);
        case Kind::Texts:
            return all([](const Json& e) { return e.is_string(); });
        case Kind::Any:
            return true;
    }
    return false;
}

// Worded to follow "expected" in the message built by Check; a new Kind needs a case both here and
// in Matches.
const char* KindName(Kind k) {
    switch (k) {
        case Kind::Uint:
            return "a whole number of at least 0";
        case Kind::Number:
            return "a number";
        case Kind::Text:
            return "a text";
        case Kind::Bool:
            return "true or false";
        case Kind::Object:
            return "an object";
        case Kind::Numbers:
            return "a list of numbers";
        case Kind::Uints:
            return "a list of whole numbers of at least 0";
        case Kind::Texts:
            return "a list of texts";
        case Kind::Any:
            return "anything";
    }
    return "";
}

// Walks the properties that are present and recurses into nested shapes. `path` is where `j` sits,
// empty for the root, so a message can name the spot, such as "meshes/0/primitives/1/mode:
// expected a whole number of at least 0". `attributes` is true only when `j` is checked as
// kAttributes.
bool Check(const Json& j, const Shape& shape, const std::string& path, std::string& error,
           bool attributes = false) {
    if (!j.is_object()) {
        error = Format("{}: expected an object", path.empty() ? "the document" : path);
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string at = path.empty() ? it.key() : path + "/" + it.key();
        const Json& v = it.value();
        // Free-form application data in glTF, so any kind of value is let through, even inside
        // attributes.
        if (it.key() == "extras") continue;
        // Each extension must be an object, but what it holds is not examined. This comes before
        // the attributes test, which would otherwise demand an index here.
        if (it.key() == "extensions") {
            if (!v.is_object()) {
                error = at + ": expected an object";
                return false;
            }
            for (auto e = v.begin(); e != v.end(); ++e)
                if (!e->is_object()) {
                    error = at + "/" + e.key() + ": expected an object";
                    return false;
                }
            continue;
        }
        if (attributes) {
            if (!IsUint(v)) {
                error = at + ": expected an accessor index";
                return false;
            }
            continue;
        }
        if (auto f = shape.fields.find(it.key()); f != shape.fields.end()) {
            if (!Matches(v, f->second)) {
                error = Format("{}: expected {}", at, KindName(f->second));
                return false;
            }
        } else if (auto o = shape.objects.find(it.key()); o != shape.objects.end()) {
            // Comparing addresses turns on the attributes mode; without it the empty maps of
            // kAttributes would let any value through.
            if (!Check(v, *o->second, at, error, o->second == &kAttributes)) return false;
        } else if (auto l = shape.lists.find(it.key()); l != shape.lists.end()) {
            if (!v.is_array()) {
                error = at + ": expected a list";
                return false;
            }
            // The element's position joins the path, so the third node is reported as "nodes/2".
            // Morph targets arrive here as a list of kAttributes and get the same index test as
            // "attributes".
            for (size_t i = 0; i < v.size(); ++i)
                if (!Check(v[i], *l->second, at + "/" + std::to_string(i), error,
                           l->second == &kAttributes))
                    return false;
        }
    }
    return true;
}

// Copies the bytes because `at` need not be aligned for a uint32_t. The caller makes sure that
// four bytes exist from `at` on.
uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// A URI the model may name: embedded data, or a relative path inside its folder.
bool SafeUri(const std::string& uri, std::string& error) {
    // An empty URI stands for none given, as with a buffer or image stored in the file itself.
    // Returning here also makes uri[0] below valid.
    if (uri.empty() || uri.rfind("data:", 0) == 0) return true;
    // Any colon is refused, which covers drive letters such as "C:" as well as URL schemes;
    // "data:" has already been let through.
    if (uri.find("://") != std::string::npos || uri.find(':') != std::string::npos) {
        error = Format("\"{}\": only files beside the model may be named, not URLs", uri);
        return false;
    }
    const std::filesystem::path p(uri);
    // The first character is tested too, because on Windows a path like "/a.bin" has no drive and
    // does not count as absolute.
    if (p.is_absolute() || uri[0] == '/' || uri[0] == '\\') {
        error = Format("\"{}\": absolute paths are not allowed", uri);
        return false;
    }
    // Looks at whole components, so "a..b.bin" passes while "textures/../a.bin" is refused even
    // though it would end up in the folder.
    for (const auto& part : p)
        if (part == "..") {
            error = Format("\"{}\": \"..\" is not allowed", uri);
            return false;
        }
    return true;
}

}  // namespace

// Names are matched exactly. Only "extensionsRequired" is held to this list; an extension that is
// merely in "extensionsUsed" does not stop the load.
bool SupportedRequirement(const std::string& name) {
    return name == "KHR_materials_unlit" || name == "KHR_texture_transform" ||
           name == "KHR_materials_emissive_strength";
}

bool CheckSchema(const std::string& text, std::string& error) {
    // With exceptions turned off, bad JSON gives a discarded value instead of a throw.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "is not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        error = "is not a glTF document (expected an object)";
        return false;
    }
    // Must precede the lookup below: operator[] on a const object needs the key to exist.
    if (!j.contains("asset") || !j["asset"].is_object()) {
        error = "has no \"asset\"";
        return false;
    }
    const Json& asset = j["asset"];
    const std::string version = asset.contains("version") && asset["version"].is_string()
                                    ? asset["version"].get<std::string>()
                                    : std::string();
    // A prefix test: "2.0" and "2.1" pass, "2" and "12.0" do not. A missing version, or one that
    // is not a text, was turned into an empty string and fails here as well.
    if (version.rfind("2.", 0) != 0) {
        error = Format("is glTF version \"{}\", not 2.x", version);
        return false;
    }
    // Has to run before the loops below, since value() and get() throw on a wrong kind. After it,
    // the lists are arrays of the right elements and a "uri" is a text; an absent list falls back
    // to an empty array.
    if (!Check(j, kRoot, "", error)) return false;
    for (const char* list : {"buffers", "images"})
        for (const auto& item : j.value(list, Json::array()))
            if (!SafeUri(item.value("uri", std::string()), error)) return false;
    for (const auto& e : j.value("extensionsRequired", Json::array()))
        if (!SupportedRequirement(e.get<std::string>())) {
            error = Format("requires extension {}, which is not supported", e.get<std::string>());
            return false;
        }
    return true;
}

// The container starts with a 12-byte header (signature, version, total length), followed by the
// first chunk's length at 12, its type at 16 and its data at 20. The caller has already matched
// the signature, so it is not tested here.
bool GlbJson(const std::vector<unsigned char>& bytes, std::string& json, std::string& error) {
    if (bytes.size() < 20) {
        error = "is truncated (no glTF header)";
        return false;
    }
    const uint32_t length = U32(bytes, 8), chunk = U32(bytes, 12), type = U32(bytes, 16);
    if (U32(bytes, 4) != 2) {
        error = Format("is glTF binary version {}, not 2", U32(bytes, 4));
        return false;
    }
    // Only a file shorter than its stated length is refused; extra bytes after that length are
    // tolerated.
    if (length > bytes.size()) {
        error = Format("is truncated ({} of {} bytes)", bytes.size(), length);
        return false;
    }
    // The order matters: once `length` is known to be at least 20, `length - 20` cannot wrap
    // around. A stated length of 100 therefore allows a JSON chunk of at most 80 bytes, and the
    // copy below stays within `bytes`.
    if (length < 20 || type != 0x4E4F534Au || chunk > length - 20) {
        error = "has a broken JSON chunk";
        return false;
    }
    json.assign(reinterpret_cast<const char*>(bytes.data()) + 20, chunk);
    return true;
}

}  // namespace engine::gltf
