#pragma once
// The headwear showcase: a player's head on a ModelShowcase wearing the shown skin on
// the skin's own attach point (SkinController), as the player will wear it. In shopping
// mode the view stands still.
#include <string>

#include "src/config/skin_template.h"
#include "src/level/skin_controller.h"
#include "src/shop/model_showcase.h"

namespace game {

class SkinModelView : public engine::Behaviour {
    RAILSHOT_COMPONENT(SkinModelView, engine::Behaviour)
  public:
    static constexpr const char* kHeadModel = "Entities/Models/ch_player";

    engine::Ref<ModelShowcase> sShowcase;  // default: the one on this object
    bool b_shopping = true;
    engine::Ref<SkinController> sWearer;  // the head that wears the shown skin
    std::string Select_Weapon;            // key shown, empty when none

    void ShowSkin(const SkinTemplate::Ptr& row);
    void Awake() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void EnsureWearer();
};

}  // namespace game
