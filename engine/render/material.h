#pragma once
// How a surface is shaded: colour, texture, emission, lit or unlit, and blending.
// Shared between renderers; a renderer's own copy is made with Clone(). Loaded by
// path through Resources::Load<Material> ("Materials/Crate" -> Materials/Crate.mat),
// a JSON object:
//   {"color": "#RRGGBB" | [r,g,b,a], "texture": "Textures/crate", "tiling": [1,1],
//    "offset": [0,0], "emission": [r,g,b], "lit": true,
//    "blend": "opaque" | "transparent" | "additive", "cull": "back" | "off" | "front",
//    "queue": 2000, "vertexColors": true}
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"

namespace engine {

enum class BlendMode { Opaque, Transparent, Additive };
enum class CullMode { Back, Off, Front };

class Material {
  public:
    explicit Material(std::string name = "Material");
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    static std::shared_ptr<Material> Create(std::string name, const Color& color, bool lit = true,
                                            BlendMode blend = BlendMode::Opaque);
    // Reads the fields present in `json` over the defaults; errors name ctx's file and path.
    static std::shared_ptr<Material> FromJson(const Json& json, const std::string& name,
                                              ReadContext& ctx);
    static std::shared_ptr<Material> LoadFile(const std::filesystem::path& file,
                                              const std::string& name);
    Json ToJson() const;
    // A copy that can change without touching this one.
    std::shared_ptr<Material> Clone() const;

    std::string name;
    Color color = Color::White();
    std::shared_ptr<Texture> texture;  // none: white
    Vector2 tiling{1.0f, 1.0f};
    Vector2 offset{0.0f, 0.0f};
    Color emission = Color::Black();  // added after lighting (rgb)
    bool lit = true;                  // false: colour x texture only, no light or shadow
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool vertexColors = true;  // multiply by the mesh's vertex colours
    int queue = -1;            // draw order inside its pass; -1: 2000 opaque, 3000 blended
    // The resource path it was loaded from (empty for materials made in code).
    std::string source;

    int renderQueue() const {
        return queue >= 0 ? queue : (blend == BlendMode::Opaque ? 2000 : 3000);
    }
    bool blended() const { return blend != BlendMode::Opaque; }
    uint64_t serial() const { return serial_; }

  private:
    uint64_t serial_ = 0;
};

}  // namespace engine
