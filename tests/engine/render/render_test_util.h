/*
 * Gives the render tests shapes, a camera and flat-coloured materials to build a scene from, and a
 * check for the pixels that come back. The tests open a harness scene first, add objects, render,
 * and pass single pixels to Near. The returned raw pointers refer to components on the created
 * game objects, so callers do not delete them.
 */
#pragma once
// Helpers for the render tests: build small scenes and read back pixels.
#include <memory>
#include <ostream>

#include "engine/core/game_object.h"
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace rendertest {

inline engine::MeshRenderer* AddShape(const char* name, engine::PrimitiveType type,
                                      engine::Vector3 pos, std::shared_ptr<engine::Material> mat,
                                      engine::Vector3 scale = engine::Vector3(1.0f)) {
    auto* g = engine::GameObject::Create(name);
    g->transform()->SetPosition(pos);
    g->transform()->SetLocalScale(scale);
    g->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Primitive(type);
    auto* r = g->AddComponent<engine::MeshRenderer>();
    r->materials = {std::move(mat)};
    return r;
}

// A camera at the origin looking along +Z with a solid background.
inline engine::Camera* AddCamera(engine::Color background = engine::Color::Black()) {
    auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = background;
    return cam;
}

inline std::shared_ptr<engine::Material> Unlit(
    engine::Color c, engine::BlendMode blend = engine::BlendMode::Opaque) {
    return engine::Material::Create("unlit", c, false, blend);
}

// Channel-wise closeness, within `tolerance` of 255.
inline bool Near(engine::Color32 got, engine::Color want, int tolerance = 3) {
    // Alpha is not compared. With the default tolerance a red of 252 passes for a wanted 255 and
    // 251 fails.
    const engine::Color32 w = engine::ToColor32(want);
    return std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance &&
           std::abs(got.b - w.b) <= tolerance;
}

}  // namespace rendertest

namespace engine {
// Stands in namespace engine so that argument-dependent lookup finds it when a test streams a
// Color32 into a failure message.
inline std::ostream& operator<<(std::ostream& os, const Color32& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine
