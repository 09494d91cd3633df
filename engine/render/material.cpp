/*
 * Creates materials in code, from JSON or as clones, and writes them back as JSON. Loading a .mat
 * resource reaches LoadFile, which parses the text and passes it to FromJson; there, fields that
 * are absent or bad keep their defaults. A new material field has to be added to Clone, FromJson
 * and ToJson alike, or it is lost on one of these paths.
 */
#include "engine/render/material.h"

#include <atomic>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {
namespace {

// Starts at 1, so 0 is not handed out, and is atomic so that materials made on different threads
// get different serials.
std::atomic<uint64_t> nextSerial{1};

// The variable exists for its initialiser, which registers the loader during static
// initialisation.
[[maybe_unused]] const bool registered = [] {
    Resources::RegisterLoader<Material>({".mat"}, Material::LoadFile);
    return true;
}();

// Matches the exact spelling, case included, and leaves `out` untouched on failure so the default
// survives.
template <class E, size_t N>
bool ReadName(const Json& j, const std::pair<const char*, E> (&names)[N], E& out) {
    if (!j.is_string()) return false;
    for (const auto& [n, v] : names)
        if (j.get<std::string>() == n) {
            out = v;
            return true;
        }
    return false;
}

// The order must follow BlendMode, because ToJson indexes this table with the enum's value:
// Additive is 2 and finds "additive".
constexpr std::pair<const char*, BlendMode> kBlends[] = {{"opaque", BlendMode::Opaque},
                                                         {"transparent", BlendMode::Transparent},
                                                         {"additive", BlendMode::Additive}};
// Indexed by CullMode in the same way, so it must keep that enum's order.
constexpr std::pair<const char*, CullMode> kCulls[] = {
    {"back", CullMode::Back}, {"off", CullMode::Off}, {"front", CullMode::Front}};

}  // namespace

Material::Material(std::string n) : name(std::move(n)), serial_(nextSerial++) {}

std::shared_ptr<Material> Material::Create(std::string n, const Color& c, bool isLit, BlendMode b) {
    auto m = std::make_shared<Material>(std::move(n));
    m->color = c;
    m->lit = isLit;
    m->blend = b;
    return m;
}

// The constructor gives the copy its own serial. The texture is shared, not duplicated, and source
// stays empty because the copy was not loaded from a path.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(name);
    m->color = color;
    m->texture = texture;
    m->tiling = tiling;
    m->offset = offset;
    m->emission = emission;
    m->lit = lit;
    m->blend = blend;
    m->cull = cull;
    m->vertexColors = vertexColors;
    m->queue = queue;
    return m;
}

// Problems are reported through ctx and reading goes on, so the result is never null.
std::shared_ptr<Material> Material::FromJson(const Json& j, const std::string& n,
                                             ReadContext& ctx) {
    auto m = std::make_shared<Material>(n);
    if (!j.is_object()) {
        ctx.Error("a material must be an object; using the default");
        return m;
    }
    for (const auto& [key, value] : j.items()) {
        // Errors raised while this key is read carry its name through the path, so each push needs
        // the pop at the end of the loop body.
        ctx.path.push_back(key);
        // The comma expressions below assign once the type check has passed and then yield true;
        // without that, a valid "lit": false would count as a bad value.
        bool ok = true;
        if (key == "color")
            ok = OpsOf<Color>().read(&m->color, value, ctx);
        else if (key == "emission")
            ok = OpsOf<Color>().read(&m->emission, value, ctx);
        else if (key == "tiling")
            ok = detail::ReadVec(&m->tiling[0], 2, value);
        else if (key == "offset")
            ok = detail::ReadVec(&m->offset[0], 2, value);
        else if (key == "lit")
            ok = value.is_boolean() && (m->lit = value.get<bool>(), true);
        else if (key == "vertexColors")
            ok = value.is_boolean() && (m->vertexColors = value.get<bool>(), true);
        else if (key == "queue")
            ok = value.is_number_integer() && (m->queue = value.get<int>(), true);
        else if (key == "blend")
            ok = ReadName(value, kBlends, m->blend);
        else if (key == "cull")
            ok = ReadName(value, kCulls, m->cull);
        else if (key == "name")
            ok = value.is_string() && (m->name = value.get<std::string>(), true);
        else if (key == "texture") {
            // A string naming a missing texture leaves ok true, so it is reported once, with its
            // own message.
            ok = value.is_string();
            if (ok) {
                m->texture = Resources::Load<Texture>(value.get<std::string>());
                if (!m->texture) ctx.Error(Format("no texture \"{}\"", value.get<std::string>()));
            }
        } else {
            ctx.Error("unknown material field");
            ok = true;
        }
        if (!ok) ctx.Error(Format("bad value {}", value.dump()));
        ctx.path.pop_back();
    }
    return m;
}

std::shared_ptr<Material> Material::LoadFile(const std::filesystem::path& file,
                                             const std::string& n) {
    std::ifstream in(file);
    if (!in) {
        Log::Error("cannot open the material {}", file.string());
        return nullptr;
    }
    // The false argument turns off exceptions; a syntax error gives a discarded value instead.
    const Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("{}: not valid JSON", file.string());
        return nullptr;
    }
    ReadContext ctx;
    ctx.file = file.string();
    auto m = FromJson(j, n, ctx);
    // A "name" field in the file may have replaced the material's name, while source still keeps
    // the resource path.
    m->source = n;
    return m;
}

Json Material::ToJson() const {
    Json j;
    WriteContext w;
    j["name"] = name;
    OpsOf<Color>().write(&color, j["color"], w);
    // FromJson passes this string to Resources::Load, so the texture's name has to work as its
    // resource path.
    if (texture) j["texture"] = texture->name();
    detail::WriteVec(&tiling[0], 2, j["tiling"]);
    detail::WriteVec(&offset[0], 2, j["offset"]);
    OpsOf<Color>().write(&emission, j["emission"], w);
    j["lit"] = lit;
    j["blend"] = kBlends[static_cast<int>(blend)].first;
    j["cull"] = kCulls[static_cast<int>(cull)].first;
    j["vertexColors"] = vertexColors;
    j["queue"] = queue;
    return j;
}

}  // namespace engine
