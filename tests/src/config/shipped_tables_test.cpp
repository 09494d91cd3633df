// The shipped tables: generated from their sources, shaped like their records, and every key
// one table names in another resolves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "src/config/config_tables.h"
#include "src/config/game_setting.h"
#include "src/config/table_source.h"
#include "tests/src/config/temp_assets.h"

namespace game {
namespace {

// Comes from the build. The path must not end in a slash: parent_path would then remove just the
// slash, and the sources folder would be looked for inside the assets folder instead of beside it.
const std::filesystem::path kAssets = RAILSHOT_SOURCE_ASSETS;
const std::filesystem::path kSources = kAssets.parent_path() / "assets-src" / "tables";

// Binary mode keeps line endings as they are, so comparisons are byte for byte. A file that cannot
// be opened gives empty text, not a failure of its own.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Points the resources at the shipped assets for each test and keeps both languages' text tables
// at hand for key checks.
class ShippedTables : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error, false);
        previousRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(kAssets);
        // Must come after SetRoot, so that the texts are read from the shipped assets.
        ConfigManager::Reset();
        GameSetting::Unload();
    }
    void TearDown() override {
        // The root goes back first, because the reset after it reads the tables from whichever
        // root is current.
        engine::Resources::SetRoot(previousRoot_);
        ConfigManager::Reset();
        GameSetting::Unload();
    }

    // Both text tables, parsed on their own.
    static ConfigDictionary<StringTemplate> TextTable(std::string_view resource) {
        // The shared text table holds one language at a time. Parsing into a local dictionary lets
        // both be compared side by side and leaves the shared table untouched.
        ConfigDictionary<StringTemplate> table;
        StringTemplate::Parse(ConfigManager::GetConfigText(resource).value_or(""), table);
        return table;
    }
    // A key has to exist in both languages, so one missing translation fails even when the other
    // table has the text. `where` names the row or place that uses the key.
    void ExpectText(std::string_view key, std::string_view where) {
        for (const auto* table : {&english_, &chinese_})
            EXPECT_TRUE(table->Contains(key)) << "text key \"" << key << "\" of " << where;
    }

    std::filesystem::path previousRoot_;
    ConfigDictionary<StringTemplate> english_ = TextTable("StringTemplate");
    ConfigDictionary<StringTemplate> chinese_ = TextTable("StringTemplate_Chinese");
};

TEST_F(ShippedTables, ShippedTextsAreWhatTheToolMakes) {
    std::set<std::string> sources;
    for (const auto& entry : std::filesystem::directory_iterator(kSources)) {
        if (entry.path().extension() != ".tsv") continue;
        const std::string name = entry.path().stem().string();
        // Remembers which sources were found for the check after the loop.
        sources.insert(name);
        std::vector<std::string> errors;
        const std::string text =
            TsvToConfigText(ReadFile(entry.path()), entry.path().string(), errors);
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        const auto shipped = kAssets / (name + ".txt");
        ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
        // Guards against a shipped text edited by hand or left behind after its source changed.
        EXPECT_EQ(ReadFile(shipped), text)
            << shipped << " differs from its source; build to regenerate";
    }
    // The loop above sees only the sources that exist, so a deleted one would go unnoticed without
    // this check in the other direction.
    for (std::string_view resource : testing::kTableResources)
        EXPECT_TRUE(sources.count(std::string(resource))) << resource << " has no source";
}

template <class T>
void ExpectHeaderNamesTheColumns(std::string_view resource) {
    // The key belongs to each record but is not reported by Fields, so it is put in front by hand.
    std::vector<std::string> columns{"key"};
    T probe;
    // Fields is used here just to list names; the values of the probe record are ignored.
    T::Fields(probe, [&](std::string_view name, const auto&) { columns.emplace_back(name); });
    const auto file = kSources / (std::string(resource) + ".tsv");
    std::vector<std::string> errors;
    // Comparing whole lists catches a missing, extra or swapped column. A swap matters because
    // rows are read by position, so it would fill the wrong fields without an error.
    EXPECT_EQ(ReadTableSource(ReadFile(file), file.string(), errors).header, columns) << resource;
}

