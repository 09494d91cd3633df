#pragma once
// The weapon showcase: one model per weapon row on a turning ModelShowcase, the one of
// the shown weapon switched on. Models are made the first time they are shown.
#include <string>
#include <vector>

#include "src/config/weapon_template.h"
#include "src/shop/model_showcase.h"

namespace game {

// A showcase entry: the row's key and its model (on while it is shown).
struct SkinData {
    std::string str_Key;
    engine::Ref<engine::GameObject> tl_Select;
};

class WeaponModelView : public engine::Behaviour {
    RAILSHOT_COMPONENT(WeaponModelView, engine::Behaviour)
  public:
    static constexpr const char* kModelPrefix = "Entities/Models/wp_";

    engine::Ref<ModelShowcase> sShowcase;  // default: the one on this object
    std::vector<SkinData> lis_WeaponData;
    std::string Select_Weapon;  // key shown, empty when none

    void ShowWeapon(const WeaponTemplate::Ptr& row);
    void Awake() override;
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
