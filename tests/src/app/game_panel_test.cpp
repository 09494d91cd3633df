// The in-play panel: the hurt flash (a loss flashes, a heal does not), the bars, the
// home button, and the screen point of a world point.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "engine/ui/rect_transform.h"
#include "src/app/game_panel.h"

namespace {

using namespace engine;
using game::GamePanel;
using game::UGUISlider;

// A panel built by hand with just the health slider, the flash group and the home button. The
// other fields stay unset, so tests on this stage also show that health updates work without the
// text labels. Building it on a switched-off root lets the fields be filled before the panel
// wakes.
struct PanelStage {
    engine::testing::Harness h;
    GamePanel* panel = nullptr;
    PanelStage() {
        h.NewScene();
        h.Instantiate("UI/Prefabs/UICanva");
        auto* root = GameObject::Create("GamePanel", h.Find("UICanva/Canvas")->transform());
        auto* hp = GameObject::Create("Hp", root->transform());
        auto* fill = GameObject::Create("Fill", hp->transform())->AddComponent<Image>();
        auto* slider = hp->AddComponent<UGUISlider>();
        slider->FillRect.Reset(fill);
        auto* flash = GameObject::Create("Flash", root->transform())->AddComponent<CanvasGroup>();
        auto* home = GameObject::Create("Home", root->transform())->AddComponent<Button>();
        root->SetActive(false);  // wired before it wakes, as a prefab's fields are
        panel = root->AddComponent<GamePanel>();
        panel->slider_Hp.Reset(slider);
        panel->cg_group.Reset(flash);
        panel->btn_home.Reset(home);
        root->SetActive(true);
        // Runs the panel's first frame, so that a test begins after its set-up.
        h.StepFrames(1);
    }
    float Flash() const { return panel->cg_group->alpha; }
};

// The flash follows from comparing the new health with the last one: 100 to 70 is a loss and
// flashes, 70 to 90 is a gain and does not. It rises for kFlashSeconds and fades for as long
// again.
TEST(GamePanel, ALossFlashesOnceAndAHealDoesNot) {
    PanelStage s;
    s.panel->OnUpdatePlayerHp(100, 100);
    s.h.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(s.Flash(), 0.0f);  // full health from full: no loss
    s.panel->OnUpdatePlayerHp(70, 100);
    // The slider holds the health itself, not a fraction; the fill amount checked at the end is
    // the fraction, 90 / 100 = 0.9.
    EXPECT_FLOAT_EQ(s.panel->slider_Hp->Value(), 70.0f);
    s.h.StepSeconds(GamePanel::kFlashSeconds);
    EXPECT_GT(s.Flash(), 0.9f);
    // The extra 0.05 seconds lets the fade finish even when the frames do not add up exactly to
    // its length.
    s.h.StepSeconds(GamePanel::kFlashSeconds + 0.05f);
    EXPECT_FLOAT_EQ(s.Flash(), 0.0f);
    s.panel->OnUpdatePlayerHp(90, 100);  // healed
    // At this moment a flash wrongly begun by the heal would be near its brightest, so a zero here
    // is telling.
    s.h.StepSeconds(GamePanel::kFlashSeconds);
    EXPECT_FLOAT_EQ(s.Flash(), 0.0f);
    EXPECT_FLOAT_EQ(s.panel->slider_Hp->FillRect->fillAmount, 0.9f);
}

TEST(GamePanel, TheHomeButtonLeavesAndAPointBehindTheCameraHasNoScreenPlace) {
    PanelStage s;
    int left = 0;
    s.panel->ED_OnGamePanelClickOut = [&] { ++left; };
    s.panel->btn_home->onClick();
    EXPECT_EQ(left, 1);

    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, 0});
    // The point lies on the axis of a camera at the origin that looks along +z, so it must land in
    // the middle of the canvas, within one unit. The mirrored point at -10 gives no value, not a
    // mirrored position.
    const auto ahead = GamePanel::HUDFollow({0, 0, 10});
    ASSERT_TRUE(ahead.has_value());
    const Vector2 size = RectTransformUtil::Size(s.h.Find("UICanva/Canvas")->transform());
    EXPECT_NEAR(ahead->x, size.x * 0.5f, 1.0f);
    EXPECT_NEAR(ahead->y, size.y * 0.5f, 1.0f);
    EXPECT_FALSE(GamePanel::HUDFollow({0, 0, -10}).has_value());
}

