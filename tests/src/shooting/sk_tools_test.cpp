/*
 * Pins the observable behaviour of the SKTools helpers: throttles, random picks, slow motion,
 * angles, screen corners, number and time texts, colours and JSON reads. Each test runs on a fresh
 * harness scene with a fixed frame step, so elapsed real time is simply the number of frames
 * stepped times that step. Two clocks are in play: StepFrames drives the click throttle and the
 * time ramps, while WallClock is set and advanced by hand for the vibration cooldown and the date
 * reads. Expected values are either worked out by hand or rebuilt from the same geometry, and
 * random helpers are checked by drawing often enough to see every outcome.
 */
#include "src/shooting/sk_tools.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/wall_clock.h"
#include "engine/render/camera.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "src/config/game_setting.h"

namespace game {
namespace {

using engine::Time;
using engine::Vector2;
using engine::Vector3;
using engine::WallClock;

// The fixed frame step is what lets the tests turn a frame count into exact seconds.
engine::testing::HarnessOptions Step(float frame) {
    engine::testing::HarnessOptions o;
    o.frameStep = frame;
    return o;
}

class SKToolsTest : public ::testing::Test {
  protected:
    // 1/64 is a power of two, so frame times add up without rounding: 32 frames are exactly 0.5 s.
    // With a step such as 0.01 a test that sits right on a limit could tip either way.
    explicit SKToolsTest(float frame = 1.0f / 64.0f) : h(Step(frame)) {
        engine::Preferences::Close();
        h.NewScene();
    }
    // The wall clock is static state, so a time set by one test would stay in force for the next
    // unless the real clock is restored here.
    ~SKToolsTest() override {
        engine::Preferences::Close();
        WallClock::UseRealClock();
    }
    // As a member it is built before the constructor body and destroyed after the destructor body,
    // so both bodies run with a live harness.
    engine::testing::Harness h;
};

// Compares by component with a tolerance, since rotations and tangents leave small float errors.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(SKToolsTest, VibrationsAreCutToOnePerCooldown) {
    std::vector<SKTools::TapticImpactType> sent;
    // The sender holds a reference to the local vector, so it has to be replaced before this test
    // returns. Setting it to nullptr further down does that.
    SKTools::SetTapticSender([&](SKTools::TapticImpactType t) { sent.push_back(t); });
    WallClock::Set(WallClock::SecondsOf(2024, 6, 1, 12));
    SKTools::TapticImpact(SKTools::TapticImpactType::Heavy);
    WallClock::Advance(0.03);
    SKTools::TapticImpact(SKTools::TapticImpactType::Light);  // 0.03 s later: cut
    EXPECT_EQ(sent.size(), 1u);
    // The cut pulse must not restart the cooldown: this one comes 0.06 s after the accepted pulse
    // but only 0.03 s after the cut one, and it has to pass.
    WallClock::Advance(0.03);
    SKTools::TapticImpact(SKTools::TapticImpactType::Medium);  // 0.06 s after the first
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], SKTools::TapticImpactType::Heavy);
    EXPECT_EQ(sent[1], SKTools::TapticImpactType::Medium);
    // Without a sender and without a platform object a pulse goes nowhere, harmlessly.
    SKTools::SetTapticSender(nullptr);
    // A full second rules out the cooldown as the reason why the count stays at 2.
    WallClock::Advance(1.0);
    SKTools::TapticImpact(SKTools::TapticImpactType::Light);
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(SKToolsTest, ClockReadsTheLocalWallClock) {
    // Seconds as a double, with a half second in the value to show that the fraction survives all
    // three reads.
    const double at = WallClock::SecondsOf(2024, 1, 2, 3, 4, 5.5);
    WallClock::Set(at);
    EXPECT_DOUBLE_EQ(SKTools::GetCurrentTime(), at);
    EXPECT_DOUBLE_EQ(SKTools::GetCurrentTimeInMills(), at * 1000.0);
    EXPECT_DOUBLE_EQ(SKTools::GetCurrentTimeInDays(), at / 86400.0);
}

