// Random orders of the ad callbacks (shown, completed, failed, hidden: reordered,
// repeated, missing, some queued from another thread) against the rules of the ad flows:
// every request completes at most once, exactly once when a hide arrives after it, and
// the time scale and audio volume come back to their values from before the ad.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "tests/src/platform/platform_fixture.h"

namespace {

enum class Event { Show, Complete, Fail, Hide };

const char* CallbackOf(Event e) {
    switch (e) {
        case Event::Show:
            return "callback_didShowAdWithTag";
        case Event::Complete:
            return "callback_didCompleteAdWithTag";
        case Event::Fail:
            return "callback_didFailToCompleteAdWithTag";
        case Event::Hide:
            return "callback_didHideAdWithTag";
    }
    return "";
}

class AdCallbackSequences : public ::testing::Test, public platformtest::PlatformFixture {
  protected:
    // A coarse frame step keeps ten thousand sequences quick; the rules do not depend on it.
    AdCallbackSequences() : PlatformFixture(engine::RuntimePlatform::Phone, 0.1f) {}
};

TEST_F(AdCallbackSequences, EveryRequestCompletesAtMostOnceAndTheGameThawsAfterEveryAd) {
    constexpr int kSequences = 10000;
    std::mt19937 rng(20240510);
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    auto& audio = engine::AudioSystem::Instance();
    std::vector<int> completions;  // per request, over the whole run
    std::vector<int> rewards;      // per request: the flag it reported (-1: none)
    int threaded = 0, withHide = 0, frozenAtEnd = 0;
    // What the delivered callbacks owe so far: a reward is earned by a completion after the
    // ad's show and lost by a failure. Added before any request, so these run before the
    // flow's own listeners (which it adds with every request).
    bool earned = false;
    app->onDidShowAd.Add([&] { earned = false; });
    app->onDidCompleteAdRewards.Add([&] { earned = true; });
    app->onDidCompleteAdRewardsFailed.Add([&] { earned = false; });
    int paidRewards = 0, refusedRewards = 0, plainChecked = 0;

    for (int s = 0; s < kSequences; ++s) {
        SCOPED_TRACE("sequence " + std::to_string(s));
        const float scaleBefore = std::uniform_int_distribution<int>(1, 4)(rng) * 0.25f;
        const float volumeBefore = std::uniform_int_distribution<int>(0, 4)(rng) * 0.25f;
        engine::Time::SetTimeScale(scaleBefore);
        audio.SetVolume(volumeBefore);

        // One request, sometimes replaced by a second before any callback.
        const bool rewarded = chance(0.6);
        const bool available = chance(0.85);
        bridge->Answer("IsInterstitialAdAvailableForTag", "Interstitial", available);
        const int requests = chance(0.2) ? 2 : 1;
        std::vector<size_t> mine;
        for (int r = 0; r < requests; ++r) {
            const size_t id = completions.size();
            completions.push_back(0);
            rewards.push_back(-1);
            mine.push_back(id);
            if (rewarded)
                app->ShowIncentivizedAd(
                    [&, id](bool reward) {
                        ++completions[id];
                        rewards[id] = reward;
                        EXPECT_EQ(reward, earned) << "the reward flag against the callbacks";
                    },
                    std::uniform_int_distribution<int>(0, 2)(rng) * 1.0f);
            else
                app->ShowInterstitialAd([&completions, id] { ++completions[id]; });
        }
        const bool shows = rewarded || available;

        // The callbacks: a plausible order, then shuffled, repeated or dropped.
        std::vector<Event> events, plain;
        if (shows) {
            events = {Event::Show};
            if (rewarded) events.push_back(chance(0.7) ? Event::Complete : Event::Fail);
            events.push_back(Event::Hide);
            plain = events;
            if (chance(0.5)) std::shuffle(events.begin(), events.end(), rng);
            const int extra = std::uniform_int_distribution<int>(0, 3)(rng);
            for (int i = 0; i < extra; ++i) {
                const auto at = std::uniform_int_distribution<size_t>(0, events.size())(rng);
                events.insert(events.begin() + static_cast<long>(at),
                              static_cast<Event>(std::uniform_int_distribution<int>(0, 3)(rng)));
            }
            if (chance(0.15) && !events.empty())
                events.erase(events.begin() +
                             static_cast<long>(
                                 std::uniform_int_distribution<size_t>(0, events.size() - 1)(rng)));
        }

        // Delivered in small groups a frame or a few apart; some groups come from another thread.
        bool hideArrived = false;
        for (size_t i = 0; i < events.size();) {
            const size_t n =
                std::min(events.size() - i, std::uniform_int_distribution<size_t>(1, 3)(rng));
            auto post = [&events, i, n] {
                for (size_t k = i; k < i + n; ++k)
                    engine::NativeBridge::PostCallback(CallbackOf(events[k]), "t");
            };
            if (chance(0.3)) {
                std::thread(post).join();
                ++threaded;
            } else {
                post();
            }
            for (size_t k = i; k < i + n; ++k)
                hideArrived |= events[k] == Event::Hide;
            i += n;
            h.StepFrames(std::uniform_int_distribution<int>(1, 4)(rng));
            EXPECT_EQ(engine::Time::timeScale() == 0.0f, app->adShowing() || scaleBefore == 0.0f);
            for (size_t id : mine)
                ASSERT_LE(completions[id], 1);
        }
        // An ad left showing is closed at last, as the bridge must; the rules hold from then on.
        if (app->adShowing()) {
            ++frozenAtEnd;
            EXPECT_EQ(engine::Time::timeScale(), 0.0f);
            EXPECT_EQ(audio.volume(), 0.0f);
            engine::NativeBridge::PostCallback(CallbackOf(Event::Hide), "t");
            hideArrived = true;
        }
        h.StepSeconds(2.2f / scaleBefore);  // longer than any reward wait, which runs on game time

        EXPECT_FALSE(app->adShowing());
        ASSERT_FLOAT_EQ(engine::Time::timeScale(), scaleBefore);
        ASSERT_FLOAT_EQ(audio.volume(), volumeBefore);
        // A request that shows replaces an earlier one's completion; one that cannot show
        // completes at once.
        for (size_t k = 0; k + 1 < mine.size(); ++k)
            ASSERT_EQ(completions[mine[k]], shows ? 0 : 1) << "an earlier request";
        const int expected = !shows || hideArrived ? 1 : 0;
        ASSERT_EQ(completions[mine.back()], expected) << (rewarded ? "rewarded" : "interstitial");
        if (rewarded && expected) {
            const int got = rewards[mine.back()];
            (got == 1 ? paidRewards : refusedRewards)++;
            // Delivered as plainly as an ad can be: the outcome is the middle callback's.
            if (events == plain) {
                ASSERT_EQ(got, plain[1] == Event::Complete ? 1 : 0);
                ++plainChecked;
            }
        }
        withHide += hideArrived;
    }
    for (int c : completions)
        ASSERT_LE(c, 1);
    // The run really mixed the cases.
    EXPECT_GT(threaded, kSequences / 5);
    EXPECT_GT(withHide, kSequences / 2);
    EXPECT_GT(frozenAtEnd, kSequences / 20);
    EXPECT_GT(paidRewards, kSequences / 10);
    EXPECT_GT(refusedRewards, kSequences / 10);
    EXPECT_GT(plainChecked, kSequences / 50);
    std::printf(
        "ad callback sequences: %d (%d groups queued from another thread, %d left frozen until "
        "closed)\n",
        kSequences, threaded, frozenAtEnd);
}

}  // namespace
