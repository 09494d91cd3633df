/*
 * Keeps one bar height per column in Pixels and repaints the whole texture from it. Start must run
 * first, as it fixes the size and creates the texture and the columns; until then Draw returns at
 * once and SetStrengh only records the amplitude. Afterwards SetStrengh raises columns through
 * Burst, and each Update calls Draw, which eases them toward 1 and paints them.
 */
#include "src/shooting/show_ripple_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/noise.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(ShowRippleEffect)

void ShowRippleEffect::Awake() {
    if (!rawImage) rawImage.Reset(GetComponent<engine::RawImage>());
}

void ShowRippleEffect::Start() {
    if (engine::RawImage* img = rawImage.Get()) {
        // The image's rectangle replaces the width and height fields, which count only when there
        // is no image.
        const engine::Vector2 size = engine::RectTransformUtil::Size(img->transform());
        width = static_cast<int>(size.x);
        height = static_cast<int>(size.y);
    }
    // A rectangle too narrow for the three bursts, or absurdly large, would paint outside
    // the columns or ask for a texture no device holds.
    const int w = std::clamp(width, kMinWidth, kMaxWidth);
    const int h = std::clamp(height, kMinHeight, kMaxHeight);
    if (w != width || h != height)
        engine::Log::Error(
            "ShowRippleEffect on \"{}\": size {}x{} out of {}..{} x {}..{}; {}x{} used",
            gameObject()->name(), width, height, kMinWidth, kMaxWidth, kMinHeight, kMaxHeight, w,
            h);
    width = w;
    height = h;
    Pixels.assign(static_cast<size_t>(width), 0.0f);
    engine::Bitmap bmp;
    bmp.width = width;
    bmp.height = height;
    // An int holds the product: the largest size gives 2048 x 1024 x 4 = 8,388,608 bytes.
    bmp.rgba.assign(static_cast<size_t>(width * height * 4), 0);
    texture = std::make_shared<engine::Texture>("ShowRippleEffect", std::move(bmp));
    texture->filterMode = engine::FilterMode::Point;
    texture->mipmaps = false;
    if (engine::RawImage* img = rawImage.Get()) img->runtimeTexture = texture;
}

void ShowRippleEffect::Draw() {
    if (!texture || Pixels.empty()) return;
    engine::Bitmap bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.rgba.resize(static_cast<size_t>(width * height * 4));
    // Writes without a bounds check, so the loops below must keep x and the row inside the bitmap.
    const auto put = [&](int x, int yFromTop, const engine::Color& c) {
        uint8_t* p = &bmp.rgba[static_cast<size_t>((yFromTop * width + x) * 4)];
        const float v[4] = {c.r, c.g, c.b, c.a};
        for (int k = 0; k < 4; ++k)
            p[k] = static_cast<uint8_t>(std::lround(std::clamp(v[k], 0.0f, 1.0f) * 255.0f));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            put(x, y, color_Backgroud);
    const int mid = height / 2;
    // With time 1 at 60 frames a second k is 1/30, so a bar of 31 drops to 30. The clamp keeps a
    // long frame from carrying a bar past 1.
    const float k = std::clamp(time * engine::Time::deltaTime() * 2.0f, 0.0f, 1.0f);
    for (int i = 0; i < width; ++i) {
        float& bar = Pixels[static_cast<size_t>(i)];
        bar += (1.0f - bar) * k;
        const int half = std::clamp(static_cast<int>(bar), 0, mid);
        // At height 200 mid is 100, and a bar of 100 would reach row 200, one past the last,
        // without the upper bound.
        for (int y = std::max(0, mid - half); y <= std::min(height - 1, mid + half); ++y)
            put(i, y, color_Ripple);
    }
    texture->SetImage(std::move(bmp));
}

void ShowRippleEffect::Update() {
    Draw();
    if (!b_DevKeys || !engine::Application::developerMode()) return;
    if (engine::Input::GetKeyDown("q")) SetStrengh(RippleImpactType::Heavy);
    if (engine::Input::GetKeyDown("w")) SetStrengh(RippleImpactType::Medium);
    if (engine::Input::GetKeyDown("e")) SetStrengh(RippleImpactType::Light);
    if (engine::Input::GetKeyDown("a")) Draw();
}

void ShowRippleEffect::Burst(int start, int length) {
    const float seed = engine::Random::Range(0.0f, 100.0f);
    for (int j = 0; j < length; ++j) {
        const int i = start + j;
        if (i < 0 || i >= static_cast<int>(Pixels.size())) continue;
        // Full height in the middle, falling off over about 10 columns at both ends.
        const int edge = std::min(j, length - 1 - j);
        // Edge 5 gives 0.5 times a random 0.3 to 1; edge 0 gives 0, so a burst's outermost columns
        // keep their bars.
        const float fall =
            edge >= 10 ? 1.0f
                       : (static_cast<float>(edge) / 10.0f) * engine::Random::Range(0.3f, 1.0f);
        const float n = std::abs(engine::Noise::Perlin(seed + j * 0.37f, 0.5f)) * 2.0f;
        // The larger value wins, so a burst never lowers a bar that is still tall or that an
        // overlapping burst raised. With n 1, amplitude 1.3, random factor 1, fall 1 and height
        // 200 the bar is 26.
        Pixels[static_cast<size_t>(i)] = std::max(
            Pixels[static_cast<size_t>(i)], n * Amplitude * engine::Random::Range(1.0f, 1.3f) *
                                                fall * static_cast<float>(height) * 0.1f);
    }
}

void ShowRippleEffect::SetStrengh(RippleImpactType type) {
    switch (type) {
        case RippleImpactType::Heavy:
            Amplitude = v3_RippleImpact.z;
            break;
        case RippleImpactType::Medium:
            Amplitude = v3_RippleImpact.y;
            break;
        case RippleImpactType::Light:
            Amplitude = v3_RippleImpact.x;
            break;
    }
    if (Pixels.empty()) return;
    const int third = static_cast<int>(Pixels.size()) / 3;
    randomA = engine::Random::Range(10, third);
    randomB = engine::Random::Range(third, 2 * third);
    // Width 400 gives third 133 and starts 266 to 343, so the burst ends at column 397 at the
    // latest. At the minimum width 210 the starts are 140 to 154; a third of 55 or less would
    // leave none.
    randomC = engine::Random::Range(2 * third, 3 * third - kSegment);
    lengthA = lengthB = lengthC = kSegment;
    Burst(randomA, lengthA);
    Burst(randomB, lengthB);
    Burst(randomC, lengthC);
}

void ShowRippleEffect::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("Amplitude", Amplitude)("rate", rate)("time", time)("v3_RippleImpact", v3_RippleImpact)(
        "color_Ripple", color_Ripple)("color_Backgroud", color_Backgroud)("rawImage", rawImage)(
        "width", width)("height", height)("b_DevKeys", b_DevKeys);
}

}  // namespace game
