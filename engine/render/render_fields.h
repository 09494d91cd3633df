#pragma once
// Component fields that name render resources. In content:
//   mesh:     "Cube" (a primitive), "Models/Barrel" (a .mesh resource) or null
//   material: "Materials/Crate" (a .mat resource), an inline material object, or null
//   texture:  "Textures/crate" or null
// Missing resources are errors naming the JSON path; the field stays empty.
#include <memory>

#include "engine/core/reflect.h"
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

}  // namespace engine
