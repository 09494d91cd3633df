// The dropped-skin offer won by a real rewarded ad: the tap asks the native side for the
// ad, an unfinished one keeps the offer with the "@adsfail" tip, a finished one gives and
// wears the skin and lets the flow go on once.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "src/app/popup_tips_panel.h"
#include "src/archive/goods_manager.h"
#include "src/level/drop_out_skin.h"
#include "tests/src/app/started_game.h"

namespace {

using game::GoodsManager;
using game::GoodsType;

class DropOutSkinAd : public ::testing::Test, public apptest::StartedGame {
  protected:
    DropOutSkinAd() {
        EXPECT_TRUE(Start());
        bridge->Answer("IsIncentivizedAdAvailableForTag", true);
        auto* panel = engine::GameObject::Create("DropOutSkin");
        drop = panel->AddComponent<game::DropOutSkin>();
        auto child = [&](const char* name) {
            return engine::GameObject::Create(name, panel->transform());
        };
        drop->btn_close.Reset(child("btn_close")->AddComponent<engine::Button>());
        drop->btn_ads.Reset(child("btn_ads")->AddComponent<engine::Button>());
        drop->go_sp_mask.Reset(child("sp_mask"));
        drop->tran_data.Reset(child("data")->transform());
        drop->tran_scale.Reset(child("scale")->transform());
        drop->ED_LoadSkin.Add([this] { ++worn; });
        h.StepFrames(1);
        bridge->ClearCalls();
    }
    // The native side plays the ad to its end or closes it early.
    void Watch(bool toTheEnd) {
        bridge->Send("callback_didShowAdWithTag", "");
        bridge->Send(
            toTheEnd ? "callback_didCompleteAdWithTag" : "callback_didFailToCompleteAdWithTag", "");
        bridge->Send("callback_didHideAdWithTag", "");
        h.StepFrames(1);
    }
    std::string Tip() const {
        game::PopupTipsPanel* tip = game::PopupTipsPanel::mPopupTipsPanel();
        engine::Transform* text = tip ? tip->transform()->Find("Text") : nullptr;
        return text ? text->gameObject()->GetComponent<engine::Text>()->text : "";
    }

    game::DropOutSkin* drop = nullptr;
    int worn = 0, followUps = 0;
};

TEST_F(DropOutSkinAd, AnUnfinishedAdKeepsTheOfferAndAFinishedOneGivesTheSkinOnce) {
    drop->SetSkinKey("viking");
    drop->PopupPanel([this] { ++followUps; });
    const struct Step {
        const char* name;
        bool toTheEnd;
        bool owned;
        int followUps;
    } steps[] = {{"closed early", false, false, 0}, {"watched to the end", true, true, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        bridge->ClearCalls();
        drop->btn_ads->onClick();
        ASSERT_EQ(bridge->CountOf("ShowIncentivizedAdForTag"), 1) << "the tap asks for the ad";
        Watch(s.toTheEnd);
        EXPECT_EQ(GoodsManager::IsHaveGoods(GoodsType::Skin, "viking"), s.owned);
        EXPECT_EQ(followUps, s.followUps);
        EXPECT_EQ(worn, s.followUps);
        if (!s.toTheEnd) {
            EXPECT_EQ(Tip(), "Watch the whole video to get the reward.");
        }
    }
    EXPECT_EQ(GoodsManager::GetUseGoods(GoodsType::Skin, ""), "viking") << "and wears it";
    bridge->ClearCalls();
    drop->btn_ads->onClick();  // the offer is over
    drop->btn_close->onClick();
    EXPECT_EQ(bridge->CountOf("ShowIncentivizedAdForTag"), 0);
    EXPECT_EQ(followUps, 1);
}

}  // namespace