TEST_F(SKToolsTest, RandomVariantsAndLineBreaks) {
    // With the flag off the separators are ordinary text and nothing is split.
    EXPECT_EQ(SKTools::GetRandomString("a|||b", false), "a|||b");
    std::set<std::string> seen;
    // With two equally likely pieces, 200 draws miss one of them with a chance of about 2 to the
    // power of -199, so the test is stable in practice.
    for (int i = 0; i < 200; ++i)
        seen.insert(SKTools::GetRandomString("a|||b", true));
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b"}));
    seen.clear();
    // Splitting at each ||| gives four pieces: x, an empty one, y and another empty one after the
    // last separator. The set merges the two empty ones into one entry.
    for (int i = 0; i < 300; ++i)
        seen.insert(SKTools::GetRandomString("x||||||y|||", true));
    EXPECT_EQ(seen, (std::set<std::string>{"x", "", "y"}));  // empty pieces count
    EXPECT_EQ(SKTools::GetRandomString("plain", true), "plain");

    auto* go = engine::GameObject::Create("@label");
    auto* text = go->AddComponent<engine::Text>();
    // The text passed in holds a backslash and the letter n as two characters; SetText turns the
    // pair into a real line break.
    SKTools::SetText(text, "one\\ntwo", false);
    EXPECT_EQ(text->text, "one\ntwo");
    // Both variants are the same, so the result is fixed whichever is drawn. This overload finds
    // the Text component on the object itself.
    SKTools::SetText(go, "x|||x", true);
    EXPECT_EQ(text->text, "x");
    // The cast picks the Text overload, as a bare nullptr would fit the GameObject one as well.
    // This call and the next have no text to change and must simply return.
    SKTools::SetText(static_cast<engine::Text*>(nullptr), "ignored", false);
    SKTools::SetText(engine::GameObject::Create("no text"), "ignored", false);
}

TEST_F(SKToolsTest, RandomPicks) {
    const std::vector<int> list{3, 5, 7};
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(SKTools::GetRandom(list));
    EXPECT_EQ(seen, (std::set<int>{3, 5, 7}));
    // An empty list yields a default-constructed element, here the empty string, and logs an
    // error.
    EXPECT_EQ(SKTools::GetRandom(std::vector<std::string>{}), "");
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "empty"));

    int always = 0, never = 0;
    for (int i = 0; i < 200; ++i) {
        // The yes or no result is added as 1 or 0, so the sums count the hits: a chance of 100
        // must hit on each of the 200 draws and a negative one on none.
        always += SKTools::GetRandom(100.0f);
        never += SKTools::GetRandom(-1.0f);
    }
    EXPECT_EQ(always, 200);
    EXPECT_EQ(never, 0);

    const std::vector<int> five{1, 2, 3, 4, 5};
    for (int i = 0; i < 50; ++i) {
        const auto mixed = SKTools::GetRandomList(five);
        // Comparing as multisets ignores the order but still notices a lost or doubled element.
        EXPECT_EQ(std::multiset<int>(mixed.begin(), mixed.end()),
                  std::multiset<int>(five.begin(), five.end()));
        EXPECT_EQ(mixed.back(), 1);  // the first element always ends last
        const auto three = SKTools::GetRandomList(five, 3);
        EXPECT_EQ(three.size(), 3u);
        // The five source values differ, so three distinct results prove that no position was
        // drawn twice.
        EXPECT_EQ(std::set<int>(three.begin(), three.end()).size(), 3u);
    }
    // A count above the list size is cut to the size, and a negative one gives an empty list.
    EXPECT_EQ(SKTools::GetRandomList(five, 9).size(), 5u);
    EXPECT_TRUE(SKTools::GetRandomList(five, -1).empty());
}

