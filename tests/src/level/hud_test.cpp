// The combat HUD over an enemy: one number per hit, placed where the enemy's HUD point
// is on screen, rising and then pooled; a health bar that follows the health, shows
// from the first hit and leaves at death.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "src/app/drop_hp_hud.h"
#include "src/app/hp_hud.h"
#include "src/shooting/hit_effects.h"
#include "tests/src/level/level_fixture.h"

namespace game::leveltest {
namespace {

using engine::RectTransformUtil;
using engine::Vector2;
using engine::Vector3;

class CombatHud : public LevelFixture {
  protected:
    CombatHud() {
        h.Instantiate("UI/Prefabs/UICanva");
        cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
        cam->transform()->SetPosition({0, 1.5f, -6});
        h.StepFrames(1);
    }
    // The numbers on screen now.
    static std::vector<DropHpHUD*> Shown() {
        std::vector<DropHpHUD*> out;
        for (DropHpHUD* d : engine::FindObjectsOfType<DropHpHUD>())
            if (d->gameObject()->activeInHierarchy()) out.push_back(d);
        return out;
    }
    engine::Camera* cam = nullptr;
};

TEST_F(CombatHud, AHitShowsOneNumberAtTheEnemyThatRisesAndGoesBackToThePool) {
    CharacterEnemy* e = MakeEnemy({0.4f, 0, 0});
    HPHUD::Watch(e);
    // The hit effect announces the same hit too; the HUD does not draw that one.
    int effectNumbers = 0;
    if (HitEffects* fx = HitEffects::Instance())
        fx->ED_OnShowDamage.Add([&](Vector3, float, bool) { ++effectNumbers; });
    Part(e, true)->DoBulletHit({0.4f, 1.7f, 0}, {100, 0, 3, PropertyType::None});
    if (HitEffects* fx = HitEffects::Instance())
        fx->Show({{0.4f, 1.7f, 0}, {0, 0, -1}, 110, HitSurface::Head});

    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    DropHpHUD* n = shown[0];
    EXPECT_EQ(n->tx_dropHp->text, DropHpHUD::TextOf(110, BulletHitData::kHead));
    EXPECT_NE(n->tx_dropHp->text.find("110"), std::string::npos);
    EXPECT_EQ(n->tx_dropHp->color, DropHpHUD::kGold);
    EXPECT_EQ(n->tx_shadow->text, n->tx_dropHp->text);
    EXPECT_EQ(n->transform()->parent(), h.Find(DropHpHUD::kCanvas)->transform());

    // On screen at the HUD point: right of centre (the enemy stands at x = 0.4), above it.
    const Vector3 vp = cam->WorldToViewportPoint(e->tran_HUD->position());
    const Vector2 size = RectTransformUtil::Size(n->sCanvas.Get());
    const Vector2 at = RectTransformUtil::GetAnchoredPosition(n->transform());
    EXPECT_NEAR(at.x, vp.x * size.x, 1.0f);
    EXPECT_NEAR(at.y, vp.y * size.y, 1.0f);
    EXPECT_GT(vp.x, 0.5f);

    h.StepSeconds(DropHpHUD::kSeconds * 0.5f);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_GT(n->tran_view->localPosition().y, DropHpHUD::kRise * 0.5f);
    EXPECT_LT(n->cg_view->alpha, 1.01f);
    h.StepSeconds(DropHpHUD::kSeconds * 0.6f);
    EXPECT_TRUE(Shown().empty());

    // The next hit reuses the pooled number, from the start of its motion and in white.
    Part(e, false)->DoBulletHit({1, 1, 0}, {40, 0, 3, PropertyType::None});
    shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], n);
    EXPECT_EQ(n->tx_dropHp->text, "40");
    EXPECT_EQ(n->tx_dropHp->color, DropHpHUD::ColorOf(3));
    EXPECT_FLOAT_EQ(n->cg_view->alpha, 1.0f);
    EXPECT_LT(n->tran_view->localPosition().y, 1.0f);
}

TEST_F(CombatHud, TheBarShowsFromTheFirstHitFollowsTheHealthAndLeavesAtDeath) {
    CharacterEnemy* e = MakeEnemy({0, 0, 0}, 200);
    HPHUD* bar = HPHUD::Watch(e);
    ASSERT_NE(bar, nullptr);
    engine::Ref<engine::GameObject> go(bar->gameObject());
    EXPECT_FALSE(go->activeSelf());

    Part(e, false)->DoBulletHit({0, 1, 0}, {50, 0, 3, PropertyType::None});
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FLOAT_EQ(bar->slider_hp->FillRect->fillAmount, 150.0f / 200.0f);
    e->transform()->SetPosition({2, 0, 1});
    h.StepFrames(1);
    EXPECT_LT(glm::length(bar->transform()->position() - e->tran_HUD->position()), 1e-4f);

    Part(e, false)->DoBulletHit({0, 1, 0}, {500, 0, 3, PropertyType::None});
    EXPECT_FLOAT_EQ(bar->slider_hp->FillRect->fillAmount, 0.0f);
    h.StepFrames(1);
    ASSERT_TRUE(go);
    EXPECT_FALSE(go->activeSelf());
    // Back in the pool, listening no more: a bar for the next enemy is the same object.
    CharacterEnemy* next = MakeEnemy({0, 0, 3}, 300);
    EXPECT_EQ(HPHUD::Watch(next), bar);
    EXPECT_EQ(bar->character.Get(), next);
}

TEST_F(CombatHud, ANumberAtTheScreenEdgeIsPushedInWhole) {
    // Far to the right: the HUD point projects near the right edge of the view.
    CharacterEnemy* e = MakeEnemy({2.2f, 0, 0});
    HPHUD::Watch(e);
    Part(e, true)->DoBulletHit({2.2f, 1.7f, 0}, {120, 0, 3, PropertyType::None});
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    DropHpHUD* n = shown[0];
    const Vector2 size = RectTransformUtil::Size(n->sCanvas.Get());
    const Vector3 vp = cam->WorldToViewportPoint(e->tran_HUD->position());
    ASSERT_GT(vp.x * size.x + n->tx_dropHp->PreferredSize().x * 0.5f, size.x);
    const float half = n->tx_dropHp->PreferredSize().x * DropHpHUD::kHeadScale * 0.5f;
    const float x = RectTransformUtil::GetAnchoredPosition(n->transform()).x;
    EXPECT_LE(x + half, size.x);
    EXPECT_GE(x - half, 0.0f);
}

}  // namespace
}  // namespace game::leveltest
