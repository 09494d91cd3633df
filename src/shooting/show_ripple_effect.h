#pragma once
// A bar-graph waveform painted into the texture of a raw image: each column's bar relaxes
// toward height 1; SetStrengh throws three noisy bursts of 55 columns (light, medium,
// heavy amplitudes from v3_RippleImpact).
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

namespace game {

class ShowRippleEffect : public engine::Behaviour {
    RAILSHOT_COMPONENT(ShowRippleEffect, engine::Behaviour)
  public:
    enum class RippleImpactType { Light = 0, Medium = 1, Heavy = 2 };
    // Sizes the three bursts fit in, and a texture the phone can hold.
    static constexpr int kMinWidth = 3 * 70, kMaxWidth = 2048;
    static constexpr int kMinHeight = 4, kMaxHeight = 1024;
    static constexpr int kSegment = 55;

    float Amplitude = 5;
    float rate = 1;
    float time = 1;
    engine::Vector3 v3_RippleImpact{1.1f, 1.2f, 1.3f};  // light, medium, heavy
    engine::Color color_Ripple = engine::Color::White();
    engine::Color color_Backgroud{0, 0, 0, 0};
    std::shared_ptr<engine::Texture> texture;
    engine::Ref<engine::RawImage> rawImage;
    int width = 400, height = 200;  // pixels
    float m_Amplitude = 0;
    std::vector<float> Pixels;  // bar half-height per column
    int randomA = 0, randomB = 0, randomC = 0;
    int lengthA = kSegment, lengthB = kSegment, lengthC = kSegment;
    // The Q, W, E and A keys kick and redraw it: a developer's aid, off in the game.
    bool b_DevKeys = false;

    void SetStrengh(RippleImpactType type);
    void Draw();

    void Awake() override;
    void Start() override;
    void Update() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void Burst(int start, int length);
};

}  // namespace game
