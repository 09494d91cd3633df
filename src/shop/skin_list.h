#pragma once
// One page of the skin shop (six cells "item_0".."item_5" copied from its hidden child
// "item") and its cells: owned, dropped (price in gold or ads watched) or not dropped yet
// (the chapter it drops from, the dimmed icon).
#include <functional>
#include <vector>

#include "src/config/skin_template.h"
#include "src/shop/shop_item.h"

namespace game {

class SkinItem : public ShopItem {
    RAILSHOT_COMPONENT(SkinItem, ShopItem)
  public:
    using Select = std::function<void(SkinItem*)>;

    engine::Ref<engine::Text> tx_ads;
    engine::Ref<engine::Text> tx_gold;
    engine::Ref<engine::GameObject> go_c_gold;
    SkinTemplate::Ptr temp_Weapon;  // the skin row; none: an empty cell
    Select Fun;

    void UpdateWeapon(const SkinTemplate::Ptr& row, Select fun);
    void UpdateWeapon() { UpdateWeapon(temp_Weapon, Fun); }
    void OnClickSelect();
};

class SkinList : public engine::Behaviour {
    RAILSHOT_COMPONENT(SkinList, engine::Behaviour)
  public:
    static constexpr int kCells = 6;
    std::vector<engine::Ref<SkinItem>> lis_SkinItem;

    void UpdateList(const std::vector<SkinTemplate::Ptr>& rows, const SkinTemplate::Ptr& selected,
                    const SkinItem::Select& fun);
    void UpdateAllItem();
    void Awake() override;

  private:
    // The six cells, made once (a page filled before its creation hook runs makes them
    // then).
    void MakeCells();
};

}  // namespace game
