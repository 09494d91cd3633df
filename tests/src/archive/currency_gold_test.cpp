/*
 * Drives the gold label through the test harness: it counts up to the balance, follows later
 * changes and lets go of the currency record. The label listens to the record's balance event but
 * does not own the record, so both orders of destruction are covered.
 */
#include <gtest/gtest.h>

#include "engine/core/statics.h"
#include "engine/testing/harness.h"
#include "src/archive/currency_gold.h"
#include "src/archive/currency_manager.h"

namespace {

using namespace engine;
using namespace game;

TEST(CurrencyGold, CountsUpToTheBalanceFollowsChangesAndUnchainsWhenDestroyed) {
    engine::testing::Harness h;
    h.NewScene();
    CurrencyManager::Add(CurrencyType::Gold, 120, "test");
    GameObject* g = GameObject::Create("gold");
    auto* text = GameObject::Create("tx", g->transform())->AddComponent<Text>();
    // Switched off first, so that the label starts up only after its text field has been assigned.
    g->SetActive(false);
    auto* label = g->AddComponent<CurrencyGold>();
    label->tx_Currency = text;
    // Taken before the label starts, as the baseline for proving that it adds exactly one listener
    // and later removes it.
    const int listeners =
        CurrencyManager::GetCurrency(CurrencyType::Gold).ED_OnBalanceChanged.Count();
    g->SetActive(true);  // created: counts from 0 to the balance
    EXPECT_EQ(CurrencyGold::Instance(), label);
    h.StepSeconds(0.1f);
    EXPECT_GT(label->i_GoldCount, 0);
    EXPECT_LT(label->i_GoldCount, CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count);
    h.StepSeconds(0.3f);
    // Read back instead of assuming 120, so gold from another source would not upset the check.
    const int balance = CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count;
    EXPECT_EQ(label->i_GoldCount, balance);
    EXPECT_EQ(text->text, std::to_string(balance));
    CurrencyManager::Use(CurrencyType::Gold, 40, "test");
    h.StepSeconds(0.4f);
    EXPECT_EQ(text->text, std::to_string(balance - 40));
    EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::Gold).ED_OnBalanceChanged.Count(),
              listeners + 1);
    Destroy(g);
    h.StepFrames(1);
    EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::Gold).ED_OnBalanceChanged.Count(),
              listeners);
    EXPECT_EQ(CurrencyGold::Instance(), nullptr);
}

// The records go when the engine run resets; a label still on screen then holds
// nothing of them (the sanitizer build sees any reach into the freed record).
TEST(CurrencyGold, KeepsNoHoldOfARecordDroppedByAReset) {
    engine::testing::Harness h;
    h.NewScene();
    auto* label = GameObject::Create("gold")->AddComponent<CurrencyGold>();
    h.StepFrames(1);
    EXPECT_FALSE(label->c_CurrencyData.expired());
    EngineStatics::ResetAll();
    EXPECT_TRUE(label->c_CurrencyData.expired());
    // The record is already gone, so the label's teardown must cope with having nothing to
    // unsubscribe from.
    Destroy(label->gameObject());
    h.StepFrames(1);
}

}  // namespace
