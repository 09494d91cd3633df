/*
 * Draws skin rows into the cells of a shop page. A page makes its cells, hands rows, selection and
 * click callback to the shared shop cell helpers, and each cell then reads the goods store to
 * decide which of three looks it takes. A cell remembers its row and callback, so it can be
 * redrawn later without being given them again. Clicks go back to the owner through that callback;
 * the cell itself changes no goods.
 */
#include "src/shop/skin_list.h"

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "src/archive/goods_manager.h"
#include "src/shop/shop_text.h"
#include "src/ui/ugui_atlas.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(SkinItem)
RAILSHOT_REGISTER_COMPONENT(SkinList)

namespace {
// Fills the reference by child name unless it is already set, so parts bound earlier are kept and
// repeated redraws skip the search. A child that is not found leaves the reference empty, which is
// why the callers test each part before use.
template <class T>
void FindChild(engine::Transform* root, engine::Ref<T>& ref, const char* name) {
    if (ref) return;
    if (engine::Transform* t = root->FindDeep(name)) {
        if constexpr (std::is_same_v<T, engine::GameObject>)
            ref.Reset(t->gameObject());
        else
            ref.Reset(t->gameObject()->GetComponent<T>());
    }
}
}  // namespace

void SkinItem::UpdateWeapon(const SkinTemplate::Ptr& row, Select fun) {
    FindParts();
    FindChild(transform(), tx_ads, "tx_ads");
    FindChild(transform(), tx_gold, "tx_gold");
    FindChild(transform(), go_c_gold, "c_gold");
    Fun = std::move(fun);
    // The old handler goes before the row check, so a cell that becomes empty does not keep the
    // click of its former skin.
    if (btn_Select) btn_Select->onClick.Clear();
    temp_Weapon = row;
    if (!row) {
        if (btn_Select) btn_Select->gameObject()->SetActive(false);
        return;
    }
    if (btn_Select) btn_Select->gameObject()->SetActive(true);
    if (tx_name) tx_name->SetText(shop_text::Text(row->SkinName));
    b_unlock = GoodsManager::IsHaveGoods(GoodsType::Skin, row->key);
    const std::string icon = "skin_icon_" + row->key;
    // Ownership is tested before the drop, so a skin that has both marks shows as owned.
    if (b_unlock) {
        go_select_off = go_have;
        Show(go_have, true);
        Show(go_unhave, false);
        Show(go_c_ads, false);
        Show(go_c_gold, false);
        Show(go_c_level, false);
        if (img_icon) img_icon->sprite = UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::Game, icon);
    } else if (GoodsManager::IsHaveGoods(GoodsType::SkinDropOut, row->key)) {
        if (img_icon) img_icon->sprite = UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::Game, icon);
        if (row->en_UnclockType == UnclockType::Gold) {
            Show(go_c_gold, true);
            Show(go_c_ads, false);
            if (tx_gold) tx_gold->SetText(std::to_string(row->Condition));
        } else if (row->en_UnclockType == UnclockType::Ads) {
            Show(go_c_ads, true);
            Show(go_c_gold, false);
            // Ads watched so far over ads needed: one view of three reads "1/3".
            if (tx_ads)
                tx_ads->SetText(
                    std::to_string(GoodsManager::GetCount(GoodsType::SkinAds, row->key)) + "/" +
                    std::to_string(row->Condition));
        }
        go_select_off = go_unhave;
        Show(go_unhave, true);
        Show(go_have, false);
        Show(go_c_level, false);
    } else {
        if (tx_unlock_level) tx_unlock_level->SetText(shop_text::Text("@1022", row->TipsChapter));
        Show(go_c_gold, false);
        Show(go_c_ads, false);
        Show(go_c_level, true);
        go_select_off = go_unhave;
        Show(go_unhave, true);
        Show(go_have, false);
        if (img_icon)
            img_icon->sprite = UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::Game, icon + "_off");
    }
    // Comes after the branches because they choose go_select_off, the part that stands for this
    // cell's unselected look. The remembered selection is applied again, so a redraw does not lose
    // it.
    SetSelectState(b_selected);
    if (btn_Select) btn_Select->onClick = [this] { OnClickSelect(); };
}

void SkinItem::OnClickSelect() {
    if (Fun) Fun(this);
}

void SkinList::Awake() {
    MakeCells();
}

void SkinList::MakeCells() {
    MakeShopCells(transform(), kCells, lis_SkinItem);
}

void SkinList::UpdateList(const std::vector<SkinTemplate::Ptr>& rows,
                          const SkinTemplate::Ptr& selected, const SkinItem::Select& fun) {
    MakeCells();
    FillShopCells(lis_SkinItem, rows, selected, fun);
}

void SkinList::UpdateAllItem() {
    for (auto& cell : lis_SkinItem)
        if (cell) cell->UpdateWeapon();
}

}  // namespace game
