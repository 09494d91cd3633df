/*
 * Turns time spent away into gold, paid once through a panel with a plain and a doubled payout.
 * CloseGame stamps the departure in the preferences; Open hands the seconds away to a new panel,
 * whose SuperOnStart fixes goldCount. Both buttons end in Collect, which swaps the stored
 * departure for a PendingGold promise and starts the coin flight. The static methods and the panel
 * share sPanel, which refers to the open panel and is reset on closing.
 */
#include "src/archive/offline_earnings_panel.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/store/preferences.h"
#include "src/app/popup_tips_panel.h"
#include "src/archive/goods_manager.h"
#include "src/archive/large_number_controller.h"
#include "src/archive/pending_gold.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"
#include "src/config/string_template.h"
#include "src/platform/ads_manager.h"
#include "src/platform/sample_sound_2d.h"
#include "src/shop/gold_flight.h"
#include "src/timers/timer_manager.h"
#include "src/ui/panel_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(OfflineEarningsPanel)

void OfflineEarningsPanel::CloseGame() {
    if (TimerManager* timers = TimerManager::Instance()) timers->DoKill(engine::TweenId(kTimerTag));
    if (OfflineEarningsPanel* open = sPanel.Get()) {
        if (PanelManager* pm = PanelManager::Instance())
            pm->ClosePanel(open, PanelManager::CloseType::None, {}, 0.3f, Ease::Linear);
        sPanel.Reset();
    }
    // A stamp already there stays: leaving at 100 s and again at 500 s without a payout in between
    // still counts from 100 s.
    if (!PlayerPrefsManager::HasTimeKey(PrefsKeys::kOfflineEarnings))
        PlayerPrefsManager::SetActionTime(PrefsKeys::kOfflineEarnings);
}

OfflineEarningsPanel* OfflineEarningsPanel::Open(double secondsAway) {
    if (sPanel) return sPanel.Get();
    engine::GameObject* top = engine::GameObject::Find("UICanva/Canvas_Top");
    PanelManager* pm = PanelManager::Instance();
    if (!top || !pm) return nullptr;
    // The callback carries the seconds into the panel because SuperOnStart computes the amount
    // from OfflineTime.
    OfflineEarningsPanel* panel = pm->Create<OfflineEarningsPanel>(
        kPath, top->transform(),
        [secondsAway](OfflineEarningsPanel* p) { p->OfflineTime = secondsAway; },
        PanelManager::OpenType::FadeIn, 0.3f, Ease::InOutSine);
    sPanel.Reset(panel);
    return panel;
}

double OfflineEarningsPanel::TimeAway() {
    if (!PlayerPrefsManager::HasTimeKey(PrefsKeys::kOfflineEarnings)) return 0;
    // Zero digits round to whole seconds, so an absence of 0.4 s counts as none.
    const double away = PlayerPrefsManager::GetActionTime(PrefsKeys::kOfflineEarnings, 0);
    return away > 0 ? away : 0;
}

int OfflineEarningsPanel::Amount(double secondsAway, int level) {
    if (!(secondsAway > 0)) return 0;  // also NaN
    const double minutes = std::ceil(secondsAway / 60.0);
    // The rate must stay a float: 1.3f lies just below 1.3, so 600 seconds at level 0 pay 12,
    // where a double rate would give 13.
    const float rate = 1.3f + 0.2f * static_cast<float>(level);
    const double gold = minutes * static_cast<double>(rate);
    // A negative level can push the rate below zero; level -7 gives about -0.1 and so no gold.
    if (!(gold > 0)) return 0;
    // Capped before the cast, since converting a double beyond the int range is undefined.
    if (gold >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(gold);
}

int OfflineEarningsPanel::Level() {
    return GoodsManager::GetCount(GoodsType::AttributeLevel, "OfflineEarnings");
}

void OfflineEarningsPanel::SuperOnAwake() {
    if (btn_OK) btn_OK->onClick = [this] { OnClickOk(); };
    if (btn_double) btn_double->onClick = [this] { OnClickDouble(); };
}

void OfflineEarningsPanel::SuperOnStart() {
    // Fixed once here, so a level change while the panel is open does not alter what the buttons
    // pay.
    goldCount = Amount(OfflineTime, Level());
    if (tx_Earnings)
        tx_Earnings->SetText(LargeNumberController::ToText(
            LargeNumberController::ToScientificCountForFloat(goldCount)));
}

void OfflineEarningsPanel::OnClickOk() {
    Collect(goldCount, "OfflineEarnings");
}

void OfflineEarningsPanel::OnClickDouble() {
    if (paid_) return;
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    // The ad may answer after the panel is gone, so the callback holds a Ref and tests it instead
    // of using this directly.
    engine::Ref<OfflineEarningsPanel> self(this);
    ads->PlayIncentivizedAd("OfflineX2", [self](bool ok) {
        if (OfflineEarningsPanel* me = self.Get()) me->CallBackClickDouble(ok);
    });
}

void OfflineEarningsPanel::CallBackClickDouble(bool ok) {
    // A failed ad leaves paid_ false, so both buttons still work afterwards.
    if (!ok) {
        const auto rec = StringTemplate::Tem("@adsfail");
        PopupTipsPanel::PopupTips(rec ? rec->text : std::string("@adsfail"));
        return;
    }
    // Doubled in 64 bits: 1,500,000,000 becomes 3,000,000,000, which would overflow an int and is
    // paid as 2,147,483,647.
    const long long twice = 2LL * goldCount;
    Collect(twice > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                    : static_cast<int>(twice),
            "OfflineX2");
}

void OfflineEarningsPanel::Collect(int gold, std::string_view from) {
    // Both buttons, a double tap or an ad answering after the tap: one payout.
    if (paid_) return;
    paid_ = true;
    SampleSound2D::PlayEffect("gold_get");
    std::string promise;
    {
        // The departure goes with the promise: a kill pays the promise at the next start
        // and finds no departure to pay again.
        engine::Preferences::Group group;
        promise = PendingGold::Promise(gold, from);
        PlayerPrefsManager::DeleteKey(PrefsKeys::kOfflineEarnings);
    }
    // Started after the group has closed; the flight gets the promise's id along with the amount.
    GoldFlight::Fly(promise, "UICanva/Canvas", transform()->position(), gold);
    // Cleared before the fade-out, so that Open can build a new panel instead of returning the one
    // that is closing.
    if (sPanel.Get() == this) sPanel.Reset();
    if (PanelManager* pm = PanelManager::Instance())
        pm->ClosePanel(this, PanelManager::CloseType::FadeOutAndDestroy, {}, 0.3f, Ease::Linear);
}

void OfflineEarningsPanel::OnDestroy() {
    // A newer panel may have taken sPanel while this one faded out; the comparison keeps its
    // reference.
    if (sPanel.Get() == this) sPanel.Reset();
    Super::OnDestroy();
}

void OfflineEarningsPanel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("OfflineTime", OfflineTime)("goldCount", goldCount)("tx_Earnings", tx_Earnings)(
        "btn_OK", btn_OK)("btn_double", btn_double);
}

}  // namespace game
