#pragma once
// What a weapon cell and a skin cell share: the icon, the name, the owned and locked
// looks, the selection frame and the select button. The parts are found by their
// names below the cell ("img_icon", "select_border", "select_on", "have", "unhave",
// "an", "c_ads", "c_level", "c_gold", "tx_name", ...) the first time the cell is used.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class ShopItem : public engine::Behaviour {
    RAILSHOT_COMPONENT(ShopItem, engine::Behaviour)
  public:
    engine::Ref<engine::Image> img_icon;
    engine::Ref<engine::Text> tx_name;
    engine::Ref<engine::Text> tx_unlock_level;
    engine::Ref<engine::GameObject> go_select_border;
    engine::Ref<engine::GameObject> go_select_on;
    engine::Ref<engine::GameObject> go_have;
    engine::Ref<engine::GameObject> go_unhave;
    engine::Ref<engine::GameObject> go_c_level;
    engine::Ref<engine::GameObject> go_c_ads;
    engine::Ref<engine::Button> btn_Select;
    engine::Ref<engine::GameObject> go_select_off;  // go_have or go_unhave
    bool b_unlock = false;                          // owned
    bool b_selected = false;

    // Selected: frame and highlight on; the unselected look shows when not selected,
    // and always for an item not owned.
    void SetSelectState(bool selected);
    // The select button's object is shown (there is an item in the cell).
    bool HasItem() const;

  protected:
    void FindParts();
    static void Show(const engine::Ref<engine::GameObject>& go, bool on);
    engine::GameObject* Part(const char* name);
    bool found_ = false;
};

// A page's cells: copies of its hidden child "item" named "item_0", "item_1", ...; a page
// copied from one that made its cells already has them.
template <class Cell>
void MakeShopCells(engine::Transform* page, int count, std::vector<engine::Ref<Cell>>& cells) {
    if (!cells.empty()) return;
    engine::Transform* item = page->Find("item");
    if (!item) return;
    item->gameObject()->SetActive(false);
    for (int i = 0; i < count; ++i) {
        const std::string name = "item_" + std::to_string(i);
        engine::Transform* made = page->Find(name);
        engine::GameObject* cell =
            made ? made->gameObject() : engine::Instantiate(item->gameObject(), page);
        cell->SetName(name);
        cell->SetActive(true);
        cells.emplace_back(cell->template GetComponent<Cell>());
    }
}

// Fills the cells with the rows in order (cells past the rows empty) and selects the
// selected row's cell.
template <class Cell, class Row, class Select>
void FillShopCells(std::vector<engine::Ref<Cell>>& cells, const std::vector<Row>& rows,
                   const Row& selected, const Select& fun) {
    for (size_t i = 0; i < cells.size(); ++i) {
        Cell* cell = cells[i].Get();
        if (!cell) continue;
        if (i >= rows.size()) {
            cell->UpdateWeapon(nullptr, {});
            continue;
        }
        cell->UpdateWeapon(rows[i], fun);
        if (selected && selected->key == rows[i]->key) cell->OnClickSelect();
    }
}

}  // namespace game
