#pragma once
// The bonus round's result: counts the score up and turns it into gold (skippable),
// offers five times the gold for a rewarded ad, then flies the coins, pays and returns to
// the style scene. The gold is paid through the round's pending record (award_gold.h).
#include <string>

#include "engine/core/callbacks.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "src/ui/effect_widget.h"

namespace game {

class AwardWinPanel : public EffectWidget {
    RAILSHOT_COMPONENT(AwardWinPanel, EffectWidget)
  public:
    static constexpr float kCountDelay = 0.4f;  // seconds before the score counts up
    static constexpr float kCountTime = 3.0f;   // each count
    static constexpr float kGoldDelay = 0.2f;
    static constexpr const char* kAdKey = "AwardWinPanel_DoubleGold";
    static constexpr const char* kAdTag = "doublegold";
    static constexpr const char* kPayReason = "winpanel";

    engine::Ref<engine::Button> btn_next;
    engine::Ref<engine::Button> btn_adsgold;
    engine::Ref<engine::Button> btn_ff;
    engine::Ref<engine::Text> tx_gold;
    engine::Ref<engine::Text> tx_score;
    engine::Ref<engine::ParticleSystem> effect_gold;
    int i_score = 0;  // set by the scene
    int i_gold = 0;
    std::string score;  // the score label
    bool b_Next = false;
    // After the gold is paid (the scene's way back; by default the style scene).
    ED_Void ED_OnPaid;

    void OnClickFF();
    void OnClickGetDoubleGold();
    void CallbackAdsGetDoubleGold(bool b);
    void OnClickChangeSceneStyle();
    void OnClickNext();

    void SuperOnAwake() override;
    void SuperOnStart() override;
    // The back key collects (the gold is never left behind).
    void OnBack() override { OnClickNext(); }
    void Visit(engine::FieldVisitor& v) override;

  private:
    void PayAndLeave();
};

}  // namespace game
