// The dropped-skin offer: skipped without a drop, the icon's flight to the corner, and
// a follow-up that runs once whether the offer is declined, tapped twice or won by ad.
#include <gtest/gtest.h>

#include "src/archive/goods_manager.h"
#include "src/level/drop_out_skin.h"
#include "tests/src/level/level_fixture.h"

namespace game::leveltest {
namespace {

// Builds the offer panel by hand with the children the tests need. The mask starts inactive, so
// its active flag tells whether the offer opened, and the two counters record how often the
// follow-up and the skin load ran.
class DropSkin : public LevelFixture {
  protected:
    DropSkin() {
        auto* panel = engine::GameObject::Create("GamePanel");
        drop = panel->AddComponent<DropOutSkin>();
        auto child = [&](const char* name) {
            return engine::GameObject::Create(name, panel->transform());
        };
        drop->btn_close.Reset(child("btn_close")->AddComponent<engine::Button>());
        drop->btn_ads.Reset(child("btn_ads")->AddComponent<engine::Button>());
        drop->go_sp_mask.Reset(child("sp_mask"));
        drop->go_sp_mask->SetActive(false);
        drop->tran_data.Reset(child("data")->transform());
        drop->tran_scale.Reset(child("scale")->transform());
        drop->ED_LoadSkin.Add([this] { ++loads; });
        // The frame comes after the wiring, so start-up work done in it finds the buttons and the
        // mask in place.
        h.StepFrames(1);
    }
    void Open() {
        drop->PopupPanel([this] { ++followUps; });
    }

    DropOutSkin* drop = nullptr;
    int followUps = 0, loads = 0;
};

TEST_F(DropSkin, WithoutADropTheFlowGoesOnAtOnce) {
    Open();
    EXPECT_EQ(followUps, 1);
    EXPECT_FALSE(drop->go_sp_mask->activeSelf());
}

TEST_F(DropSkin, TheIconPopsOutAndFliesToTheCorner) {
    auto* start = engine::GameObject::Create("start")->transform();
    auto* end = engine::GameObject::Create("end")->transform();
    start->SetPosition({100, 200, 0});
    end->SetPosition({500, 900, 0});
    drop->SetSkinKey("cowboy");
    engine::GameObject::Create("icon", drop->tran_data.Get());
    drop->PopupIcon(start, end);
    // The icon was the sole child before the call. Index 1 now means that something was put in at
    // index 0, and later siblings draw over earlier ones.
    EXPECT_EQ(drop->tran_data->GetChild(1)->gameObject()->name(), "icon") << "over the burst";
    // The burst behind the icon, shown for the pop and then given back to the pool.
    auto burst = [&] {
        // Matches the start of the name, so a suffix on the copy does no harm, and skips inactive
        // objects, so a burst handed back counts as gone.
        for (int i = 0; i < drop->tran_data->childCount(); ++i)
            if (engine::GameObject* go = drop->tran_data->GetChild(i)->gameObject();
                go->name().rfind(DropOutSkin::kEffect, 0) == 0 && go->activeSelf())
                return true;
        return false;
    };
    EXPECT_TRUE(burst());
    // No frame has been stepped yet, so the call itself must have moved the icon to its start.
    EXPECT_EQ(drop->tran_data->position(), start->position());
    h.StepSeconds(1.5f);
    EXPECT_NEAR(engine::Distance(drop->tran_data->position(), end->position()), 0, 0.01f);
    EXPECT_NEAR(drop->tran_data->localScale().x, 0.6f, 0.01f);
    EXPECT_FALSE(burst());
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(DropSkin, DecliningRunsTheFollowUpOnceAndLeavesTheSkinUnowned) {
    drop->SetSkinKey("cowboy");
    Open();
    EXPECT_TRUE(drop->go_sp_mask->activeSelf());
    EXPECT_EQ(followUps, 0);
    drop->btn_close->onClick();
    // The first tap has used up the follow-up. This one and the ad tap after it must leave the
    // count at 1.
    drop->btn_close->onClick();
    drop->btn_ads->onClick();
    EXPECT_EQ(followUps, 1);
    drop->CallbackAdsGetSkin(true);  // an ad answer after the offer closed
    EXPECT_FALSE(GoodsManager::IsHaveGoods(GoodsType::Skin, "cowboy"));
    EXPECT_EQ(loads, 0);
}

TEST_F(DropSkin, AFailedAdKeepsTheOfferAndAWatchedOneGivesAndWearsTheSkin) {
    drop->SetSkinKey("viking");
    Open();
    // A failed ad must not use up the follow-up, or the successful answer below would have nothing
    // left to run.
    drop->CallbackAdsGetSkin(false);
    EXPECT_EQ(followUps, 0);
    EXPECT_FALSE(GoodsManager::IsHaveGoods(GoodsType::Skin, "viking"));
    drop->CallbackAdsGetSkin(true);
    EXPECT_TRUE(GoodsManager::IsHaveGoods(GoodsType::Skin, "viking"));
    EXPECT_EQ(GoodsManager::GetUseGoods(GoodsType::Skin, ""), "viking");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(followUps, 1);
    // The offer is settled by now, so neither a late close nor a repeated ad answer may raise
    // either counter.
    drop->btn_close->onClick();
    drop->CallbackAdsGetSkin(true);
    EXPECT_EQ(followUps, 1);
    EXPECT_EQ(loads, 1);
}

}  // namespace
}  // namespace game::leveltest
