/*
 * Checks the audio source component in a running scene: playback timing, enabling and disabling,
 * distance from the listener, destruction and loading from prefabs. Most tests drive a harness
 * frame by frame and read the source or its voice afterwards, because gain and playback time
 * advance with the frames. Voices and the output belong to one shared audio system that outlives a
 * single scene, which the last test uses to record what a harness plays.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_engine_system.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/prefab.h"
#include "engine/testing/harness.h"
#include "tests/engine/audio/audio_test_files.h"

namespace engine {
namespace {

using testing_audio::ToneClip;

class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSourceTest() { h.NewScene(); }
    AudioSource* MakeSource(const std::string& name, Vector3 at = Vector3(0)) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<AudioSource>();
        // The tone lasts 0.5 seconds, which the timing checks rely on. Tests using this helper
        // start playback themselves.
        s->clip = ToneClip(0.5);
        return s;
    }
    testing::Harness h;
};

TEST_F(AudioSourceTest, PlaysOnTheFrameClock) {
    auto* s = MakeSource("shot");
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    h.StepSeconds(0.3f);
    EXPECT_TRUE(s->isPlaying());
    // Time moves in whole frames, hence the tolerance of 0.02.
    EXPECT_NEAR(s->time(), 0.3f, 0.02f);
    h.StepSeconds(0.3f);
    EXPECT_FALSE(s->isPlaying());

    s->PlayDelayed(0.5f);
    h.StepSeconds(0.4f);
    EXPECT_TRUE(s->isPlaying());
    // A source waiting out its delay already counts as playing, but its clip time stays 0. After
    // 0.6 seconds in all, it is about 0.1 into the clip.
    EXPECT_EQ(s->time(), 0);
    h.StepSeconds(0.2f);
    EXPECT_GT(s->time(), 0);
}

TEST_F(AudioSourceTest, EnablingPlaysOnAwakeAndDisablingStops) {
    auto* go = GameObject::Create("music");
    // The object is inactive while the clip and loop flag are set, so activating it is what starts
    // playback.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = ToneClip(0.5);
    s->loop = true;
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    // One second is twice the clip's length, so only looping can keep it playing.
    h.StepSeconds(1);
    EXPECT_TRUE(s->isPlaying());
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->playOnAwake = false;
    s->SetEnabled(true);
    // Disabling stopped the sound for good; enabling it again starts nothing without playOnAwake.
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PositionedSourcesAreHeardFromTheListenersObject) {
    auto* ears = GameObject::Create("ears")->AddComponent<AudioListener>();
    auto* s = MakeSource("far", {0, 0, 20});
    s->spatialBlend = 1;
    s->loop = true;
    s->Play();
    // The heard gain is worked out during the frame, so each change to position, volume or mute
    // needs a step before it can be read.
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(s->voice().heardGain(), 0.05f);  // 1 / 20
    ears->transform()->SetPosition({0, 0, 18});
    s->volume = 0.5f;
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(s->voice().heardGain(), 0.25f);  // 0.5 * 1 / 2
    s->mute = true;
    h.StepFrames(1);
    EXPECT_EQ(s->voice().heardGain(), 0);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(AudioEngineSystem::Current()->activeListener(), ears);

    AudioListener::SetVolume(0.25f);
    EXPECT_EQ(AudioListener::volume(), 0.25f);
    Destroy(ears->gameObject());
    h.StepFrames(1);
    EXPECT_EQ(AudioEngineSystem::Current()->activeListener(), nullptr);
}

TEST_F(AudioSourceTest, DestroyingTheObjectSilencesItsVoice) {
    // The audio system is shared between tests, so the voice count is compared with its starting
    // value, not with 0.
    const int before = AudioSystem::Instance().voiceCount();
    auto* s = MakeSource("once");
    s->Play();
    EXPECT_EQ(AudioSystem::Instance().playingVoiceCount(), 1);
    Destroy(s->gameObject());
    h.StepFrames(2);
    EXPECT_EQ(AudioSystem::Instance().playingVoiceCount(), 0);
    EXPECT_EQ(AudioSystem::Instance().voiceCount(), before);
}

TEST_F(AudioSourceTest, PrefabsNameTheClipByResourcePath) {
    const Json json = Json::parse(R"({"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "Sound/UI/click", "loop": true, "volume": 0.5,
         "spatialBlend": 1, "minDistance": 5, "playOnAwake": false}]})");
    auto prefab = Prefab::FromJson(json, "speaker.json", "Test/Speaker");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(prefab->errors(), 0);
    auto* s = Instantiate(*prefab)->GetComponent<AudioSource>();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->clip);
    EXPECT_EQ(s->clip->name(), "Sound/UI/click");
    EXPECT_TRUE(s->loop);
    EXPECT_EQ(s->minDistance, 5);
    EXPECT_FALSE(s->isPlaying());
    // Dumping the object writes the clip back as its resource path, so the field survives a round
    // trip.
    EXPECT_EQ(DumpObject(*s->gameObject())["components"][0]["clip"], "Sound/UI/click");

    const Json missing = Json::parse(R"({"name": "Mute", "components": [
        {"type": "AudioSource", "clip": "Sound/None/nothing"}]})");
    auto broken = Prefab::FromJson(missing, "mute.json", "Test/Mute");
    // A missing clip does not reject the prefab. It counts as one error, logged with both the
    // prefab file and the clip path, and the source is still created but cannot play.
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->errors(), 1);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "mute.json"));
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "Sound/None/nothing"));
    auto* silent = Instantiate(*broken)->GetComponent<AudioSource>();
    silent->Play();
    EXPECT_FALSE(silent->isPlaying());
}

TEST(AudioEngine, AWindowlessEngineKeepsAnOutputOpenedBeforeIt) {
    const auto file = testing_audio::FreshDir("engine") / "run.wav";
    ASSERT_TRUE(AudioSystem::Instance().Open(AudioOutput::WaveFile, file));
    {
        // The harness lives in an inner block so that both its start and its teardown happen
        // before the output is checked.
        testing::Harness h;
        h.NewScene();
        auto* s = GameObject::Create("a")->AddComponent<AudioSource>();
        s->clip = ToneClip(0.5, 0.8);
        s->Play();
        h.StepSeconds(1);
    }
    EXPECT_EQ(AudioSystem::Instance().output(), AudioOutput::WaveFile);
    // Close must come before reading, so that the recording is finished on disk.
    AudioSystem::Instance().Close();
    const auto heard = testing_audio::ReadSound(file);
    // The tone covers the first 0.5 seconds of the recording and silence follows. The windows stay
    // 0.05 away from the change.
    EXPECT_GT(testing_audio::PeakBetween(heard, 0.05, 0.45), 0.2);
    EXPECT_LT(testing_audio::PeakBetween(heard, 0.55, 1.0), 0.01);
}

}  // namespace
}  // namespace engine
