#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "src/config/config_manager.h"

namespace {

// The showcase's texts come from the string table of the chosen language.
TEST(UILocalize, ShowcaseTextsFollowTheChosenLanguage) {
    struct Case {
        const char* language;
        const char* subtitle;
        const char* health;
    };
    const Case cases[] = {
        {"english", "Chapter 3 · Ready to fire!", "HP 72/100"},
        {"chinese", "第 3 关 · 准备射击！", "生命 72/100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        engine::testing::HarnessOptions o;
        o.language = c.language;
        engine::testing::Harness h(o);
        game::ConfigManager::Reset();  // the tables are read once, in the first language
        ASSERT_NE(h.LoadScene("Showcase"), nullptr);
        const auto text = [&](const char* name) {
            engine::GameObject* g = h.Find(name);
            auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
            return t ? t->text : std::string("<missing>");
        };
        EXPECT_EQ(text("@showcase_subtitle"), c.subtitle);
        EXPECT_EQ(text("@showcase_health"), c.health);
    }
}

}  // namespace