TEST_F(SKToolsTest, ClickThrottleNeedsStrictlyMoreThanItsWindow) {
    EXPECT_TRUE(SKTools::CanClick("k", 0.5f));
    h.StepFrames(32);  // exactly 0.5 s of real time
    // 32 / 64 is exactly 0.5, and a gap equal to the window is still refused.
    EXPECT_FALSE(SKTools::CanClick("k", 0.5f));
    // Each key has its own window, so a refusal on one does not hold back another.
    EXPECT_TRUE(SKTools::CanClick("other", 0.5f));
    h.StepFrames(1);  // 0.515625 s since the accepted click: the refused one did not count
    EXPECT_TRUE(SKTools::CanClick("k", 0.5f));
    EXPECT_FALSE(SKTools::CanClick("k", 0.5f));
    // Without a key the click is filed under "_default_" in the same map.
    EXPECT_TRUE(SKTools::CanClick(0.1f));
    EXPECT_TRUE(SKTools::s_canClickLastTimeMap().count("_default_"));
    // Under slow motion the window is still real time.
    Time::SetTimeScale(0.1f);
    // 7 / 64 is about 0.109 s of real time, just over the 0.1 s window. In scaled time it would be
    // about 0.011 s and the click would be refused.
    h.StepFrames(7);
    EXPECT_TRUE(SKTools::CanClick(0.1f));
}

// A 0.05 s step puts one frame in the middle of each 0.1 s ramp and the next one on its end.
class SlowMotion : public SKToolsTest {
  protected:
    SlowMotion() : SKToolsTest(0.05f) {}
};

TEST_F(SlowMotion, DownAndBackUpWithThePhysicsStepFollowing) {
    // Read before any ramp starts, as the later checks compare the physics step with this unscaled
    // value.
    const float base = GameSetting::Instance().f_FixedDeltaTime;
    // The arguments are the target scale, the ramp length and the delay, in real seconds. Both
    // ramps are requested up front: down from 0 to 0.1 s, then back up from 0.5 to 0.6 s.
    SKTools::TimeSlow(0.2f, 0.1f, 0.0f);
    SKTools::TimeSlow(1.0f, 0.1f, 0.5f);
    h.StepFrames(1);
    EXPECT_LT(Time::timeScale(), 1.0f);
    EXPECT_GT(Time::timeScale(), 0.2f);
    // The physics step shrinks in proportion to the time scale, so the number of physics steps per
    // real second stays the same during slow motion.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), base * Time::timeScale());
    h.StepFrames(1);  // 0.1 s of real time
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), base * 0.2f);
    h.StepFrames(7);  // 0.45 s: still slow
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    h.StepFrames(2);  // 0.55 s: on the way back up
    EXPECT_GT(Time::timeScale(), 0.2f);
    EXPECT_LT(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), base * Time::timeScale());
    h.StepFrames(1);  // 0.6 s
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), base);
}

TEST_F(SKToolsTest, AngleIsSignedByTheCrossProduct) {
    struct Case {
        Vector3 a, b, c;
        float angle;
    };
    // b is the corner, and the angle lies between a - b and c - b. In these rows a cross product
    // along a negative axis gives a positive angle. Lengths do not matter, and parallel directions
    // have a zero cross product, giving plain 0 or 180. The last row moves the corner away from
    // the origin: its directions are (0, 0, 1) and (0, 1, 0).
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, 90.0f},   // cross (0, -1, 0)
        {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, -90.0f},  // cross (0, 1, 0)
        {{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, -90.0f},  // cross (1, 0, 0)
        {{0, 0, 2}, {0, 0, 0}, {0, 0, 5}, 0.0f},   {{0, 0, 2}, {0, 0, 0}, {0, 0, -5}, 180.0f},
        {{5, 5, 6}, {5, 5, 5}, {5, 6, 5}, 90.0f},  // cross (-1, 0, 0)
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SKTools::GetAngle(c.a, c.b, c.c), c.angle, 1e-3f);
}