TEST_F(ShippedTables, SourceHeadersNameTheRecordColumnsInOrder) {
    ExpectHeaderNamesTheColumns<AwardTemplate>("AwardTemplate");
    ExpectHeaderNamesTheColumns<ExpTemplate>("ExpTemplate");
    ExpectHeaderNamesTheColumns<MapAirTemplate>("MapAirTemplate");
    ExpectHeaderNamesTheColumns<MapAwardTemplate>("MapAwardTemplate");
    ExpectHeaderNamesTheColumns<MapTemplate>("MapTemplate");
    ExpectHeaderNamesTheColumns<MessageTemplate>("MessageTemplate");
    ExpectHeaderNamesTheColumns<PasswordTemplate>("PasswordTemplate");
    ExpectHeaderNamesTheColumns<PendantTemplate>("PendantTemplate");
    ExpectHeaderNamesTheColumns<SignInTemplate>("SignInTemplate");
    ExpectHeaderNamesTheColumns<SkinTemplate>("SkinTemplate");
    ExpectHeaderNamesTheColumns<SoundTemplate>("SoundTemplate");
    ExpectHeaderNamesTheColumns<StringTemplate>("StringTemplate");
    // The same record type serves both languages, so both sources need the same header.
    ExpectHeaderNamesTheColumns<StringTemplate>("StringTemplate_Chinese");
    ExpectHeaderNamesTheColumns<TaskTemplate>("TaskTemplate");
    ExpectHeaderNamesTheColumns<WeaponTemplate>("WeaponTemplate");
    // The counts leave out the key: a weapon row has 25 pieces for its 24 fields.
    EXPECT_EQ(WeaponTemplate::FieldCount(), 24u);
    EXPECT_EQ(AwardTemplate::FieldCount(), 16u);
    EXPECT_EQ(SkinTemplate::FieldCount(), 10u);
}

TEST_F(ShippedTables, EveryTableParsesWithoutDataErrors) {
    // Has to exist before the first Lis call. Tables are parsed on first use and report a data
    // error just once, so a later capture would miss it.
    engine::LogCapture capture;
    // Lower bounds leave room for new content. They cannot replace the error count below, since a
    // table that stops at a bad row keeps the rows before it and might still be long enough.
    EXPECT_GE(AwardTemplate::Lis().size(), 1u);
    EXPECT_GE(PasswordTemplate::Lis().size(), 1u);
    EXPECT_GE(PendantTemplate::Lis().size(), 1u);
    EXPECT_GE(SignInTemplate::Lis().size(), 1u);
    EXPECT_GE(ExpTemplate::Lis().size(), 10u);
    EXPECT_GE(MapAirTemplate::Lis().size(), 4u);
    EXPECT_GE(MapAwardTemplate::Lis().size(), 3u);
    EXPECT_GE(MessageTemplate::Lis().size(), 3u);
    EXPECT_GE(SkinTemplate::Lis().size(), 11u);
    EXPECT_GE(SoundTemplate::Lis().size(), 1u);
    EXPECT_GE(TaskTemplate::Lis().size(), 45u);
    EXPECT_GE(WeaponTemplate::Lis().size(), 12u);
    EXPECT_GE(MapTemplate::Lis().size(), 16u);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(english_.size(), StringTemplate::Dic().size());
    // The same keys in both languages.
    for (const auto& row : english_)
        EXPECT_TRUE(chinese_.Contains(row->key)) << row->key;
    // The other direction is needed too, as the first loop would not notice a key that exists only
    // in Chinese.
    for (const auto& row : chinese_)
        EXPECT_TRUE(english_.Contains(row->key)) << row->key;
}

