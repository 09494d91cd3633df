/*
 * Serves sprites from a table of atlases that fills on demand: GetSprite loads an atlas on its
 * first use and remembers the answer for each name. The table lives inside atlas() and is emptied
 * whenever EngineStatics resets.
 */
#include "src/ui/ugui_atlas.h"

#include "engine/core/resources.h"
#include "engine/core/statics.h"

namespace game {

std::map<UGUIAtlas::AtlasType, UGUIAtlas::SpriteAtlasInfo>& UGUIAtlas::atlas() {
    static std::map<AtlasType, SpriteAtlasInfo> table;
    // A static initializer runs once, so the clearing callback is registered a single time however
    // often atlas() is called.
    static const bool reset = [] {
        engine::EngineStatics::OnReset([] { table.clear(); });
        return true;
    }();
    (void)reset;
    return table;
}

std::shared_ptr<engine::Sprite> UGUIAtlas::GetSprite(AtlasType type, const std::string& name) {
    auto& table = atlas();
    auto it = table.find(type);
    if (it == table.end()) {
        SpriteAtlasInfo info;
        info.spriteAtlas =
            engine::Resources::Load<engine::SpriteAtlas>(std::string("UI/") + AtlasName(type));
        it = table.emplace(type, std::move(info)).first;
    }
    SpriteAtlasInfo& info = it->second;
    if (auto s = info.sprites.find(name); s != info.sprites.end()) return s->second;
    // An atlas that failed to load keeps its entry with a null pointer, so its names answer null
    // without another load until the reset.
    auto sprite = info.spriteAtlas ? info.spriteAtlas->GetSprite(name) : nullptr;
    info.sprites[name] = sprite;
    return sprite;
}

}  // namespace game