TEST_F(SKToolsTest, AngleUtilities) {
    // The input has length 3 but the result has length 1, so only the direction counts.
    ExpectNear(SKTools::GetVerticalDir({3, 0, 0}, {0, 0, 0}), {0, -1, 0});
    ExpectNear(SKTools::V3RotateAround({1, 0, 0}, 90.0f, {0, 1, 0}), {0, 0, -1});
    // Here the centre comes second and the angle last. The offset (1, 0, 0) from the centre turns
    // into (0, 0, -1), and adding the centre back gives (1, 0, -1).
    ExpectNear(SKTools::V3RotateRound({2, 0, 0}, {1, 0, 0}, {0, 1, 0}, 90.0f), {1, 0, -1});
    // Min: between b - a and b - c, signed by the turned direction of b - a.
    EXPECT_NEAR(SKTools::GetAngleMin({0, 0, 0}, {1, 0, 0}, {1, 1, 0}), 90.0f, 1e-3f);
    EXPECT_NEAR(SKTools::GetAngleMin({0, 0, 0}, {1, 0, 0}, {1, -1, 0}), -90.0f, 1e-3f);
    // On a straight path b - a is (1, 0, 0) and b - c is (-1, 0, 0), which are opposite, hence
    // 180.
    EXPECT_EQ(SKTools::GetAngleMin({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), 180.0f);
    // Max: between b - a and c - b, signed by the y of their cross product.
    EXPECT_NEAR(SKTools::GetAngleMax({0, 0, 0}, {0, 0, 1}, {1, 0, 1}), 90.0f, 1e-3f);
    EXPECT_NEAR(SKTools::GetAngleMax({0, 0, 0}, {0, 0, 1}, {-1, 0, 1}), -90.0f, 1e-3f);
    // Straight on, both directions are equal and yet the result is 180; doubling back makes them
    // opposite and gives 0. The result is thus 180 less the angle between them, which at a right
    // angle makes no difference.
    EXPECT_EQ(SKTools::GetAngleMax({0, 0, 0}, {0, 0, 1}, {0, 0, 2}), 180.0f);
    EXPECT_EQ(SKTools::GetAngleMax({0, 0, 0}, {0, 0, 1}, {0, 0, 0}), 0.0f);
}

TEST_F(SKToolsTest, ScreenCornersOfTheView) {
    auto* camera = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    camera->transform()->SetPosition({1, 2, 3});
    const float d = 10.0f;
    // Half the height of the view at distance d, for a vertical field of view of 60 degrees: 10 *
    // tan(30) is about 5.77.
    const float hh = d * std::tan(30.0f * engine::Mathf::Deg2Rad);
    const float hw = hh * camera->aspect();
    const Vector3 p{1, 2, 3};
    // After the distance come the scale and then the top, bottom, left and right fractions. The
    // corners come back as top left, top right, bottom left, bottom right.
    const auto full = SKTools::GetScreenCorners(camera, d, 1, 0, 1, 0, 1);
    ExpectNear(full[0], p + Vector3(-hw, hh, d));
    ExpectNear(full[1], p + Vector3(hw, hh, d));
    ExpectNear(full[2], p + Vector3(-hw, -hh, d));
    ExpectNear(full[3], p + Vector3(hw, -hh, d));
    // Top 0.15 and right 0.85: the top-right corner 15 % down and 15 % in.
    const auto narrow = SKTools::GetScreenCorners(camera, d, 1, 0.15f, 1, 0, 0.85f);
    // The full width is 2 * hw, so 15 % of it is 0.3 * hw, and likewise for the height.
    ExpectNear(narrow[1], p + Vector3(hw - 0.3f * hw, hh - 0.3f * hh, d));
    ExpectNear(narrow[2], full[2]);
    // Half the scale halves the rectangle.
    ExpectNear(SKTools::GetScreenCorners(camera, d, 0.5f, 0, 1, 0, 1)[3],
               p + Vector3(hw / 2, -hh / 2, d));
    // Points: fractions from the left and from the top.
    ExpectNear(SKTools::GetScreenCorners(camera, d, 0.5f, 0.5f), p + Vector3(0, 0, d));
    ExpectNear(SKTools::GetScreenCorners(camera, d, 0.0f, 0.0f), full[0]);
    ExpectNear(SKTools::GetScreenCorners(camera, d, 1.0f, 1.0f), full[3]);
    // Turned cameras use their own axes.
    camera->transform()->SetEulerAngles({0, 90, 0});
    // Turned by 90 degrees about y the camera looks along +x, so the middle of the view lies d
    // further along x.
    ExpectNear(SKTools::GetScreenCorners(camera, d, 0.5f, 0.5f), p + Vector3(d, 0, 0));
    // A null camera still gives an array that can be indexed, filled with zero vectors here.
    EXPECT_EQ(SKTools::GetScreenCorners(nullptr, d, 1, 0, 1, 0, 1)[0], Vector3(0));
}

TEST_F(SKToolsTest, CircleOutlineRepeatsItsFirstThreePoints) {
    // Four points start at the top and run clockwise, and the first three are added again, which
    // makes seven.
    const auto points = SKTools::GetDrawCircleCollider(2.0f, 4);
    const std::vector<Vector2> expected{{0, 2}, {2, 0}, {0, -2}, {-2, 0}, {0, 2}, {2, 0}, {0, -2}};
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-5f);
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-5f);
    }
    EXPECT_TRUE(SKTools::GetDrawCircleCollider(1.0f, 0).empty());
}