TEST_F(ShippedTables, TextsTheCodeNamesExistAndTakeTheirNumber) {
    // Keys used from code rather than from a table, which the checks of table references would not
    // cover.
    for (const char* key : {"@adsfail", "@adsunload", "@cions", "@1022", "@1023", "@1027", "@1039",
                            "@1083", "@1004", "@1013", "@1028", "@1035", "@1044"})
        ExpectText(key, "the code");
    // These texts get a number put in, so each translation must keep the {0} placeholder or the
    // number would be lost.
    for (const char* key : {"@1022", "@1004", "@1013"})
        for (const auto* table : {&english_, &chinese_})
            if (auto row = table->Find(key)) {
                // A missing row is passed over here because ExpectText has already reported it.
                EXPECT_NE(row->text.find("{0}"), std::string::npos) << key;
            }
    for (const char* key : {"notify:nextday", "notify:thirdday", "notify:fourthday"}) {
        const auto message = MessageTemplate::Tem(key);
        ASSERT_TRUE(message && message->text) << key;
        // The text has to contain the "|||" separator, which means at least two variants.
        EXPECT_NE(message->text->text.find("|||"), std::string::npos) << key << " has one variant";
        for (const auto& entry : message->textList) {
            // An entry is null when the message names a text key that does not exist, and it has
            // to be caught before its key is read.
            ASSERT_TRUE(entry) << key;
            ExpectText(entry->key, key);
        }
    }
}

TEST_F(ShippedTables, WeaponsCoverEveryKindAndClimbByLevel) {
    const auto weapons = WeaponTemplate::Lis();
    std::set<SightType> sights;
    std::set<ShotType> shots;
    std::set<UnlockConditions> conditions;
    // The next level expected in the chain. Weapons with a level above 0 must appear in the table
    // as 1, 2, 3 and so on; for levels 1 then 3, the second weapon fails because 2 was due.
    // Weapons at 0 or below take no part and do not advance it.
    int wantedLevel = 1;
    bool enemyOnly = false;
    for (const auto& w : weapons) {
        sights.insert(w->en_SightType);
        shots.insert(w->en_ShotType);
        conditions.insert(w->Conditions);
        if (w->Level > 0) {
            EXPECT_EQ(w->Level, wantedLevel++) << w->key << ": the level chain is out of order";
        }
        // Wants at least one weapon hidden from the shop besides "browning", which is looked up by
        // itself further down.
        enemyOnly = enemyOnly || (!w->ShopShow && w->key != "browning");
        ExpectText(w->WeaponName, w->key);
        EXPECT_TRUE(SoundTemplate::Tem(w->ShotSound)) << w->key << " ShotSound " << w->ShotSound;
        // The hand placement is a single text of twelve numbers separated by commas.
        std::vector<std::string_view> numbers = SplitKeepEmpty(w->HandLocalData, ",");
        EXPECT_EQ(numbers.size(), 12u) << w->key;
        // Unreadable text also parses as 0, so a zero counts only when it is written exactly as
        // "0". "0.5" passes, while "abc" fails and so does "0.0".
        for (auto n : numbers)
            EXPECT_TRUE(ParseConfigFloat(n) != 0.0f || TrimConfigSpace(n) == "0")
                << w->key << ": " << n;
        EXPECT_GT(w->DamageLevel, 0) << w->key;
        EXPECT_GT(w->Scope, 0) << w->key;
        EXPECT_GE(w->Recoil, 0.0f);
        EXPECT_LE(w->Recoil, 1.0f);
    }
    // The sets gathered in the loop must contain each of these kinds, so removing the last weapon
    // of a kind fails here by name.
    for (auto s : {SightType::Common, SightType::Holographic, SightType::Parabola,
                   SightType::Rectangle, SightType::Sniperscope, SightType::Throw})
        EXPECT_TRUE(sights.count(s)) << EnumName(s);
    for (auto s : {ShotType::Common, ShotType::Grapeshot, ShotType::Parabola, ShotType::Throw})
        EXPECT_TRUE(shots.count(s)) << EnumName(s);
    EXPECT_TRUE(conditions.count(UnlockConditions::Ads));
    EXPECT_TRUE(conditions.count(UnlockConditions::Level));
    EXPECT_TRUE(enemyOnly);
    ASSERT_TRUE(WeaponTemplate::Tem("browning"));

    const GameSetting& setting = GameSetting::Instance();
    // The settings refer to weapons by key, so renaming a weapon in the table has to be matched
    // there.
    ASSERT_TRUE(WeaponTemplate::Tem(setting.DefaultWeaponKey));
    const auto earnedFirst = WeaponTemplate::Tem(setting.DefaultWaitLevelUpKey);
    ASSERT_TRUE(earnedFirst);
    // The weapon that the player waits for has to be unlocked by level, with a threshold above 0.
    EXPECT_EQ(earnedFirst->Conditions, UnlockConditions::Level);
    EXPECT_GT(earnedFirst->TextConditions, 0);
}

