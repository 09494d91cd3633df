// The shipped UI atlases hold every picture a weapon or skin row implies.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/testing/harness.h"
#include "src/config/skin_template.h"
#include "src/config/weapon_template.h"
#include "src/ui/ugui_atlas.h"

namespace game {
namespace {

TEST(UISprites, EveryWeaponAndSkinRowHasItsPictures) {
    // Holds the log whose error count is read at the end, so it is created before the first load.
    engine::testing::Harness h;
    using A = UGUIAtlas::AtlasType;
    const auto weapons = WeaponTemplate::Lis();
    const auto skins = SkinTemplate::Lis();
    // Without these minimums an empty table would pass, as the loops below would check nothing.
    ASSERT_GE(weapons.size(), 10u);
    ASSERT_GE(skins.size(), 10u);
    for (const auto& w : weapons) {
        // A weapon needs three pictures spread over both atlases: the icon in Game, the fill and
        // its background in Weapon.
        EXPECT_TRUE(UGUIAtlas::GetSprite(A::Game, "weapon_icon_" + w->key)) << w->key;
        EXPECT_TRUE(UGUIAtlas::GetSprite(A::Weapon, "wep_fill_" + w->key)) << w->key;
        EXPECT_TRUE(UGUIAtlas::GetSprite(A::Weapon, "wep_bg_" + w->key)) << w->key;
    }
    for (const auto& s : skins) {
        EXPECT_TRUE(UGUIAtlas::GetSprite(A::Game, "skin_icon_" + s->key)) << s->key;
        EXPECT_TRUE(UGUIAtlas::GetSprite(A::Game, "skin_icon_" + s->key + "_off")) << s->key;
    }
    for (const char* name : {"btn_reward_on", "btn_reward_off"})
        EXPECT_TRUE(UGUIAtlas::GetSprite(A::Game, name)) << name;
    auto icon = UGUIAtlas::GetSprite(A::Game, "weapon_icon_" + weapons.front()->key);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->texture, "UI/GameAtlas");
    // The texture is a resource path without extension, so the file is looked up with ".png"
    // added.
    EXPECT_TRUE(engine::Resources::Exists(icon->texture, {".png"}));
    // Asked before the errors are counted, so the test also demands that a missing name gives null
    // without logging an error.
    EXPECT_FALSE(UGUIAtlas::GetSprite(A::Game, "no_such_sprite"));
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace game
