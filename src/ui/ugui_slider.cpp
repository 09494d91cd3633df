/*
 * Drives two kinds of progress bar. UGUISlider keeps one number, and Start, callers and tweens all
 * change it through SetValue, which updates image and text together. UGUIItemSlider shows a count
 * as separate pieces: UpdateMaxValue makes them and ends in UpdateValue, which switches them on or
 * off, while Update picks up fields that were written directly.
 */
#include "src/ui/ugui_slider.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "src/ui/ui_tween.h"

namespace game {

using engine::Image;

RAILSHOT_REGISTER_COMPONENT(UGUISlider)
RAILSHOT_REGISTER_COMPONENT(UGUIItemSlider)

void UGUISlider::SetValue(float v) {
    if (v > MaxValue) v = MaxValue;
    progress = v;
    // A maximum above 1 scales the value to a fraction, otherwise the value is the fraction
    // itself: 30 of 40 fills 0.75 and writes 75, and 0.5 with a maximum of 1 fills 0.5. The
    // percentage is cut, not rounded.
    const float fill = MaxValue > 1 ? v / MaxValue : v;
    if (Image* img = FillRect.Get()) img->fillAmount = fill;
    if (engine::Text* t = tx_Progress.Get())
        t->text = std::to_string(static_cast<int>(fill * 100)) + unit;
}

void UGUISlider::TweenAdd(float value, ED_Void callback) {
    // One tween per slider: an older one left running would go on writing progress against the new
    // one.
    UITweens::Kill(this);
    const float from = progress;
    const bool up = value >= from;
    engine::Ref<UGUISlider> self(this);
    UITweens::Start({this, std::fabs(value - from) * TweenSpeed, 0.0f, Ease::Linear, false,
                     [self, from, value, up](float f) {
                         UGUISlider* s = self.Get();
                         if (!s) return;
                         const float v = from + (value - from) * f;
                         // Skips steps that lie behind the progress already reached, so a SetValue
                         // made meanwhile in the same direction is not undone.
                         if (up ? v >= s->progress : v <= s->progress) s->SetValue(v);
                     },
                     [callback] { callback(); }, engine::Ref<engine::Object>(this)});
}

void UGUISlider::Start() {
    if (Image* img = FillRect.Get()) {
        img->type = Image::Type::Filled;
        img->fillMethod = fillMethod;
    }
    SetValue(progress);
}

void UGUISlider::OnDestroy() {
    UITweens::Kill(this);
}

void UGUISlider::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("FillRect", FillRect)("tx_Progress", tx_Progress)("unit", unit)("fillMethod", fillMethod)(
        "progress", progress)("MaxValue", MaxValue)("TweenSpeed", TweenSpeed);
}

void UGUIItemSlider::UpdateMaxValue(int max) {
    MaxValue = max;
    while (static_cast<int>(lis_FillRect.size()) < MaxValue && go_Model) {
        engine::GameObject* piece = engine::Instantiate(go_Model.Get(), transform());
        piece->SetActive(true);
        engine::Transform* icon = piece->transform()->Find("sp_icon");
        // A piece without an "sp_icon" image is still counted, as a null entry; otherwise the loop
        // would never reach MaxValue.
        lis_FillRect.emplace_back(icon ? icon->gameObject()->GetComponent<Image>() : nullptr);
    }
    UpdateValue(Value);
}

void UGUIItemSlider::UpdateValue(int value) {
    Value = std::min(value, MaxValue);
    // Kept equal to Value so that Update sees a difference only after Value was written directly.
    now_value = Value;
    FillRect.Reset();
    for (size_t i = 0; i < lis_FillRect.size(); ++i) {
        Image* img = lis_FillRect[i].Get();
        if (!img) continue;
        const bool on = static_cast<int>(i) < Value;
        img->gameObject()->SetActive(on);
        // Ends up on the last piece shown, and stays null when none is.
        if (on) FillRect.Reset(img);
    }
}

void UGUIItemSlider::Start() {
    now_value = Value;
    UpdateMaxValue(MaxValue);
}

void UGUIItemSlider::Update() {
    if (Value != now_value) UpdateValue(Value);
    if (MaxValue != static_cast<int>(lis_FillRect.size())) UpdateMaxValue(MaxValue);
}

void UGUIItemSlider::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("FillRect", FillRect)("go_Model", go_Model)("Value", Value)("MaxValue", MaxValue)(
        "TweenSpeed", TweenSpeed);
}

}  // namespace game
