#include "engine/render/render_fields.h"

#include "engine/core/format.h"
#include "engine/core/resources.h"

namespace engine::detail {

std::shared_ptr<Mesh> ReadMeshField(const Json& j, ReadContext& ctx, bool& ok) {
    ok = true;
    if (j.is_null()) return nullptr;
    if (!j.is_string()) {
        ok = false;
        return nullptr;
    }
    const std::string name = j.get<std::string>();
    if (auto p = Mesh::ParsePrimitive(name)) return Mesh::Primitive(*p);
    auto mesh = Resources::TryLoad<Mesh>(name);
    if (!mesh) ctx.Error(Format("no mesh \"{}\" (neither a primitive nor a .mesh resource)", name));
    return mesh;
}

std::shared_ptr<Material> ReadMaterialField(const Json& j, ReadContext& ctx, bool& ok) {
    ok = true;
    if (j.is_null()) return nullptr;
    if (j.is_object()) {
        const std::string name =
            j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "Material";
        return Material::FromJson(j, name, ctx);
    }
    if (!j.is_string()) {
        ok = false;
        return nullptr;
    }
    auto m = Resources::TryLoad<Material>(j.get<std::string>());
    if (!m) ctx.Error(Format("no material \"{}\"", j.get<std::string>()));
    return m;
}

std::shared_ptr<Texture> ReadTextureField(const Json& j, ReadContext& ctx, bool& ok) {
    ok = true;
    if (j.is_null()) return nullptr;
    if (!j.is_string()) {
        ok = false;
        return nullptr;
    }
    auto t = Resources::TryLoad<Texture>(j.get<std::string>());
    if (!t) ctx.Error(Format("no texture \"{}\"", j.get<std::string>()));
    return t;
}

}  // namespace engine::detail
