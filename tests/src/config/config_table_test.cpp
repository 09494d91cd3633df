/*
 * Tests the table layer from raw text to typed rows: splitting, key lookup, data errors, lazy
 * parsing and reloading. Text arrives either directly through SetSerializeCsv or from temporary
 * asset files that ConfigManager::Reset reads. Setting the text only stores it, and the first
 * lookup parses it. Tables are shared static state, so the fixture resets them before each test,
 * and a test that writes asset files has to reset again to have them read.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "src/config/config_tables.h"
#include "tests/src/config/temp_assets.h"

namespace game {

// A table only the tests know: one column of each kind.
struct ProbeTemplate : ConfigRecord<ProbeTemplate> {
    static constexpr std::string_view kTableName = "ProbeTemplate";
    // The starting values differ from what unreadable text gives (0, false, None, empty), so a
    // field that the parser left untouched would be noticed.
    int32_t i = -99;
    float f = -99;
    bool b = true;
    PropertyType e = PropertyType::ATK;
    std::string s = "unset";

    // The order of these calls is the column order after the key: `i` reads the second piece of a
    // row and `s` the sixth. Reordering them changes which column fills which field.
    template <class Self, class V>
    static void Fields(Self& r, V&& v) {
        v("i", r.i);
        v("f", r.f);
        v("b", r.b);
        v("e", r.e);
        v("s", r.s);
    }
};

namespace {

// Keeps the order of the rows, so comparing the result checks their order as well as their
// content.
std::vector<std::string> Keys(const auto& rows) {
    std::vector<std::string> keys;
    for (const auto& row : rows)
        keys.push_back(row->key);
    return keys;
}

class ConfigTable : public ::testing::Test {
  protected:
    // The temporary assets are a member and so exist before this runs; the reset then reads its
    // texts with them in place.
    void SetUp() override {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
        ConfigManager::Reset();
    }
    testing::TempAssets assets;
};

TEST_F(ConfigTable, ReadsEachKindAndDefaultsFieldsThatDoNotParse) {
    // After its key, k2 holds "abc", an empty piece, "no", "fire" and an empty piece. The first
    // four cannot be read as their kinds, "fire" because of its case, yet the row is kept.
    ProbeTemplate::SetSerializeCsv(
        "k1%^%5%^%0.5%^%True%^%FIRE%^% text %-%k2%^%abc%^%%^%no%^%fire%^%");
    const auto k1 = ProbeTemplate::Tem("k1");
    const auto k2 = ProbeTemplate::Tem("k2");
    ASSERT_TRUE(k1 && k2);
    EXPECT_EQ(k1->i, 5);
    EXPECT_FLOAT_EQ(k1->f, 0.5f);
    EXPECT_TRUE(k1->b);
    EXPECT_EQ(k1->e, PropertyType::FIRE);
    EXPECT_EQ(k1->s, " text ");
    EXPECT_EQ(k2->i, 0);
    EXPECT_FLOAT_EQ(k2->f, 0.0f);
    EXPECT_FALSE(k2->b);
    EXPECT_EQ(k2->e, PropertyType::None);
    EXPECT_EQ(k2->s, "");
}

TEST_F(ConfigTable, ColumnsPastTheLastFieldAreIgnoredAndNothingIsTrimmed) {
    // The line break after the row separator belongs to the next key, so the second row is found
    // as "\nb" and not as "b".
    StringTemplate::SetSerializeCsv("a%^%x%^%extra%^%more%-%\nb%^%y\n");
    EXPECT_EQ(Keys(StringTemplate::Lis()), (std::vector<std::string>{"a", "\nb"}));
    EXPECT_EQ(StringTemplate::Tem("a")->text, "x");
    EXPECT_EQ(StringTemplate::Tem("\nb")->text, "y\n");
    EXPECT_EQ(StringTemplate::Tem("b"), nullptr);
}

TEST_F(ConfigTable, LisMatchesWholeLeadingKeyPartsInTextOrder) {
    // The keys are chosen to tell part matching from plain prefix matching: 1 matches "1:2" and
    // "1:2:x" but not "10", and "a", 3 matches "a:3" but not "a:30".
    StringTemplate::SetSerializeCsv(
        "1%^%a%-%1:2%^%b%-%10%^%c%-%2%^%d%-%1:2:x%^%e%-%a:3%^%f%-%a:30%^%g");
    EXPECT_EQ(Keys(StringTemplate::Lis()),
              (std::vector<std::string>{"1", "1:2", "10", "2", "1:2:x", "a:3", "a:30"}));
    EXPECT_EQ(Keys(StringTemplate::Lis(1)), (std::vector<std::string>{"1", "1:2", "1:2:x"}));
    EXPECT_EQ(Keys(StringTemplate::Lis("1")), (std::vector<std::string>{"1", "1:2", "1:2:x"}));
    EXPECT_EQ(Keys(StringTemplate::Lis(1, 2)), (std::vector<std::string>{"1:2", "1:2:x"}));
    EXPECT_EQ(Keys(StringTemplate::Lis("a", 3)), (std::vector<std::string>{"a:3"}));
    EXPECT_TRUE(StringTemplate::Lis(3).empty());
    // A new list every call, holding the table's own rows.
    auto first = StringTemplate::Lis();
    first.clear();
    EXPECT_EQ(StringTemplate::Lis().size(), 7u);
    // Both calls return the same row object, not equal copies.
    EXPECT_EQ(StringTemplate::Lis(2).front(), StringTemplate::Tem(2));
}

TEST_F(ConfigTable, TemJoinsKeysWithColons) {
    // Each argument becomes text before joining: an enum gives its member name and 1.5f gives
    // "1.5", so Gold with 1.5f looks for "Gold:1.5".
    StringTemplate::SetSerializeCsv(
        "1001%^%a%-%a:b%^%b%-%a:3%^%c%-%MoneyMaker:4%^%d%-%Gold:1.5%^%e");
    EXPECT_EQ(StringTemplate::Tem(1001)->text, "a");
    EXPECT_EQ(StringTemplate::Tem("a", "b")->text, "b");
    EXPECT_EQ(StringTemplate::Tem("a", 3)->text, "c");
    EXPECT_EQ(StringTemplate::Tem(UnlockCondition::MoneyMaker, 4)->text, "d");
    EXPECT_EQ(StringTemplate::Tem(UnclockType::Gold, 1.5f)->text, "e");
    EXPECT_EQ(StringTemplate::Tem("a:b")->text, "b");
    // Tem needs the whole key. "a" begins two keys here but is not one itself, so there is no row,
    // whereas Lis would return both.
    EXPECT_EQ(StringTemplate::Tem("a"), nullptr);
    EXPECT_EQ(StringTemplate::Tem("zz"), nullptr);
    EXPECT_EQ(&StringTemplate::Dic(), &StringTemplate::Dic());
    EXPECT_EQ(StringTemplate::Dic().size(), 5u);
}

TEST_F(ConfigTable, DataErrorStopsTheParseAtTheFailingRowAndKeepsTheRowsBefore) {
    // A probe row needs six pieces, the key and five fields. The second case repeats key "a", and
    // its valid row c is lost because parsing ends at the repeat. In the last case the first row
    // already fails, so nothing is kept.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a%^%1%^%2%^%3%^%4%^%5%-%b%^%1%-%c%^%1%^%2%^%3%^%4%^%5", {"a"}},  // short row
        {"a%^%1%^%2%^%3%^%4%^%5%-%a%^%1%^%2%^%3%^%4%^%5%-%c%^%1%^%2%^%3%^%4%^%5", {"a"}},  // twice
        {"a%^%1%^%2%^%3%^%4%^%5%-%", {"a"}},  // a trailing separator makes an empty row
        {"b%^%1", {}},
    };
    for (const auto& [text, kept] : cases) {
        engine::LogCapture capture;
        ProbeTemplate::SetSerializeCsv(text);
        EXPECT_EQ(Keys(ProbeTemplate::Lis()), kept) << text;
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "ProbeTemplate")) << text;
        // The table counts as parsed: later lookups neither parse again nor report again.
        capture.Clear();
        // The first two texts do hold a row c behind the failing one, so finding none shows that
        // parsing did not resume after the error.
        EXPECT_EQ(ProbeTemplate::Tem("c"), nullptr);
        EXPECT_TRUE(ProbeTemplate::sInitialized());
        EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
    }
}

// A binary file fed as a table names its bad key in one short, escaped line.
TEST_F(ConfigTable, ABinaryKeyIsQuotedShortAndEscaped) {
    // A key of 100000 unprintable bytes with a line break in front, so that quoting it raw would
    // break the log line.
    std::string key(100000, '\x01');
    key[0] = '\n';
    // The long key fails in two ways: first in a row that is too short, then as a key that appears
    // twice. Both messages have to shorten it.
    for (const std::string& text :
         {key + "%^%1", "a%^%1%^%2%^%3%^%4%^%5%-%" + key + "%^%1%^%2%^%3%^%4%^%5%-%" + key +
                            "%^%1%^%2%^%3%^%4%^%5"}) {
        engine::LogCapture capture;
        ProbeTemplate::SetSerializeCsv(text);
        ProbeTemplate::Lis();
        const auto lines = capture.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_LT(lines[0].text.size(), 600u);
        // The doubled backslashes make this search for the visible escapes \n and \x01, while the
        // last check makes sure that no raw byte slipped through.
        EXPECT_NE(lines[0].text.find("key \"\\n\\x01\\x01"), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find("(100000 bytes)"), std::string::npos);
        EXPECT_EQ(lines[0].text.find('\x01'), std::string::npos);
    }
}

TEST_F(ConfigTable, ParsesLazilyAndAgainAfterTheTextIsSet) {
    // The separator at the end supplies the empty sixth piece for `s`; without it the row would be
    // too short.
    ProbeTemplate::SetSerializeCsv("a%^%1%^%0%^%False%^%ATK%^%");
    EXPECT_FALSE(ProbeTemplate::sInitialized());
    const auto old = ProbeTemplate::Tem("a");
    EXPECT_TRUE(ProbeTemplate::sInitialized());
    ProbeTemplate::SetSerializeCsv("a%^%2%^%0%^%False%^%ATK%^%");
    EXPECT_FALSE(ProbeTemplate::sInitialized());
    // The new text can be read back before anything has parsed it.
    EXPECT_EQ(ProbeTemplate::sCSV(), "a%^%2%^%0%^%False%^%ATK%^%");
    const auto fresh = ProbeTemplate::Tem("a");
    ASSERT_TRUE(old && fresh);
    // Both rows are still held at this point, so different addresses prove that the second parse
    // built a new row instead of changing the old one.
    EXPECT_NE(old, fresh);
    EXPECT_EQ(old->i, 1);  // rows handed out before stay valid
    EXPECT_EQ(fresh->i, 2);
}

TEST_F(ConfigTable, MessageListsResolveTextKeysInOrder) {
    StringTemplate::SetSerializeCsv("a%^%text a%-%b%^%text b");
    // Empty names between commas are dropped, so ",a,,b" gives two entries. An unknown name is not
    // dropped: "a,zz,b" gives three with a null in the middle, which keeps b at index 2.
    MessageTemplate::SetSerializeCsv("m1%^%,a,,b%-%m2%^%%-%m3%^%a,zz,b%-%m4%^%zz");
    const auto m1 = MessageTemplate::Tem("m1");
    ASSERT_TRUE(m1);
    ASSERT_EQ(m1->textList.size(), 2u);
    EXPECT_EQ(m1->textList[0], StringTemplate::Tem("a"));
    EXPECT_EQ(m1->textList[1], StringTemplate::Tem("b"));
    // The single text is the first entry of the list, and so it is null for an empty list or when
    // the first name is unknown.
    EXPECT_EQ(m1->text, StringTemplate::Tem("a"));

    const auto m2 = MessageTemplate::Tem("m2");
    EXPECT_TRUE(m2->textList.empty());
    EXPECT_EQ(m2->text, nullptr);

    // A key without a text row leaves an empty entry in its place.
    const auto m3 = MessageTemplate::Tem("m3");
    ASSERT_EQ(m3->textList.size(), 3u);
    EXPECT_EQ(m3->textList[1], nullptr);
    EXPECT_EQ(m3->textList[2]->text, "text b");
    EXPECT_EQ(MessageTemplate::Tem("m4")->text, nullptr);
}

TEST_F(ConfigTable, MessageParseReadsTheTextTableFirstWhenNeeded) {
    assets.Write("StringTemplate", "hi%^%hello");
    assets.Write("MessageTemplate", "m%^%hi");
    ConfigManager::Reset();
    EXPECT_FALSE(StringTemplate::sInitialized());
    // This lookup parses the message table, which needs text rows and therefore sets off the parse
    // of the text table too.
    EXPECT_EQ(MessageTemplate::Tem("m")->text->text, "hello");
    EXPECT_TRUE(StringTemplate::sInitialized());
}

TEST_F(ConfigTable, ResetReadsEveryTextAgain) {
    // A weapon row: key, ShopShow, then empty columns up to the last field.
    auto weapon = [](const std::string& key, const char* shopShow) {
        std::string row = key + "%^%" + shopShow;
        // Starts at 1 because ShopShow already fills the first field. With 24 fields this adds 23
        // separators, which makes 25 pieces with the key, the full row length.
        for (size_t i = 1; i < WeaponTemplate::FieldCount(); ++i)
            row += "%^%";
        return row;
    };
    assets.Write("WeaponTemplate", weapon("w1", "True"));
    ConfigManager::Reset();
    const auto before = WeaponTemplate::Tem("w1");
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->ShopShow);

    assets.Write("WeaponTemplate", weapon("w2", "False"));
    // The file has changed, but the table still works from the text it read at the last reset.
    EXPECT_EQ(WeaponTemplate::Tem("w2"), nullptr) << "texts are read once";
    ConfigManager::Reset();
    EXPECT_EQ(Keys(WeaponTemplate::Lis()), (std::vector<std::string>{"w2"}));
    EXPECT_FALSE(WeaponTemplate::Tem("w2")->ShopShow);
    EXPECT_EQ(WeaponTemplate::Tem("w1"), nullptr);
    EXPECT_TRUE(before->ShopShow);  // still a valid row, no longer in the table
}

TEST_F(ConfigTable, ReadsEveryTextInTheLoadOrderWithoutParsing) {
    assets.Write("ExpTemplate", "e%^%1%^%0%^%100%^%%^%");
    assets.Write("TaskTemplate", "t%^%0%^%MoneyMaker%^%100%^%50%^%n%^%x");
    ConfigManager::Reset();
    EXPECT_TRUE(ConfigManager::sInitialized());
    // The reset has fetched both texts, yet neither table is parsed until its first lookup, as the
    // Tem call at the end shows.
    EXPECT_EQ(ExpTemplate::sCSV(), "e%^%1%^%0%^%100%^%%^%");
    EXPECT_EQ(TaskTemplate::sCSV(), "t%^%0%^%MoneyMaker%^%100%^%50%^%n%^%x");
    EXPECT_FALSE(ExpTemplate::sInitialized());
    EXPECT_FALSE(TaskTemplate::sInitialized());
    EXPECT_EQ(TaskTemplate::Tem("t")->Condition, 100);
}

TEST_F(ConfigTable, MissingResourceStopsReadingAtThatTable) {
    // SoundTemplate has a valid file here, so its empty text comes from reading having stopped at
    // the missing table before it. MapTemplate is read earlier and stays usable.
    assets.Write("MapTemplate", "m%^%1%^%Map");
    assets.Write("SoundTemplate", "s%^%Sound/x%^%0%^%1%^%False");
    assets.Remove("MessageTemplate");
    engine::LogCapture capture;
    ConfigManager::Reset();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "MessageTemplate"));
    EXPECT_EQ(MapTemplate::sCSV(), "m%^%1%^%Map");
    EXPECT_EQ(SoundTemplate::sCSV(), "");
    EXPECT_TRUE(SoundTemplate::Lis().empty());
    EXPECT_EQ(MapTemplate::Tem("m")->LevelPrefab, "Map");
}

// One run of the language choice: the configured language, what the conversion hook answers, and
// the text expected for the key "hi".
struct LanguageCase {
    const char* system;
    const char* convertTo;  // null: no conversion
    const char* expected;
};

TEST_F(ConfigTable, ChineseSystemLanguageLoadsTheChineseTextTable) {
    assets.Write("StringTemplate", "hi%^%Hello");
    assets.Write("StringTemplate_Chinese", "hi%^%你好");
    // Case does not matter, and traditional Chinese falls back to the default table. In the last
    // two cases the hook's answer decides, overriding the system language in both directions.
    const LanguageCase cases[] = {
        {"chinese", nullptr, "你好"},           {"chinesesimplified", nullptr, "你好"},
        {"ChineseSimplified", nullptr, "你好"}, {"chinesetraditional", nullptr, "Hello"},
        {"english", nullptr, "Hello"},          {"japanese", nullptr, "Hello"},
        {"japanese", "chinese", "你好"},        {"chinese", "english", "Hello"},
    };
    for (const auto& c : cases) {
        engine::ApplicationConfig config;
        config.dataDir = (assets.root() / "data").string();
        config.language = c.system;
        engine::Application::Configure(config);
        std::string seen;
        if (c.convertTo)
            ConfigManager::onLanguageConvert() = [&](const std::string& language) {
                seen = language;
                return std::string(c.convertTo);
            };
        else
            ConfigManager::onLanguageConvert() = nullptr;
        // Comes after the language and the hook are set, because the reset is what picks and reads
        // the text table.
        ConfigManager::Reset();
        EXPECT_EQ(StringTemplate::Tem("hi")->text, c.expected) << c.system;
        if (c.convertTo) {
            EXPECT_EQ(seen, c.system);
        }
    }
    // The last case left the application set to "chinese", so English is put back for tests that
    // run later in the process.
    engine::ApplicationConfig config;
    config.dataDir = (assets.root() / "data").string();
    config.language = "english";
    engine::Application::Configure(config);
}

}  // namespace
}  // namespace game
