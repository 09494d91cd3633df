#pragma once
// Sprite lookup in the two UI atlases ("UI/Game", "UI/Weapon"); answers (absent ones
// too) are cached per name for the run of the engine.
#include <map>
#include <memory>
#include <string>

#include "engine/ui/sprite.h"

namespace game {

class UGUIAtlas {
  public:
    enum class AtlasType { Game = 0, Weapon = 1 };
    struct SpriteAtlasInfo {
        std::shared_ptr<engine::SpriteAtlas> spriteAtlas;
        std::map<std::string, std::shared_ptr<engine::Sprite>> sprites;
    };

    static std::shared_ptr<engine::Sprite> GetSprite(AtlasType type, const std::string& name);
    static const char* AtlasName(AtlasType type) {
        return type == AtlasType::Game ? "Game" : "Weapon";
    }
    static std::map<AtlasType, SpriteAtlasInfo>& atlas();
};

}  // namespace game
