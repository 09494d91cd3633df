/*
 * Picks the picture to show on awake from a stored step and hands its references and prices to the
 * field visitor.
 */
#include "src/app/home_guide.h"

#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(HomeGuide)

void HomeGuide::SuperOnAwake() {
    if (btn_UpDamage) btn_UpDamage->onClick.AddFor(this, [] {});
    if (btn_UpOffline) btn_UpOffline->onClick.AddFor(this, [] {});
    // An absent key reads as 0, so a fresh store gets the damage picture; at another step both
    // objects keep the state they came with.
    if (PlayerPrefsManager::GetInt(PrefsKeys::kHomeGuide, 0) == 0) {
        if (go_Damage) go_Damage->SetActive(true);
        if (go_Offline) go_Offline->SetActive(false);
    }
}

void HomeGuide::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("go_Damage", go_Damage)("go_Offline", go_Offline)("btn_UpDamage", btn_UpDamage)(
        "btn_UpOffline", btn_UpOffline)("i_damage_price", i_damage_price)(
        "i_offline_price", i_offline_price)("tx_d_level", tx_d_level)("tx_d_price", tx_d_price)(
        "tx_o_level", tx_o_level)("tx_o_price", tx_o_price);
}

}  // namespace game
