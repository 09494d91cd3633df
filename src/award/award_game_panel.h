#pragma once
// The bonus round's in-play screen: the time left as a bar and whole seconds (recoloured
// in the last ten), the running score, and the leave button.
#include "engine/core/callbacks.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "src/ui/effect_widget.h"
#include "src/ui/ugui_slider.h"

namespace game {

class AwardGamePanel : public EffectWidget {
    RAILSHOT_COMPONENT(AwardGamePanel, EffectWidget)
  public:
    static constexpr float kLastSeconds = 10.0f;

    engine::Ref<engine::Button> btn_home;
    engine::Ref<engine::Text> tx_score;
    engine::Ref<engine::Text> tx_time;
    engine::Ref<UGUISlider> slider_time;
    float f_GameTime = 30.0f;  // seconds, set by the scene before the first frame
    ED_Void ED_OnClickOut;
    ED_Void ED_OnTimeEnd;
    engine::Color c_last_time{1.0f, 0.3f, 0.25f, 1.0f};
    engine::Ref<engine::Image> img_a;
    engine::Ref<engine::Image> img_b;
    bool b_LastTime = false;  // the last-seconds colour is on

    // "@1044" followed by the score.
    void UpdateScore(int score);
    void OnTimeEnd();
    void OnClickHome();
    // The whole seconds the time text shows for `secondsLeft` (cut down).
    static int ShownSeconds(float secondsLeft);

    void SuperOnAwake() override;
    void SuperOnStart() override;
    // The back key leaves the round, as the leave button does.
    void OnBack() override { OnClickHome(); }
    void Visit(engine::FieldVisitor& v) override;

  private:
    void ShowTime(float secondsLeft);
};

}  // namespace game
