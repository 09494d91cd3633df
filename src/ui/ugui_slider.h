#pragma once
// A progress bar on a filled image, with an optional percentage text.
#include <string>

#include "engine/core/callbacks.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class UGUISlider : public engine::Behaviour {
    RAILSHOT_COMPONENT(UGUISlider, engine::Behaviour)
  public:
    engine::Ref<engine::Image> FillRect;
    engine::Ref<engine::Text> tx_Progress;
    std::string unit = "%";
    engine::Image::FillMethod fillMethod = engine::Image::FillMethod::Horizontal;
    float progress = 1.0f;
    float MaxValue = 1.0f;
    float TweenSpeed = 3.0f;  // seconds per unit of change

    float Value() const { return progress; }
    // Capped at MaxValue; fills the image and writes the percentage.
    void SetValue(float v);
    // Moves to `value` over |value - progress| * TweenSpeed seconds, never backwards.
    void TweenAdd(float value, ED_Void callback = {});

    void Start() override;
    void OnDestroy() override;
    void Visit(engine::FieldVisitor& v) override;
};

// A bar of discrete pieces copied from a template; the first `Value` are shown.
class UGUIItemSlider : public engine::Behaviour {
    RAILSHOT_COMPONENT(UGUIItemSlider, engine::Behaviour)
  public:
    engine::Ref<engine::Image> FillRect;
    engine::Ref<engine::GameObject> go_Model;
    int Value = 1;
    int MaxValue = 1;
    float TweenSpeed = 3.0f;
    int now_value = 1;
    std::vector<engine::Ref<engine::Image>> lis_FillRect;

    void UpdateMaxValue(int max);
    void UpdateValue(int value);

    void Start() override;
    void Update() override;
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
