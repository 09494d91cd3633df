/*
 * Shows a bonus round's countdown and score and passes its two endings on as events. One tween
 * started in SuperOnStart drives the bar, the number and the late recolouring through ShowTime,
 * and its completion raises the time-up event. The home button and the back key share one path
 * out. Score changes come from outside through UpdateScore.
 */
#include "src/award/award_game_panel.h"

#include <cmath>

#include "engine/tween/tweens.h"
#include "src/config/string_template.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(AwardGamePanel)

namespace {
std::string ScoreLabel() {
    const auto row = StringTemplate::Tem("@1044");
    return row ? row->text : std::string();
}
}  // namespace

// 9.9 seconds shows 9, and the text reads 0 during the whole last second.
int AwardGamePanel::ShownSeconds(float secondsLeft) {
    return secondsLeft > 0 ? static_cast<int>(std::floor(secondsLeft)) : 0;
}

void AwardGamePanel::SuperOnAwake() {
    b_CloseOnBack = true;
    if (btn_home) btn_home->onClick.AddFor(this, [this] { OnClickHome(); });
}

void AwardGamePanel::SuperOnStart() {
    if (slider_time) {
        slider_time->MaxValue = f_GameTime;
        slider_time->SetValue(f_GameTime);
    }
    UpdateScore(0);
    ShowTime(f_GameTime);
    // Start value and duration are the same number and the ease is linear, so the tweened value is
    // the seconds left: a 30 second round reads 18 after 12 seconds.
    engine::tweens::Value(f_GameTime, 0.0f, f_GameTime, [this](float v) { ShowTime(v); })
        .SetEase(Ease::Linear)
        .SetTarget(this)
        .SetId(this)
        .OnComplete([this] { OnTimeEnd(); });
}

void AwardGamePanel::ShowTime(float secondsLeft) {
    if (slider_time) slider_time->SetValue(secondsLeft);
    if (tx_time) tx_time->SetText(std::to_string(ShownSeconds(secondsLeft)));
    // The flag lets the recolouring happen once. Exactly 10 seconds still has the normal colour,
    // and a round shorter than that is recoloured from its first display.
    if (!b_LastTime && secondsLeft < kLastSeconds) {
        b_LastTime = true;
        if (img_a) img_a->color = c_last_time;
        if (img_b) img_b->color = c_last_time;
    }
}

void AwardGamePanel::UpdateScore(int score) {
    if (tx_score) tx_score->SetText(ScoreLabel() + std::to_string(score));
}

void AwardGamePanel::OnTimeEnd() {
    ED_OnTimeEnd();
}

void AwardGamePanel::OnClickHome() {
    ED_OnClickOut();
}

void AwardGamePanel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("btn_home", btn_home)("tx_score", tx_score)("tx_time", tx_time)("slider_time", slider_time)(
        "f_GameTime", f_GameTime)("c_last_time", c_last_time)("img_a", img_a)("img_b", img_b);
}

}  // namespace game
