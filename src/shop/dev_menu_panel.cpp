/*
 * Turns a column of buttons into developer commands. When the panel wakes, each child that has
 * both an entry and a button gets a click handler carrying its action text to Run, which splits it
 * at the first colon, reports it to analytics and acts on the verb. The close button, the back key
 * and a started offline payout share one guarded close.
 */
#include "src/shop/dev_menu_panel.h"

#include <charconv>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "src/app/loading_scene.h"
#include "src/archive/offline_earnings_panel.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/platform/analytics_manager.h"
#include "src/ui/panel_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(DevMenuEntry)
RAILSHOT_REGISTER_COMPONENT(DevMenuPanel)

void DevMenuEntry::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("str_Action", str_Action);
}

void DevMenuPanel::SuperOnAwake() {
    b_CloseOnBack = true;
    if (btn_Close) btn_Close->onClick = [this] { OnClickClose(); };
    if (!tran_Entries) return;
    for (engine::Transform* child : tran_Entries->Children()) {
        auto* entry = child->gameObject()->GetComponent<DevMenuEntry>();
        auto* button = child->gameObject()->GetComponent<engine::Button>();
        if (!entry || !button) continue;
        // The click handler keeps its own copy of the text, so a later change to the entry's
        // str_Action does not reach a button already wired.
        const std::string action = entry->str_Action;
        button->onClick = [this, action] { Run(action); };
    }
}

bool DevMenuPanel::Run(const std::string& action) {
    // "offline:600" splits into verb "offline" and argument "600". Without a colon, substr takes
    // the whole text as the verb and the argument stays empty.
    const size_t colon = action.find(':');
    const std::string verb = action.substr(0, colon);
    const std::string arg = colon == std::string::npos ? "" : action.substr(colon + 1);
    AnalyticsManager::Send("dev", verb, AnalyticsParams{{"action", action}}, false);
    if (verb == "offline") {
        if (arg != "stored") {
            double seconds = 0;
            const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), seconds);
            // from_chars stops at the first character it cannot use, so the end check is what
            // rejects "600s". An empty argument fails through ec.
            if (ec != std::errc() || end != arg.data() + arg.size() || seconds < 0) {
                engine::Log::Error("DevMenuPanel: \"{}\" needs seconds away (offline:600)", action);
                return false;
            }
            // A departure that long ago: the panel then pays as after a real absence.
            PlayerPrefsManager::SetRemainingTime(PrefsKeys::kOfflineEarnings, -seconds);
        }
        // Must follow the store above, so that the time away is measured from the new departure.
        // "stored" skips that step and uses the departure already saved.
        OfflineEarningsPanel::Open(OfflineEarningsPanel::TimeAway());
        OnClickClose();
        return true;
    }
    // "goto:" with no scene name falls through to the unknown action error below.
    if (verb == "goto" && !arg.empty()) {
        LoadingScene::GotoScene(arg, "LoadingScene");
        return true;
    }
    engine::Log::Error(
        "DevMenuPanel: unknown action \"{}\" (offline:<seconds>, offline:stored, "
        "goto:<scene>)",
        action);
    return false;
}

void DevMenuPanel::OnClickClose() {
    if (closing_) return;
    // Set before the fade starts, so a second tap during its 0.2 seconds does not ask for another
    // close.
    closing_ = true;
    if (PanelManager* pm = PanelManager::Instance())
        pm->ClosePanel(this, PanelManager::CloseType::FadeOutAndDestroy, {}, 0.2f, Ease::Linear);
}

void DevMenuPanel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("tran_Entries", tran_Entries)("btn_Close", btn_Close);
}

}  // namespace game
