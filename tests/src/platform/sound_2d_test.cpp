/*
 * Exercises 2D sound through two layers: SampleSound2D takes string keys and remembers an id for
 * each in sSoundKeys, while Sound2D works with ids and the AudioSource players on one platform
 * object. The proxy between them turns a key into clip, loop, delay and volume. Each test gets a
 * new harness and calls StartPlatform itself, so it can store preferences first or leave the
 * platform out.
 */
#include "src/platform/sound_2d.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/store/preferences.h"
#include "engine/testing/harness.h"
#include "src/platform/sample_sound_2d.h"
#include "src/platform/sound_2d_key2audio_proxy.h"
#include "src/shooting/sound_3d.h"

namespace game {
namespace {

using engine::AudioSource;
using engine::LogLevel;
using engine::Preferences;

// The platform object as start-up makes it: 2D and 3D sound, proxies installed.
class Sound2DTest : public ::testing::Test {
  protected:
    // Members are constructed before this body runs, so the harness is already up when the store
    // is closed.
    Sound2DTest() {
        Preferences::Close();  // the store of this harness's data folder
        h.NewScene();
    }
    ~Sound2DTest() override { Preferences::Close(); }
    void StartPlatform() {
        platform = engine::GameObject::Create("__orloapplication__");
        engine::DontDestroyOnLoad(platform);
        platform->AddComponent<Sound2D>();
        platform->AddComponent<Sound3D>();
        Sound2DKey2AudioProxy::Install();
    }
    // Counts players whether they sound or not, so an unchanged count after a new effect shows
    // that an idle one was reused. StartPlatform must have run, as the pointer is null before it.
    int Players() const { return int(platform->GetComponents<AudioSource>().size()); }
    // Steps until the effect's player has stopped (the frame it stops in).
    void StepUntilStopped(int id) {
        // The pointer is taken once, because the id stops resolving a frame after the player
        // stops. A failed ASSERT leaves only this helper; the calling test goes on.
        AudioSource* player = Sound2D::QueryEffect(id);
        ASSERT_TRUE(player);
        ASSERT_TRUE(h.StepUntil([&] { return !player->isPlaying(); }, 5));
    }

    engine::testing::Harness h;
    engine::GameObject* platform = nullptr;
};

TEST_F(Sound2DTest, CreationAddsTheListenerToThePlatformObject) {
    StartPlatform();
    EXPECT_EQ(Sound2D::_instance(), platform->GetComponent<Sound2D>());
    EXPECT_TRUE(platform->GetComponent<engine::AudioListener>());
    EXPECT_EQ(Players(), 0);
}

TEST_F(Sound2DTest, TheSameKeyTwiceStartsTwoPlayersAndStopEffectStopsOnlyTheSecond) {
    StartPlatform();
    SampleSound2D::PlayEffect("victory");
    const int first = SampleSound2D::sSoundKeys["victory"];
    SampleSound2D::PlayEffect("victory");
    const int second = SampleSound2D::sSoundKeys["victory"];
    // Ids rise by one with each effect started, even for the same key.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(Players(), 2);
    h.StepFrames(3);

    // The map holds one id per key, so the second call replaced the first. Stopping by key
    // therefore reaches the second player only, and the first can still be addressed by its id
    // alone.
    SampleSound2D::StopEffect("victory");
    EXPECT_TRUE(Sound2D::IsEffectPlaying(first));
    EXPECT_FALSE(Sound2D::IsEffectPlaying(second));
    EXPECT_FALSE(SampleSound2D::IsEffectPlaying("victory"));
    // Asked with count(), because operator[] would insert the missing key and spoil the check.
    EXPECT_EQ(SampleSound2D::sSoundKeys.count("victory"), 0u);
    EXPECT_EQ(SampleSound2D::GetEffectTime("victory"), 0);

    SampleSound2D::PlayEffect("victory");
    // Also ends the first player, which no key has pointed to since the second start.
    SampleSound2D::StopAllEffect();
    EXPECT_FALSE(Sound2D::IsEffectPlaying(first));
    EXPECT_TRUE(SampleSound2D::sSoundKeys.empty());
}

TEST_F(Sound2DTest, AStoredMuteFlagMutesEffectsAndClearingItUnmutesEveryPlayerAtOnce) {
    // Must be stored before the platform exists, so that the first read of the flag finds it.
    Preferences::SetInt(Sound2D::kEffectMuteKey, 1);
    StartPlatform();
    SampleSound2D::PlayEffect("victory");
    SampleSound2D::PlayEffect("explosion");
    SampleSound2D::PlayBackground("bgm_home", 0);
    AudioSource* a = SampleSound2D::QueryEffect("victory");
    AudioSource* b = SampleSound2D::QueryEffect("explosion");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->mute && b->mute);
    // Music has a mute flag of its own and ignores the one for effects.
    EXPECT_FALSE(Sound2D::GetBackground()->mute);
    h.StepFrames(2);

