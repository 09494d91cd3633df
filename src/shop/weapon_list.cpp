/*
 * Draws the weapon shop's cells from weapon rows and passes a press on a cell to the callback
 * given with its row. A page makes its cells before filling them, whether the creation hook or the
 * first fill comes first. Each cell keeps its row and callback, so a later refresh can redraw it
 * from the current ownership and debris counts in the goods store.
 */
#include "src/shop/weapon_list.h"

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "src/archive/goods_manager.h"
#include "src/shop/shop_text.h"
#include "src/ui/ugui_atlas.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(WeaponItem)
RAILSHOT_REGISTER_COMPONENT(WeaponList)

void WeaponItem::UpdateWeapon(const WeaponTemplate::Ptr& row, Select fun) {
    FindParts();
    if (!tx_unlock_ads)
        if (engine::Transform* t = transform()->FindDeep("tx_unlock_ads"))
            tx_unlock_ads.Reset(t->gameObject()->GetComponent<engine::Text>());
    // `fun` arrives by value, so a refresh that passes the cell's own Fun has already copied it
    // before this move.
    Fun = std::move(fun);
    if (btn_Select) btn_Select->onClick.Clear();
    temp_Weapon = row;
    if (!row) {
        // The cell's looks sit under its button: an empty cell shows nothing.
        if (btn_Select) btn_Select->gameObject()->SetActive(false);
        return;
    }
    if (btn_Select) btn_Select->gameObject()->SetActive(true);
    if (tx_name) tx_name->SetText(shop_text::Text(row->WeaponName));
    if (img_icon)
        img_icon->sprite =
            UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::Game, "weapon_icon_" + row->key);
    b_unlock = GoodsManager::IsHaveGoods(GoodsType::Weapon, row->key);
    if (b_unlock) {
        go_select_off = go_have;
        Show(go_have, true);
        Show(go_unhave, false);
        Show(go_c_ads, false);
        Show(go_c_level, false);
    } else {
        const int debris = GoodsManager::GetCount(GoodsType::WeaponDebris, row->key);
        if (row->Conditions == UnlockConditions::Level) {
            // Debris decides which half of a level lock shows: with TextConditions 3, a count of 2
            // shows the level text and a count of 3 the one-ad label.
            const bool earning = debris < row->TextConditions;
            Show(go_c_ads, !earning);
            Show(go_c_level, earning);
            if (earning && tx_unlock_level)
                tx_unlock_level->SetText(shop_text::Text("@1022", row->NumConditions));
            if (!earning && tx_unlock_ads) tx_unlock_ads->SetText("0/1");
        } else if (row->Conditions == UnlockConditions::Ads) {
            Show(go_c_ads, true);
            Show(go_c_level, false);
            // An ad lock shows its progress: 1 debris with NumConditions 3 reads "1/3".
            if (tx_unlock_ads)
                tx_unlock_ads->SetText(std::to_string(debris) + "/" +
                                       std::to_string(row->NumConditions));
        }
        go_select_off = go_unhave;
        Show(go_unhave, true);
        Show(go_have, false);
    }
    // Applies the selection the cell already had, once go_select_off points at the owned or the
    // locked look.
    SetSelectState(b_selected);
    if (btn_Select) btn_Select->onClick = [this] { OnClickSelect(); };
}

void WeaponItem::OnClickSelect() {
    if (Fun) Fun(this);
}

void WeaponList::Awake() {
    MakeCells();
}

void WeaponList::MakeCells() {
    MakeShopCells(transform(), kCells, lis_WeaponItem);
}

void WeaponList::UpdateList(const std::vector<WeaponTemplate::Ptr>& rows,
                            const WeaponTemplate::Ptr& selected, const WeaponItem::Select& fun) {
    MakeCells();
    FillShopCells(lis_WeaponItem, rows, selected, fun);
}

void WeaponList::UpdateAllItem() {
    for (auto& cell : lis_WeaponItem)
        if (cell) cell->UpdateWeapon();
}

}  // namespace game
