/*
 * Two labels that show balances: CurrencyGold tweens its number towards each balance its
 * CurrencyData record announces, while CurrencyBallance prints the text from CurrencyController at
 * once. Each shows the current value when it starts, follows changes through an event, and
 * unsubscribes when destroyed.
 */
#include "src/archive/currency_gold.h"

#include <cmath>

#include "engine/tween/tweens.h"
#include "src/archive/currency_controller.h"
#include "src/archive/currency_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(CurrencyGold)
RAILSHOT_REGISTER_COMPONENT(CurrencyBallance)

void CurrencyGold::Awake() {
    sInstance = this;
    const std::shared_ptr<CurrencyData> data = CurrencyManager::ShareCurrency(en_CurrencyType);
    c_CurrencyData = data;
    data->ED_OnBalanceChanged.Add(this, &CurrencyGold::OnBalanceChanged);
    // The event tells only of changes, so the balance as it is now is shown by a direct call.
    OnBalanceChanged(data->i_Count);
}

void CurrencyGold::OnBalanceChanged(int count) {
    // A count still running would write the same label, so it is stopped first. The new one starts
    // from the number on screen: stopped at 40 on the way to 100, a change to 120 counts from 40.
    engine::tweens::Kill(engine::TweenId(this));
    engine::Ref<CurrencyGold> self(this);
    engine::tweens::Value(static_cast<float>(i_GoldCount), static_cast<float>(count), 0.3f,
                          [self](float v) {
                              CurrencyGold* g = self.Get();
                              // The Ref is empty once the label is destroyed, so a late tween step
                              // does nothing.
                              if (!g) return;
                              g->i_GoldCount = static_cast<int>(std::lround(v));
                              if (engine::Text* t = g->tx_Currency.Get())
                                  t->text = std::to_string(g->i_GoldCount);
                          })
        .SetId(engine::TweenId(this))
        .SetTarget(this);
}

void CurrencyGold::OnDestroy() {
    if (const std::shared_ptr<CurrencyData> data = c_CurrencyData.lock())
        data->ED_OnBalanceChanged.Remove(this, &CurrencyGold::OnBalanceChanged);
    // A newer label may have become the instance; that one must stay.
    if (sInstance.Get() == this) sInstance.Reset();
}

void CurrencyGold::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("sp_Icon", sp_Icon)("tx_Currency", tx_Currency)("en_CurrencyType", en_CurrencyType);
}

void CurrencyBallance::ShowBalance() {
    engine::Text* t = tx_Currency.Get();
    if (!t) return;
    const std::string s = CurrencyController::GetTextBalance();
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash followed by the letter n, two characters in the text, becomes one line
        // break.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    t->text = out;
}

void CurrencyBallance::Start() {
    sInstance = this;
    ShowBalance();
    CurrencyController::onBalanceChanged().Add(this, &CurrencyBallance::ShowBalance);
}

void CurrencyBallance::OnDestroy() {
    CurrencyController::onBalanceChanged().Remove(this, &CurrencyBallance::ShowBalance);
    if (sInstance.Get() == this) sInstance.Reset();
}

void CurrencyBallance::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("sp_Icon", sp_Icon)("tx_Currency", tx_Currency)("currencyIndex", currencyIndex);
}

}  // namespace game
