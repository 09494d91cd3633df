#pragma once
// Component fields that name render resources. In content:
//   mesh:     "Cube" (a primitive), "Models/Barrel" (a .mesh resource) or null
//   material: "Materials/Crate" (a .mat resource), an inline material object, or null
//   texture:  "Textures/crate" or null
//   bounds:   {"center": [x, y, z], "size": [x, y, z]}
// Missing resources are errors naming the JSON path; the field stays empty.
#include <memory>

#include "engine/core/reflect.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

namespace detail {
std::shared_ptr<Mesh> ReadMeshField(const Json& j, ReadContext& ctx, bool& ok);
std::shared_ptr<Material> ReadMaterialField(const Json& j, ReadContext& ctx, bool& ok);
std::shared_ptr<Texture> ReadTextureField(const Json& j, ReadContext& ctx, bool& ok);
}  // namespace detail

template <>
struct FieldTraits<std::shared_ptr<Mesh>> {
    static constexpr const char* kKind = "mesh";
    static bool Read(void* f, const Json& j, ReadContext& ctx) {
        bool ok = true;
        *static_cast<std::shared_ptr<Mesh>*>(f) = detail::ReadMeshField(j, ctx, ok);
        return ok;
    }
    static void Write(const void* f, Json& j, WriteContext&) {
        const auto& m = *static_cast<const std::shared_ptr<Mesh>*>(f);
        j = m && !m->source.empty() ? Json(m->source) : Json(nullptr);
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<std::shared_ptr<Mesh>*>(d) = *static_cast<const std::shared_ptr<Mesh>*>(s);
    }
};

template <>
struct FieldTraits<std::shared_ptr<Material>> {
    static constexpr const char* kKind = "material";
    static bool Read(void* f, const Json& j, ReadContext& ctx) {
        bool ok = true;
        *static_cast<std::shared_ptr<Material>*>(f) = detail::ReadMaterialField(j, ctx, ok);
        return ok;
    }
    static void Write(const void* f, Json& j, WriteContext&) {
        const auto& m = *static_cast<const std::shared_ptr<Material>*>(f);
        j = !m ? Json(nullptr) : !m->source.empty() ? Json(m->source) : m->ToJson();
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<std::shared_ptr<Material>*>(d) =
            *static_cast<const std::shared_ptr<Material>*>(s);
    }
};

template <>
struct FieldTraits<std::shared_ptr<Texture>> {
    static constexpr const char* kKind = "texture";
    static bool Read(void* f, const Json& j, ReadContext& ctx) {
        bool ok = true;
        *static_cast<std::shared_ptr<Texture>*>(f) = detail::ReadTextureField(j, ctx, ok);
        return ok;
    }
    static void Write(const void* f, Json& j, WriteContext&) {
        const auto& t = *static_cast<const std::shared_ptr<Texture>*>(f);
        j = t ? Json(t->name()) : Json(nullptr);
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<std::shared_ptr<Texture>*>(d) =
            *static_cast<const std::shared_ptr<Texture>*>(s);
    }
};

template <>
struct FieldTraits<Bounds> {
    static constexpr const char* kKind = "bounds";
    static bool Read(void* f, const Json& j, ReadContext&) {
        if (!j.is_object()) return false;
        Vector3 c(0.0f), s(0.0f);
        if (j.contains("center") && !detail::ReadVec(&c[0], 3, j["center"])) return false;
        if (j.contains("size") && !detail::ReadVec(&s[0], 3, j["size"])) return false;
        *static_cast<Bounds*>(f) = Bounds(c, glm::abs(s));
        return true;
    }
    static void Write(const void* f, Json& j, WriteContext&) {
        const auto& b = *static_cast<const Bounds*>(f);
        j = Json::object();
        detail::WriteVec(&b.center[0], 3, j["center"]);
        const Vector3 s = b.size();
        detail::WriteVec(&s[0], 3, j["size"]);
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<Bounds*>(d) = *static_cast<const Bounds*>(s);
    }
};

}  // namespace engine