TEST_F(SKToolsTest, TimeAndNumberTexts) {
    struct TimeCase {
        float time;
        const char* text;
    };
    // Fractions of a second are dropped, as 65.7 shows. Minutes wrap at the hour: 3725 s is 62 min
    // 5 s and reads 02:05.
    for (const auto& c : {TimeCase{0, "00:00"}, TimeCase{5, "00:05"}, TimeCase{65.7f, "01:05"},
                          TimeCase{3725, "02:05"}, TimeCase{-5, "00:-05"}})
        EXPECT_EQ(SKTools::TimeText("", c.time), c.text) << c.time;
    EXPECT_EQ(SKTools::TimeText("Time ", 61), "Time 01:01");

    struct NumberCase {
        float number;
        const char* preFix;
        const char* text;
    };
    // An empty preFix gives the bare number. Otherwise the number replaces {0}, and a text without
    // {0}, such as "lv", comes back unchanged. 1250 is 1.25K and rounds up to 1.3K, while 999 is
    // still below the first suffix.
    for (const auto& c : {NumberCase{1.5e9f, "", "1.5B"}, NumberCase{2e6f, "", "2.0M"},
                          NumberCase{3400, "", "3.4K"}, NumberCase{1250, "", "1.3K"},
                          NumberCase{999, "", "999"}, NumberCase{12.5f, "", "12.5"},
                          NumberCase{3400, "x{0}!", "x3.4K!"}, NumberCase{7, "lv", "lv"}})
        EXPECT_EQ(SKTools::NumberText(c.number, c.preFix), c.text) << c.number;

    auto* text = engine::GameObject::Create("t")->AddComponent<engine::Text>();
    SKTools::SetTimeText(text, 90);
    EXPECT_EQ(text->text, "01:30");
    SKTools::SetNumberText(text, 2500, "");
    EXPECT_EQ(text->text, "2.5K");
}

TEST_F(SKToolsTest, ScientificCountAndPowers) {
    double n = 0;
    int p = 0;
    SKTools::ToScientificCount(12345, n, p);
    EXPECT_EQ(p, 4);
    EXPECT_DOUBLE_EQ(n, 1.2345);
    SKTools::ToScientificCount(-0.05, n, p);
    EXPECT_EQ(p, -1);
    EXPECT_DOUBLE_EQ(n, -0.5);
    // Zero has no logarithm to take an exponent from, so both outputs are expected to be 0.
    SKTools::ToScientificCount(0, n, p);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(n, 0.0);

    SKTools::ToPower(12345, 2, n);
    EXPECT_DOUBLE_EQ(n, 123.45);
    SKTools::ToPower(1, 4, n);
    EXPECT_DOUBLE_EQ(n, 0.0001);
    // 0.0001 above is kept, but a quotient whose text needs an exponent comes back as 0, at the
    // small end here and at the large end below.
    SKTools::ToPower(1, 5, n);  // 1E-05
    EXPECT_EQ(n, 0.0);
    SKTools::ToPower(5e20, 3, n);  // 5E+17
    EXPECT_EQ(n, 0.0);
}

