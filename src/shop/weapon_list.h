#pragma once
// One page of the weapon shop (six cells "item_0".."item_5", copied from its hidden
// child "item" when the page is made) and its cells.
#include <functional>
#include <vector>

#include "src/config/weapon_template.h"
#include "src/shop/shop_item.h"

namespace game {

class WeaponItem : public ShopItem {
    RAILSHOT_COMPONENT(WeaponItem, ShopItem)
  public:
    using Select = std::function<void(WeaponItem*)>;

    engine::Ref<engine::Text> tx_unlock_ads;
    WeaponTemplate::Ptr temp_Weapon;  // none: an empty cell
    Select Fun;

    // Shows `row` (none: an empty cell with its button hidden); the button calls `fun`.
    void UpdateWeapon(const WeaponTemplate::Ptr& row, Select fun);
    // Again with its own row and callback (after a change of ownership or progress).
    void UpdateWeapon() { UpdateWeapon(temp_Weapon, Fun); }
    void OnClickSelect();
};

class WeaponList : public engine::Behaviour {
    RAILSHOT_COMPONENT(WeaponList, engine::Behaviour)
  public:
    static constexpr int kCells = 6;
    std::vector<engine::Ref<WeaponItem>> lis_WeaponItem;

    // Fills the cells in order, empties the rest; the cell of `selected` acts as pressed.
    void UpdateList(const std::vector<WeaponTemplate::Ptr>& rows,
                    const WeaponTemplate::Ptr& selected, const WeaponItem::Select& fun);
    void UpdateAllItem();
    void Awake() override;

  private:
    // The six cells, made once (a page filled before its creation hook runs makes them
    // then).
    void MakeCells();
};

}  // namespace game