TEST_F(ShippedTables, SkinsCoverEveryPropertyAndBothUnlockTypes) {
    std::set<PropertyType> properties;
    std::set<UnclockType> unlocks;
    // Becomes true once some skin has a TipsChapter below 1, so at least one such skin has to
    // remain in the table.
    bool droppedFromStart = false;
    for (const auto& s : SkinTemplate::Lis()) {
        properties.insert(s->en_PropertyType);
        unlocks.insert(s->en_UnclockType);
        droppedFromStart = droppedFromStart || s->TipsChapter < 1;
        ExpectText(s->SkinName, s->key);
        ExpectText(s->UnlockExplain, s->key);
        EXPECT_GT(s->Condition, 0) << s->key;
        EXPECT_FALSE(s->Prefab.empty() || s->Parent.empty()) << s->key;
    }
    // Relies on the members being numbered from 0 up to Quantity, which is 11, so the values 0 to
    // 10 are tried. A newly added property needs a skin before this passes.
    for (int p = 0; p < static_cast<int>(PropertyType::Quantity); ++p)
        EXPECT_TRUE(properties.count(static_cast<PropertyType>(p)))
            << EnumName(static_cast<PropertyType>(p));
    EXPECT_TRUE(unlocks.count(UnclockType::Ads));
    EXPECT_TRUE(unlocks.count(UnclockType::Gold));
    EXPECT_TRUE(droppedFromStart);
    EXPECT_TRUE(SkinTemplate::Tem("aunt"));
}

TEST_F(ShippedTables, MapsCoverTheFirstChaptersAndExperienceAscends) {
    // A set, so several maps may share a chapter; what counts is that chapters 1 to 16 each have
    // at least one.
    std::set<int> chapters;
    for (const auto& m : MapTemplate::Lis()) {
        chapters.insert(m->LevelIndex);
        EXPECT_FALSE(m->LevelPrefab.empty());
    }
    for (int c = 1; c <= 16; ++c)
        EXPECT_TRUE(chapters.count(c)) << "no land map for chapter " << c;
    for (const auto& m : MapAirTemplate::Lis())
        EXPECT_FALSE(m->LevelPrefab.empty());
    for (const auto& m : MapAwardTemplate::Lis()) {
        EXPECT_GT(m->Time, 0.0f) << m->key;
        EXPECT_GT(m->Speed, 0.0f) << m->key;
    }
    // Each MaxExp must be strictly above the one before it in table order; 100 followed by 100
    // fails. Starting from 0 also forces the first one to be positive.
    int lastMax = 0;
    for (const auto& e : ExpTemplate::Lis()) {
        EXPECT_GT(e->MaxExp, lastMax) << e->key;
        EXPECT_LE(e->LastExp, e->MaxExp) << e->key;
        lastMax = e->MaxExp;
    }
}