    // The first read is cached: the store alone no longer decides.
    Preferences::SetInt(Sound2D::kEffectMuteKey, 0);
    EXPECT_TRUE(Sound2D::IsSoundEffectMute());

    // Unlike a bare write to the store, the setter changes the cached flag, the players already
    // sounding and the stored value together.
    SampleSound2D::SetIsSoundEffectMute(false);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FALSE(a->mute);
    EXPECT_FALSE(b->mute);
    EXPECT_EQ(Preferences::GetInt(Sound2D::kEffectMuteKey, -1), 0);

    SampleSound2D::SetIsBackgroundMute(true);
    EXPECT_TRUE(Sound2D::GetBackground()->mute);
    EXPECT_FALSE(a->mute);
    EXPECT_EQ(Preferences::GetInt(Sound2D::kBackgroundMuteKey), 1);
    // A new clip must not lift the mute that was set while the previous one played.
    SampleSound2D::PlayBackground("bgm_style0", 0);
    EXPECT_TRUE(Sound2D::GetBackground()->mute);
}

TEST_F(Sound2DTest, TheSameBackgroundClipIsNotRestartedAndAnotherFadesInFromSilence) {
    StartPlatform();
    SampleSound2D::PlayBackground("bgm_home", 1.0f);  // table volume 0.5
    AudioSource* music = SampleSound2D::GetBackground();
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->volume, 0);
    h.StepSeconds(0.5f);
    // Halfway through a 1 s fade towards 0.5 the volume is 0.25; the tolerance allows for whole
    // frames.
    EXPECT_NEAR(music->volume, 0.25f, 0.02f);
    const float heardFor = music->time();
    EXPECT_GT(heardFor, 0.4f);

    SampleSound2D::PlayBackground("bgm_home", 1.0f);
    // No frame is stepped between the two calls, so an equal time proves that the clip simply
    // played on.
    EXPECT_EQ(music->time(), heardFor);
    h.StepSeconds(0.6f);
    // 0.5 s and 0.6 s make 1.1 s, past the end of the 1 s fade. The repeated request did not start
    // the fade again.
    EXPECT_FLOAT_EQ(music->volume, 0.5f);

    SampleSound2D::PlayBackground("bgm_style1", 2.0f);
    EXPECT_EQ(SampleSound2D::GetBackground(), music) << "one background player";
    EXPECT_EQ(music->clip->name(), "Sound/Music/bgm_style1");
    EXPECT_EQ(music->time(), 0);
    EXPECT_EQ(music->volume, 0);
    h.StepSeconds(1.0f);
    // 1 s into a 2 s fade towards 0.5 is again 0.25.
    EXPECT_NEAR(music->volume, 0.25f, 0.02f);

    SampleSound2D::StopBackground();
    EXPECT_EQ(SampleSound2D::GetBackground(), nullptr);
    // Stopped, the same clip starts again.
    SampleSound2D::PlayBackground("bgm_style1", 0);
    EXPECT_TRUE(SampleSound2D::GetBackground());
    // With a fade of 0 the full volume is there at once, and on the same player as before.
    EXPECT_EQ(music->volume, 0.5f);
}

TEST_F(Sound2DTest, AnEffectIdIsForgottenInTheFrameAfterItsPlayerStops) {
    StartPlatform();
    SampleSound2D::PlayEffect("clickbutton");
    const int id = SampleSound2D::sSoundKeys["clickbutton"];
    StepUntilStopped(id);
    EXPECT_TRUE(Sound2D::QueryEffect(id)) << "still registered in the frame it stopped";
    EXPECT_FALSE(Sound2D::IsEffectPlaying(id));
    h.StepFrames(1);
    EXPECT_FALSE(Sound2D::QueryEffect(id));
    EXPECT_FALSE(SampleSound2D::IsEffectPlaying("clickbutton"));
    EXPECT_EQ(Sound2D::GetEffectTime(id), 0);

    // The player is reused, not added.
    SampleSound2D::PlayEffect("gold_get");
    EXPECT_EQ(Players(), 1);
}

TEST_F(Sound2DTest, APlayerReusedInTheFrameItStoppedNoLongerAnswersForTheOldId) {
    StartPlatform();
    const int old = Sound2D::PlayEffect("Sound/UI/click");
    StepUntilStopped(old);
    // Starts in the very frame the first effect ended, while its id is still registered. Taking
    // over the player has to drop that id at once.
    const int next = Sound2D::PlayEffect("Sound/Effect/victory");
    EXPECT_EQ(Players(), 1);
    EXPECT_FALSE(Sound2D::IsEffectPlaying(old));
    EXPECT_FALSE(Sound2D::QueryEffect(old));
    // A stale id must do nothing here, or it would cut off the effect that now owns the player.
    Sound2D::StopEffect(old);
    EXPECT_TRUE(Sound2D::IsEffectPlaying(next));
}

