/*
 * Gives shop cells their shared parts and selection look. FindParts fills the references by child
 * name once, and SetSelectState calls it first, so a cell can be selected before anything else has
 * prepared it.
 */
#include "src/shop/shop_item.h"

#include "engine/core/game_object.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(ShopItem)

engine::GameObject* ShopItem::Part(const char* name) {
    engine::Transform* t = transform()->FindDeep(name);
    return t ? t->gameObject() : nullptr;
}

void ShopItem::Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void ShopItem::FindParts() {
    if (found_) return;
    // Set before the search and kept even when a part is missing, so children added later are not
    // picked up.
    found_ = true;
    auto take = [this](auto& ref, const char* name) {
        // A reference that is already set wins over the search by name.
        if (ref) return;
        if (engine::GameObject* g = Part(name)) {
            using T = std::remove_reference_t<decltype(*ref.Get())>;
            if constexpr (std::is_same_v<T, engine::GameObject>)
                ref.Reset(g);
            else
                ref.Reset(g->GetComponent<T>());
        }
    };
    take(img_icon, "img_icon");
    take(tx_name, "tx_name");
    take(tx_unlock_level, "tx_unlock_level");
    take(go_select_border, "select_border");
    take(go_select_on, "select_on");
    take(go_have, "have");
    take(go_unhave, "unhave");
    take(go_c_level, "c_level");
    take(go_c_ads, "c_ads");
    take(btn_Select, "an");
}

void ShopItem::SetSelectState(bool selected) {
    FindParts();
    b_selected = selected;
    Show(go_select_border, selected);
    Show(go_select_on, selected);
    // Reads b_unlock, so ownership must be set before this call. FindParts does not fill
    // go_select_off; it has to be assigned elsewhere.
    if (go_select_off) go_select_off->SetActive(!selected || !b_unlock);
}

// Does not search for the parts itself, so it answers false until btn_Select is set.
bool ShopItem::HasItem() const {
    return btn_Select && btn_Select->gameObject()->activeSelf();
}

}  // namespace game