TEST_F(SKToolsTest, HtmlColours) {
    using engine::Color;
    struct Case {
        const char* text;
        Color color;
    };
    // In the short forms each digit is doubled, so the alpha 8 means 88 in hex, which is 136.
    // Names ignore case. Whatever cannot be read gives blue: a wrong digit count, a digit beyond
    // F, a missing # or an empty text.
    const Case cases[] = {
        {"#FF0000", Color::Red()},   {"#00ff0080", Color(0, 1, 0, 128 / 255.0f)},
        {"#F00", Color::Red()},      {"#0F08", Color(0, 1, 0, 136 / 255.0f)},
        {"red", Color::Red()},       {"Lime", Color(0, 1, 0, 1)},
        {"nonsense", Color::Blue()}, {"#12345", Color::Blue()},
        {"#GG0000", Color::Blue()},  {"FF0000", Color::Blue()},
        {"", Color::Blue()},
    };
    for (const auto& c : cases) {
        const Color got = SKTools::ColorHx16toRGB(c.text);
        EXPECT_NEAR(got.r, c.color.r, 1e-6f) << c.text;
        EXPECT_NEAR(got.g, c.color.g, 1e-6f) << c.text;
        EXPECT_NEAR(got.b, c.color.b, 1e-6f) << c.text;
        EXPECT_NEAR(got.a, c.color.a, 1e-6f) << c.text;
    }
}

TEST_F(SKToolsTest, JsonMembersFromTheirText) {
    // Values are read through their text, so the string "42" and the number 7 both work as int. A
    // member that is missing or does not convert gives the default passed in.
    const engine::Json data = {{"n", "42"},   {"m", 7},          {"s", "text"},        {"f", "1.5"},
                               {"b", "True"}, {"o", {{"x", 1}}}, {"big", "9000000000"}};
    EXPECT_EQ(SKTools::JsonTryGetData<int>(data, "n", -1), 42);
    EXPECT_EQ(SKTools::JsonTryGetData<int>(data, "m", -1), 7);
    EXPECT_EQ(SKTools::JsonTryGetData<int>(data, "s", -1), -1);
    EXPECT_EQ(SKTools::JsonTryGetData<int>(data, "missing", -1), -1);
    // 9000000000 is above the int limit of 2147483647, so the default is returned instead of a
    // wrapped value; the read as long below has room for it.
    EXPECT_EQ(SKTools::JsonTryGetData<int>(data, "big", -1), -1);
    EXPECT_EQ(SKTools::JsonTryGetData<long>(data, "big", -1), 9000000000L);
    EXPECT_EQ(SKTools::JsonTryGetData<std::string>(data, "s", "?"), "text");
    EXPECT_EQ(SKTools::JsonTryGetData<std::string>(data, "m", "?"), "7");
    EXPECT_EQ(SKTools::JsonTryGetData<std::string>(data, "o", "?"), "?");
    EXPECT_FLOAT_EQ(SKTools::JsonTryGetData<float>(data, "f", 0), 1.5f);
    EXPECT_DOUBLE_EQ(SKTools::JsonTryGetData<double>(data, "f", 0), 1.5);
    EXPECT_TRUE(SKTools::JsonTryGetData<bool>(data, "b", false));
    // "42" is no truth value, so the default true comes back.
    EXPECT_TRUE(SKTools::JsonTryGetData<bool>(data, "n", true));
    EXPECT_EQ(SKTools::JsonTryGetData<int>(engine::Json::array(), "n", 3), 3);
}

TEST_F(SKToolsTest, ScreenPositionWithoutAMainCameraIsTheOrigin) {
    auto* world = engine::GameObject::Create("w");
    auto* ui = engine::GameObject::Create("u");
    EXPECT_EQ(SKTools::GetScreenPos(world, ui, nullptr), Vector2(0, 0));
    // With both pointers null the point passes through unconverted.
    EXPECT_EQ(SKTools::PositionConvert(nullptr, {3, 4}, nullptr), Vector2(3, 4));
}

}  // namespace
}  // namespace game
