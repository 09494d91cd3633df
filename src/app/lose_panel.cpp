/*
 * Fills in the panel and credits the gold when it starts, and passes a click on the button to
 * ED_OnClickReset. i_GetGold has to be set before SuperOnStart, which uses it for both the text
 * and the payment.
 */
#include "src/app/lose_panel.h"

#include "src/app/win_panel.h"
#include "src/archive/currency_manager.h"
#include "src/archive/game_archives.h"
#include "src/platform/sample_sound_2d.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(LosePanel)

void LosePanel::SuperOnAwake() {
    if (btn_reset) btn_reset->onClick.AddFor(this, [this] { OnClickReset(); });
}

void LosePanel::SuperOnStart() {
    SampleSound2D::PlayEffect("fail");
    if (tx_level) tx_level->SetText(WinPanel::LevelText(GameArchives::ChapterIndex()));
    if (tx_gold) tx_gold->SetText("+ " + std::to_string(i_GetGold));
    // Paid whether or not tx_gold is set; with i_GetGold at 25 the text reads "+ 25" and 25 is
    // added.
    CurrencyManager::Add(CurrencyType::Gold, i_GetGold, "LosePanel");
}

void LosePanel::OnClickReset() {
    ED_OnClickReset();
}

void LosePanel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("tx_level", tx_level)("tx_gold", tx_gold)("btn_reset", btn_reset)("i_GetGold", i_GetGold);
}

}  // namespace game