TEST_F(ShippedTables, EveryCounterHasAChainOfFiveTasks) {
    // Goes through the enum's own member list, so a newly added counter fails until its tasks are
    // in the table.
    for (const auto& [name, member] : EnumTraits<UnlockCondition>::kMembers) {
        // Selects by the leading key part, so the counter MoneyMaker collects keys such as
        // "MoneyMaker:0".
        const auto chain = TaskTemplate::Lis(member);
        // Stops the test on a wrong count, because the loop below indexes the chain without
        // checking its length.
        ASSERT_EQ(chain.size(), 5u) << name;
        for (int level = 0; level < 5; ++level) {
            const auto& task = chain[level];
            // The position in the table has to equal the level, so the rows of a chain must stand
            // in order from 0 to 4.
            EXPECT_EQ(task->Level, level) << task->key;
            EXPECT_EQ(task->UnclockType, name) << task->key;
            EXPECT_GT(task->Condition, 0) << task->key;
            EXPECT_GT(task->RewardCount, 0) << task->key;
            ExpectText(task->TaskName, task->key);
            ExpectText(task->UnlockExplain, task->key);
            if (auto text = StringTemplate::Tem(task->UnlockExplain)) {
                // The explanation shows the target number, so its text needs the placeholder.
                EXPECT_NE(text->text.find("{0}"), std::string::npos) << task->UnlockExplain;
            }
        }
    }
    // Looks one task up by its full key, built from counter and level as "MoneyMaker:0".
    EXPECT_EQ(TaskTemplate::Tem(UnlockCondition::MoneyMaker, 0)->UnclockType, "MoneyMaker");
}

TEST_F(ShippedTables, SoundsTheCodeNamesExist) {
    // Sound keys used from code, where a misspelt or removed key would not show up in a check
    // between tables.
    for (const char* key : {"victory", "victory_1", "fail", "clickbutton", "click", "1001",
                            "gold_get", "gold_collect", "Grenade", "pan_hit", "@1143", "@1144",
                            "@1145", "@1146", "@1147", "@1148"})
        EXPECT_TRUE(SoundTemplate::Tem(key)) << key;
    for (const auto& s : SoundTemplate::Lis()) {
        EXPECT_EQ(s->ClipPath.rfind("Sound/", 0), 0u) << s->key;
        // The path in the table has no extension, and a clip in either format will do.
        EXPECT_TRUE(engine::Resources::Exists(s->ClipPath, {".wav", ".ogg"}))
            << s->key << ": no clip " << s->ClipPath;
        EXPECT_GT(s->volume, 0.0f) << s->key;
        EXPECT_LE(s->volume, 1.0f) << s->key;
        // Holds in both directions: a clip under Sound/Music/ must loop, and a clip elsewhere must
        // not.
        EXPECT_EQ(s->IsLoop, s->ClipPath.rfind("Sound/Music/", 0) == 0) << s->key;
    }
}

TEST_F(ShippedTables, ContentOnlyTablesNameTextsAndSkinsThatExist) {
    for (const auto& p : PendantTemplate::Lis()) {
        ExpectText(p->PendantName, p->key);
        ExpectText(p->PendantDescription, p->key);
    }
    for (const auto& s : SignInTemplate::Lis()) {
        ExpectText(s->Name, s->key);
        // The reward key is a skin key only for this reward type, so other types are not looked
        // up.
        if (s->RewardType == "Skin") {
            EXPECT_TRUE(SkinTemplate::Tem(s->RewardKey)) << s->key;
        }
    }
    for (const auto& p : PasswordTemplate::Lis())
        ExpectText(p->HintConundrum, p->key);
}

TEST_F(ShippedTables, ShippedSettingLoadsCleanly) {
    // Placed before Instance, which loads the file at this point because SetUp unloaded the
    // settings.
    engine::LogCapture capture;
    const GameSetting& setting = GameSetting::Instance();
    // Stricter than the table check, which counts errors: here not a single captured line is
    // accepted, so an unknown field in the shipped file fails too.
    EXPECT_EQ(capture.Lines().size(), 0u);
    // The class default is an empty list, so this also shows that the styles really came from the
    // file.
    ASSERT_FALSE(setting.lis_SceneStyle.empty());
    for (const auto& style : setting.lis_SceneStyle)
        EXPECT_FALSE(style.SceneStyleName.empty());
}

}  // namespace
}  // namespace game
