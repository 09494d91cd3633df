/*
 * Runs the shop panel inside a started game to check its tabs and its ways of closing, then drives
 * the star slider on a bare scene. The panel tests assert ok first, because nothing can be opened
 * unless the game started. Closing is checked in two stages: the close event right after the taps,
 * and the destroyed panel after a second of stepped time.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "src/app/game_scene.h"
#include "src/shop/item_panel.h"
#include "src/shop/star_slider_control.h"
#include "tests/src/shop/shop_fixture.h"

namespace {

using namespace game;

class ItemPanelTest : public ::testing::Test, public shoptest::ShopFixture {};

TEST_F(ItemPanelTest, OpensOnTheTabAskedForAndTheTogglesSwitchTabs) {
    ASSERT_TRUE(ok);
    ItemPanel* shop = Open<ItemPanel>(ItemPanel::kPath, [](ItemPanel* p) { p->i_OpenType = 1; });
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->go_Skin->activeSelf());
    EXPECT_FALSE(shop->go_Weapon->activeSelf());
    EXPECT_TRUE(shop->toggle_Skin->isOn());
    shop->toggle_Weapon->SetIsOn(true);
    EXPECT_TRUE(shop->go_Weapon->activeSelf());
    EXPECT_FALSE(shop->go_Skin->activeSelf());
    EXPECT_EQ(CountEvents("click_open shop"), 1);
}

// Every way out, tapped together in one frame: one close, one report.
TEST_F(ItemPanelTest, ClosesOnceHoweverItsCloseButtonsAreTapped) {
    ASSERT_TRUE(ok);
    ItemPanel* shop = Open<ItemPanel>(ItemPanel::kPath);
    ASSERT_NE(shop, nullptr);
    // Turns false once the panel is destroyed, which the raw pointer cannot tell.
    engine::Ref<ItemPanel> frame(shop);
    int closed = 0;
    shop->ED_OnClosePanel.Add([&] { ++closed; });
    shop->btn_Close->onClick();
    shop->btn_Home->onClick();
    shop->btn_Close->onClick();
    shop->OnBack();
    // Read before any time is stepped, so the event has to fire within the first tap and the three
    // later calls must add nothing.
    EXPECT_EQ(closed, 1);
    h.StepSeconds(1.0f);
    EXPECT_FALSE(frame);
    EXPECT_EQ(CountEvents("click_close shop"), 1);
}

TEST_F(ItemPanelTest, ClosingWithoutAGameSceneSkipsTheReload) {
    ASSERT_TRUE(ok);
    if (GameScene* scene = GameScene::Instance()) engine::DestroyImmediate(scene->gameObject());
    ASSERT_EQ(GameScene::Instance(), nullptr);
    ItemPanel* shop = Open<ItemPanel>(ItemPanel::kPath);
    ASSERT_NE(shop, nullptr);
    engine::Ref<ItemPanel> frame(shop);
    shop->OnClosePanel();
    h.StepSeconds(1.0f);
    EXPECT_FALSE(frame);
}

TEST(StarSliderControl, TheStarCountStaysWithinNoneAndAllStars) {
    engine::testing::Harness h;
    h.NewScene();
    auto* bar = engine::GameObject::Create("bar")->AddComponent<StarSliderControl>();
    std::vector<engine::Animator*> stars;
    for (int i = 0; i < 3; ++i) {
        stars.push_back(engine::GameObject::Create("star")->AddComponent<engine::Animator>());
        bar->mLis_An_Star.emplace_back(stars.back());
    }
    // The steps share one slider, so each count builds on the one before. The first loss leaves 2
    // of 3 stars, the fourth stays at 0, and the fourth gain stays at 3.
    struct Step {
        bool lose;
        int count;
    } steps[] = {{true, 2},  {true, 1},  {true, 0},  {true, 0},
                 {false, 1}, {false, 2}, {false, 3}, {false, 3}};
    for (const auto& s : steps) {
        if (s.lose)
            bar->LoseOneStar();
        else
            bar->GetOneStar();
        EXPECT_EQ(bar->i_StartStarCount, s.count);
    }
}

}  // namespace
