// Damage numbers of one burst on one target: each starts on its own spot, clear of the
// others, and still rises from there; the kill marker's word comes from the string table.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "src/app/drop_hp_hud.h"
#include "src/config/config_manager.h"
#include "src/config/string_template.h"

namespace {

using namespace engine;
using game::ConfigManager;
using game::DropHpHUD;
using game::DropHpRandomPoint;

bool Overlap(const DropHpRandomPoint::Box& a, const DropHpRandomPoint::Box& b) {
    return std::fabs(a.centre.x - b.centre.x) < (a.size.x + b.size.x) * 0.5f &&
           std::fabs(a.centre.y - b.centre.y) < (a.size.y + b.size.y) * 0.5f;
}

TEST(DropHpHUD, TheNumbersOfABurstStartApartAndRiseFromTheirSpots) {
    const struct {
        const char* panel;
        int count, damageType;
    } cases[] = {{"UI/Prefabs/DropHpHUD", 2, 0},
                 {"UI/Prefabs/DropHpHUD", 6, 0},
                 {"UI/Prefabs/DropHpHUD", 5, 1},  // head hits: bigger
                 {"UI/Prefabs/DropHpHUD_P", 4, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " x" + std::to_string(c.count));
        engine::testing::Harness h;
        h.NewScene();
        h.Instantiate("UI/Prefabs/UICanva");
        auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
        cam->transform()->SetPosition({0, 0, 0});
        Transform* target = GameObject::Create("target")->transform();
        target->SetPosition({0, 0, 8});
        h.StepFrames(1);
        std::vector<DropHpHUD*> burst;
        for (int i = 0; i < c.count; ++i) {
            DropHpHUD* n = DropHpHUD::Show(c.panel, target, 120 + i, c.damageType);
            ASSERT_NE(n, nullptr);
            burst.push_back(n);
        }
        // Each sees the others as its neighbours, none of them on top of it.
        for (DropHpHUD* n : burst) {
            const auto others = n->Neighbours();
            EXPECT_EQ(others.size(), burst.size() - 1);
            for (const auto& o : others)
                EXPECT_FALSE(Overlap(n->BoxOf(), o));
        }
        // A number at another target is no neighbour.
        Transform* other = GameObject::Create("other")->transform();
        other->SetPosition({1, 0, 8});
        DropHpHUD* far = DropHpHUD::Show(c.panel, other, 5, 0);
        ASSERT_NE(far, nullptr);
        EXPECT_TRUE(far->Neighbours().empty());
        const float startY = burst.back()->tran_view->localPosition().y;
        h.StepSeconds(DropHpHUD::kSeconds * 0.5f);
        EXPECT_GT(burst.back()->tran_view->localPosition().y, startY + DropHpHUD::kRise * 0.3f);
    }
}

TEST(DropHpHUD, TheKillMarkerSpeaksTheInterfaceLanguage) {
    engine::testing::Harness h;
    h.NewScene();
    h.Instantiate("UI/Prefabs/UICanva");
    GameObject::Create("cam")->AddComponent<Camera>();
    Transform* target = GameObject::Create("target")->transform();
    target->SetPosition({0, 0, 8});
    h.StepFrames(1);
    // The shipped tables of both languages, each with its own word.
    std::vector<std::string> words;
    ConfigManager::Initialize();  // else its first read would replace the table set below
    for (const char* lang : {"chinese", "english"}) {
        SCOPED_TRACE(lang);
        const auto text = ConfigManager::GetConfigText(ConfigManager::StringTableResource(lang));
        ASSERT_TRUE(text.has_value());
        game::StringTemplate::SetSerializeCsv(*text);
        const auto rec = game::StringTemplate::Tem("@kill");
        ASSERT_NE(rec, nullptr);
        DropHpHUD* n = DropHpHUD::Show("UI/Prefabs/DropHpHUD_Kill", target, 0, 0);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->tx_dropHp->text, rec->text);
        EXPECT_EQ(n->tx_shadow->text, rec->text);
        words.push_back(rec->text);
        n->PlayEnd();
    }
    EXPECT_NE(words[0], words[1]);
}

}  // namespace