TEST(GamePanel, ThePanelAsShippedIsWiredAndSetsUpOnItsFirstFrame) {
    engine::testing::Harness h;
    h.NewScene();
    h.Instantiate("UI/Prefabs/UICanva");
    GameObject* go = h.Instantiate("UI/Prefabs/GamePanel", h.Find("UICanva/Canvas")->transform());
    ASSERT_NE(go, nullptr);
    auto* panel = go->GetComponent<GamePanel>();
    ASSERT_NE(panel, nullptr);
    // Set before the first frame, because the panel builds its level pieces then, as many as this
    // count says.
    panel->i_NodeCount = 4;
    int left = 0;
    panel->ED_OnGamePanelClickOut = [&] { ++left; };
    h.StepFrames(1);
    // Asserted before use: the checks below reach through these fields and would crash on an
    // unwired one.
    ASSERT_TRUE(panel->slider_Hp && panel->slider_Hp->FillRect && panel->cg_group && panel->go_top);
    ASSERT_TRUE(panel->slider_level && panel->btn_home && panel->tran_start && panel->rect_end);
    EXPECT_EQ(panel->slider_level->lis_FillRect.size(), 4u);
    panel->OnUpdateLevel(3);
    // Counts the pieces whose icon is switched on: level 3 of 4 lights three of them.
    int lit = 0;
    for (const auto& piece : panel->slider_level->lis_FillRect)
        lit += piece && piece->gameObject()->activeSelf();
    EXPECT_EQ(lit, 3);
    EXPECT_EQ(panel->tx_chapter_now->text, "1");
    EXPECT_EQ(panel->tx_chapter_last->text, "2");
    EXPECT_FALSE(panel->go_BossIcon_l->activeSelf());
    EXPECT_FALSE(panel->go_BossIcon_r->activeSelf());
    EXPECT_FLOAT_EQ(panel->cg_group->alpha, 0.0f);
    panel->btn_home->onClick();
    EXPECT_EQ(left, 1);
}

TEST(GamePanel, TheShippedBarsFitTheirStopsAndLabelTheHealth) {
    // The pieces are made once, on the first frame, so another number of stops needs a fresh scene
    // and panel.
    for (int stops : {1, 5, 12}) {
        SCOPED_TRACE(stops);
        engine::testing::Harness h;
        h.NewScene();
        h.Instantiate("UI/Prefabs/UICanva");
        GameObject* go =
            h.Instantiate("UI/Prefabs/GamePanel", h.Find("UICanva/Canvas")->transform());
        auto* panel = go->GetComponent<GamePanel>();
        panel->i_NodeCount = stops;
        h.StepFrames(2);
        Transform* bar = panel->slider_level->transform();
        // Positions are measured from the middle of the bar, so it spans -half to +half. For a bar
        // 200 wide, a piece 20 wide may have its centre between -90 and 90, give or take the 0.5
        // allowed for rounding.
        const float half = RectTransformUtil::Size(bar).x * 0.5f;  // pieces sit in its frame
        ASSERT_EQ(panel->slider_level->lis_FillRect.size(), static_cast<size_t>(stops));
        for (const auto& icon : panel->slider_level->lis_FillRect) {
            // The list holds the icons; the piece that takes up room on the bar is the icon's
            // parent.
            Transform* piece = icon->transform()->parent();
            const float w = RectTransformUtil::Size(piece).x * 0.5f;
            EXPECT_GE(piece->localPosition().x - w, -half - 0.5f);
            EXPECT_LE(piece->localPosition().x + w, half + 0.5f);
        }
        ASSERT_TRUE(panel->tx_Hp && panel->tx_HpShadow);
        panel->OnUpdatePlayerHp(72, 100);
        EXPECT_EQ(panel->tx_Hp->text, "72/100");
        EXPECT_EQ(panel->tx_HpShadow->text, "72/100");
    }
    // Low health turns the bar red; a heal gives it back its own colour.
    engine::testing::Harness h;
    h.NewScene();
    h.Instantiate("UI/Prefabs/UICanva");
    auto* panel = h.Instantiate("UI/Prefabs/GamePanel", h.Find("UICanva/Canvas")->transform())
                      ->GetComponent<GamePanel>();
    h.StepFrames(1);
    Image* fill = panel->slider_Hp->FillRect.Get();
    // Read before any health update, while the bar still has the colour it was shipped with.
    const Color own = fill->color;
    // If the two colours were equal, the steps below could not tell low health from normal.
    ASSERT_NE(own, GamePanel::kLowHpColor);
    // The limit is exclusive: 30 of 100 keeps the bar's own colour and 29 turns it. A maximum of 0
    // leaves no fraction to judge and counts as not low.
    const struct {
        int hp, max;
        bool low;
    } steps[] = {{100, 100, false}, {30, 100, false}, {29, 100, true},
                 {0, 100, true},    {80, 100, false}, {5, 0, false}};
    // The steps share one panel and their order matters: 80 after 0 shows that the colour comes
    // back.
    for (const auto& s : steps) {
        panel->OnUpdatePlayerHp(s.hp, s.max);
        EXPECT_EQ(fill->color, s.low ? GamePanel::kLowHpColor : own) << s.hp << "/" << s.max;
    }
    // A hit past zero or a heal past the top never shows a number outside the bar.
    const struct {
        int hp, max;
        const char* text;
    } cases[] = {{100, 100, "100/100"},
                 {0, 100, "0/100"},
                 {-30, 100, "0/100"},
                 {130, 120, "120/120"},
                 {5, -1, "0/0"}};
    // The maximum is kept at 0 or above and the health between 0 and that maximum: 130 of 120
    // reads "120/120", and 5 of -1 becomes 0 of 0.
    for (const auto& c : cases)
        EXPECT_EQ(GamePanel::HpText(c.hp, c.max), c.text) << c.hp << "/" << c.max;
}

}  // namespace