TEST_F(Sound2DTest, EffectsTakeTheirSettingsFromTheTableOrTheCaller) {
    StartPlatform();
    SampleSound2D::PlayEffect("gold_collect");  // volume 0.7 in the table
    AudioSource* coin = SampleSound2D::QueryEffect("gold_collect");
    ASSERT_TRUE(coin);
    EXPECT_FLOAT_EQ(coin->volume, 0.7f);
    EXPECT_FALSE(coin->loop);
    EXPECT_EQ(coin->clip->name(), "Sound/Effect/gold_collect");

    // The extra arguments are loop, delay and volume, and they replace the table's values.
    SampleSound2D::PlayEffect("victory", true, 0.5f, 0.3f);
    AudioSource* v = SampleSound2D::QueryEffect("victory");
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->loop);
    EXPECT_FLOAT_EQ(v->volume, 0.3f);
    h.StepSeconds(0.4f);
    // A player waiting for its delay counts as playing although its time stays 0. At 0.4 s the 0.5
    // s delay still runs; at 0.6 s the clip has begun.
    EXPECT_TRUE(v->isPlaying()) << "waiting for its delay";
    EXPECT_EQ(v->time(), 0);
    h.StepSeconds(0.2f);
    EXPECT_GT(v->time(), 0);
}

TEST_F(Sound2DTest, BadKeysAreLoggedAndPlayNothing) {
    StartPlatform();
    struct Case {
        const char* name;
        std::function<void()> call;
        LogLevel level;
        const char* text;
    };
    const Case cases[] = {
        {"empty key", [] { SampleSound2D::PlayEffect(""); }, LogLevel::Warning,
         "音效Key为空。输入错误"},
        {"unknown key", [] { SampleSound2D::PlayEffect("nope"); }, LogLevel::Warning,
         "确认音效配置表！key不存在nope"},
        {"unknown key with settings", [] { SampleSound2D::PlayEffect("nope", false, 0, 1); },
         LogLevel::Warning, "确认音效配置表！key不存在nope"},
        {"unknown 3D key", [] { SampleSound2D::Play3DEffect(engine::Vector3(0), "nope", 5); },
         LogLevel::Error, "确实音效配置表！"},
        {"unknown background key", [] { SampleSound2D::PlayBackground("nope", 1); },
         LogLevel::Error, "nope"},
        {"no proxy",
         [] {
             // This case has to stay last: it removes the proxy, and the cases above need it to
             // reach their own messages.
             SampleSound2D::OnKey2Audio = nullptr;
             SampleSound2D::PlayEffect("victory");
         },
         LogLevel::Error, "必须做一个Key转audio信息的代理！"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a message left by the previous one cannot satisfy the check.
        h.log().Clear();
        c.call();
        EXPECT_TRUE(h.log().Contains(c.level, c.text)) << c.name;
        EXPECT_EQ(engine::AudioSystem::Instance().playingVoiceCount(), 0) << c.name;
        EXPECT_TRUE(SampleSound2D::sSoundKeys.empty()) << c.name;
    }
}

TEST_F(Sound2DTest, TheProxyReadsTheSoundTable) {
    // These starting values all differ from the table entry, so the checks show that every output
    // was written.
    std::string clip = "untouched";
    bool loop = false;
    float delay = -1, volume = -1;
    Sound2DKey2AudioProxy::OnKey2Audio("bgm_award", clip, loop, delay, volume);
    EXPECT_EQ(clip, "Sound/Music/bgm_award");
    EXPECT_TRUE(loop);
    EXPECT_EQ(delay, 0);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    Sound2DKey2AudioProxy::OnKey2AudioNoParam("@1143", clip);
    EXPECT_EQ(clip, "Sound/Effect/freeze");
    Sound2DKey2AudioProxy::OnKey2AudioNoParam("nope", clip);
    // An unknown key empties the clip, so the name from the previous lookup is not left behind.
    EXPECT_EQ(clip, "");
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "nope"));
}

TEST_F(Sound2DTest, WithoutThePlatformObjectNothingPlays) {
    // With the proxy installed the key resolves, which leaves the absent Sound2D as the reason for
    // the error.
    Sound2DKey2AudioProxy::Install();
    SampleSound2D::PlayEffect("victory");
    SampleSound2D::PlayBackground("bgm_home", 1);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "Sound2D is not created"));
    EXPECT_EQ(engine::AudioSystem::Instance().playingVoiceCount(), 0);
    EXPECT_FALSE(SampleSound2D::IsEffectPlaying("victory"));
}

}  // namespace
}  // namespace game
