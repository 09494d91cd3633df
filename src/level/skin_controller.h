#pragma once
// Puts a skin's headwear on a character: the headwear sits on the attach point the skin
// row names and the row's property goes with it. A missing attach point or headwear is
// logged and the property is kept without the hat.
#include <string>

#include "engine/core/game_object.h"
#include "src/config/skin_template.h"
#include "src/level/load_data_tool.h"

namespace game {

class SkinController : public LoadDataTool {
    RAILSHOT_COMPONENT(SkinController, LoadDataTool)
  public:
    static constexpr int kHeadwearLayer = 8;
    static constexpr const char* kHeadwearPrefabs = "Entities/Prefabs/Headwear/";
    // Without a headwear prefab the skin's model is worn as it is.
    static constexpr const char* kHeadwearModels = "Entities/Models/sk_";

    engine::Ref<engine::GameObject> go_Skin;
    SkinTemplate::Ptr temp_Skin;
    int i_Range = 0;  // how fast the chance of an element shot grows
    PropertyType en_PropertyType = PropertyType::None;

    // Nothing when the key has no skin row.
    void UpdateSkin(const std::string& key);
    // None takes the skin off.
    void UpdateSkin(const SkinTemplate::Ptr& temp);

    void Visit(engine::FieldVisitor& v) override;

  private:
    engine::GameObject* MakeHeadwear(const SkinTemplate& skin, engine::Transform* attach);
};

}  // namespace game
