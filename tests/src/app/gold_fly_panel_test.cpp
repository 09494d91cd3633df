#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "src/app/gold_fly_panel.h"
#include "src/archive/currency_manager.h"
#include "src/ui/panel_manager.h"

namespace {

using namespace engine;
using namespace game;

// The panel only shows the flight: whoever opens it pays in its end callback (the win
// screen's tests prove that payment), so this proves the callback's timing.
TEST(GoldFlyPanel, ItsEndCallbackRunsOnceWhenTheCoinsArriveAndThePanelCloses) {
    engine::testing::Harness h;
    h.NewScene();
    h.Instantiate("UI/Prefabs/UICanva");
    h.StepFrames(1);
    const int before = CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count;
    int ended = 0;
    GoldFlyPanel* fly = PanelManager::Instance()->Create<GoldFlyPanel>(
        "UI/Prefabs/GoldFlyPanel", h.Find("UICanva/Canvas_Top")->transform(), [&](GoldFlyPanel* p) {
            p->StartPoint = {270, 300, 0};
            p->GoldCount = 12;
            p->ED_OnPlayEnd.Add([&] { ++ended; });
        });
    ASSERT_NE(fly, nullptr);
    ASSERT_TRUE(fly->goldParticleGo);
    Ref<GameObject> go(fly->gameObject());
    auto* ps = fly->goldParticleGo->currentParticleSystem.Get();
    h.StepSeconds(0.5f);
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_EQ(ended, 0);  // not before the coins arrive
    // Coins near their end of life sit at the target.
    std::vector<Particle> parts;
    h.StepUntil(
        [&] {
            ps->GetParticles(parts);
            return !parts.empty() && parts.front().remainingLifetime < 0.05f;
        },
        3.0f);
    ASSERT_FALSE(parts.empty());
    const Vector3 target = fly->tran_pos->position();
    EXPECT_LT(glm::length(parts.front().position - target), 12.0f);  // screen pixels
    h.StepSeconds(2.0f);
    EXPECT_EQ(ended, 1);
    // The flight itself pays nothing.
    EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count, before);
    EXPECT_FALSE(go);
}

TEST(ParticleSystemTarget, WithoutATargetNothingPlaysAndTheEndRunsOncePerPlay) {
    engine::testing::Harness h;
    h.NewScene();
    GameObject* g = GameObject::Create("fx");
    g->SetActive(false);
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->playOnAwake = false;
    ps->duration = 0.2f;
    ps->startLifetime = MinMax(0.5f);
    auto* t = g->AddComponent<ParticleSystemTarget>();
    g->SetActive(true);
    int ends = 0;
    t->ED_OnPlayEnd.Add([&] { ++ends; });
    t->Play({0, 0, 0}, nullptr, 5);
    h.StepSeconds(1.0f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(h.log().Contains("no target"));
    GameObject* target = GameObject::Create("target");
    target->transform()->SetPosition({10, 0, 0});
    t->Play({0, 0, 0}, target->transform(), 5);
    h.StepSeconds(2.0f);
    EXPECT_EQ(ends, 1);
    t->Play({0, 0, 0}, target->transform(), 5);  // the callback was cleared after it ran
    h.StepSeconds(2.0f);
    EXPECT_EQ(ends, 1);
}

}  // namespace
