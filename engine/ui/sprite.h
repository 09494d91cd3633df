#pragma once
// Sprites: named rectangles of a picture. A sprite atlas ("UI/Game") is a JSON file
// "UI/Game.atlas" naming its picture (a texture resource path) and its sprites:
//
//   {"texture": "UI/GameAtlas", "size": [1024, 1024],
//    "sprites": {"btn_reward_on": {"rect": [0, 0, 128, 64], "border": [8, 8, 8, 8]}}}
//
// Rectangles are pixels with the origin at the picture's bottom-left; borders (left,
// bottom, right, top, pixels) make a sprite nine-sliced. A sprite can also be a whole
// texture (SpriteRef "UI/Texture/bg"). Sprites are data: the drawing pass loads the
// picture by its path.
#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/ui/ui_rect.h"

namespace engine {

struct Sprite {
    std::string name;
    std::string texture;     // texture resource path
    Vector2 textureSize{0};  // pixels
    UIRect rect;             // pixels in the texture, origin bottom-left
    Vector4 border{0};       // left, bottom, right, top, pixels
    float pixelsPerUnit = 100.0f;
    // "atlas#sprite" or a texture path: how content names it.
    std::string key;

    bool sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

class SpriteAtlas {
  public:
    const std::string& path() const { return path_; }
    const std::string& texture() const { return texture_; }
    // None when the atlas has no sprite of that name.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    std::vector<std::string> Names() const;

    // Errors name `file` and the sprite; bad entries are skipped.
    static std::shared_ptr<SpriteAtlas> FromJson(const Json& j, const std::string& file,
                                                 const std::string& path);

  private:
    std::string path_;
    std::string texture_;
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

// Resolves content names: "UI/Game#btn_reward_on" (an atlas sprite) or "UI/Texture/bg"
// (a whole texture; its size comes from the PNG header). None, logged, when missing.
std::shared_ptr<Sprite> LoadSprite(const std::string& key);

// Sprite fields in content are their key text; null or "" is none.
template <>
struct FieldTraits<std::shared_ptr<Sprite>> {
    static constexpr const char* kKind = "sprite";
    static bool Read(void* f, const Json& j, ReadContext& ctx);
    static void Write(const void* f, Json& j, WriteContext&);
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<std::shared_ptr<Sprite>*>(d) = *static_cast<const std::shared_ptr<Sprite>*>(s);
    }
};

}  // namespace engine
