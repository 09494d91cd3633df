#pragma once
// Offline earnings: the application records when it leaves the foreground, and this
// panel pays gold for the time away, or twice as much after a rewarded ad. Nothing in the
// normal flow opens it (OpenGame does nothing); the developer menu does.
#include <string>
#include <string_view>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "src/ui/effect_widget.h"

namespace game {

class OfflineEarningsPanel : public EffectWidget {
    RAILSHOT_COMPONENT(OfflineEarningsPanel, EffectWidget)
  public:
    // Tag of the panel's timers.
    static constexpr std::string_view kTimerTag = "OfflineEarningsPanel";
    static constexpr const char* kPath = "UI/Prefabs/OfflineEarningsPanel";

    double OfflineTime = 0;  // seconds away
    int goldCount = 0;       // the amount shown and paid once
    engine::Ref<engine::Text> tx_Earnings;
    engine::Ref<engine::Button> btn_OK;
    engine::Ref<engine::Button> btn_double;

    static OfflineEarningsPanel* sOfflineEarningsPanel() { return sPanel.Get(); }

    // The app lost focus or paused: stop the panel's timers, close an open panel, and keep
    // the first departure time not yet paid ("OfflineEarnings").
    static void CloseGame();
    // The app came back (or the main scene started): nothing opens the panel.
    static void OpenGame() {}
    // Opens the panel under "UICanva/Canvas_Top" for `secondsAway` unless one is open;
    // the open one (or none without the canvas or the prefab).
    static OfflineEarningsPanel* Open(double secondsAway);
    // Seconds since the stored departure, never below 0 (a clock set back), and 0 when no
    // departure is stored (rather than the whole time since 1970).
    static double TimeAway();
    // Gold for the time away: minutes rounded up times (1.3 + 0.2 x level) in single
    // precision, truncated; 0 for no or negative time, capped at the largest int.
    static int Amount(double secondsAway, int level);
    // The offline-earnings level (goods AttributeLevel / "OfflineEarnings").
    static int Level();

    void OnClickOk();
    void OnClickDouble();
    void CallBackClickDouble(bool ok);

    void SuperOnAwake() override;
    void SuperOnStart() override;
    void OnDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void Collect(int gold, std::string_view from);
    static inline engine::Ref<OfflineEarningsPanel> sPanel;
    bool paid_ = false;
};

}  // namespace game
