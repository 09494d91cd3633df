/*
 * Checks how positional sounds are started, looked up by id, stopped and recycled through Sound3D,
 * and how the key-based SampleSound2D calls lead into it. PlayEffect hands out an id, and
 * QueryEffect turns it into the AudioSource for as long as the sound is remembered. When a sound
 * ends, its object is switched off a frame later and carries a later sound under a new id. Tests
 * therefore have to step the harness before they look for a recycled object.
 */
#include "src/shooting/sound_3d.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/store/preferences.h"
#include "engine/testing/counting_new.h"
#include "engine/testing/harness.h"
#include "src/platform/sample_sound_2d.h"
#include "src/platform/sound_2d.h"
#include "src/platform/sound_2d_key2audio_proxy.h"
#include "tests/common/sound_platform.h"

namespace game {
namespace {

using engine::AudioSource;
using engine::Vector3;

class Sound3DTest : public ::testing::Test {
  protected:
    Sound3DTest() {
        engine::Preferences::Close();
        h.NewScene();
        testing_support::CreateSoundPlatform();
    }
    // The body runs before the member h is destroyed, so the preferences close while the harness
    // still exists.
    ~Sound3DTest() override { engine::Preferences::Close(); }
    engine::testing::Harness h;
};

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(Sound3DTest, SoundsInARowGetIdsNAndNPlusOneAndAreFully3D) {
    const int n = Sound3D::PlayEffect({0, 0, 10}, "Sound/Effect/hit_body");
    // After the name come the minimum distance, the loop flag, the delay and the volume. The call
    // above leaves them all out and so shows the defaults.
    const int next = Sound3D::PlayEffect({0, 0, 10}, "Sound/Effect/hit_metal", 8, true, 0, 0.5f);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(next, n + 1);
    AudioSource* a = Sound3D::QueryEffect(n);
    AudioSource* b = Sound3D::QueryEffect(next);
    ASSERT_TRUE(a && b);
    // Sounds that overlap need an object each, since position and settings belong to the object.
    EXPECT_NE(a->gameObject(), b->gameObject());
    EXPECT_EQ(a->gameObject()->transform()->parent(), nullptr);
    EXPECT_EQ(a->spatialBlend, 1);
    EXPECT_EQ(a->rolloffMode, engine::AudioRolloffMode::Logarithmic);
    EXPECT_EQ(a->minDistance, Sound3D::kDefaultMinDistance);
    EXPECT_FALSE(a->loop);
    EXPECT_EQ(a->volume, 1);
    EXPECT_EQ(b->minDistance, 8);
    EXPECT_TRUE(b->loop);
    EXPECT_EQ(b->volume, 0.5f);
    EXPECT_TRUE(Sound3D::IsEffectPlaying(n));
}

TEST_F(Sound3DTest, AFinishedSoundsObjectIsPutAwayTheNextFrameAndCarriesTheNextSound) {
    const int id = Sound3D::PlayEffect({1, 2, 3}, "Sound/UI/click");
    // The handle is taken while the id is still known, because QueryEffect finds nothing once the
    // sound is put away.
    engine::Ref<engine::GameObject> object(Sound3D::QueryEffect(id)->gameObject());
    // The limit makes a sound that never ends fail the test instead of hanging it.
    ASSERT_TRUE(h.StepUntil([&] { return !Sound3D::IsEffectPlaying(id); }, 2));
    EXPECT_TRUE(object->activeSelf()) << "kept in the frame it finished";
    h.StepFrames(1);
    ASSERT_TRUE(object);
    // Switched off but not destroyed, which is what makes the reuse below possible.
    EXPECT_FALSE(object->activeSelf());
    EXPECT_FALSE(Sound3D::QueryEffect(id));
    // A forgotten id and one that was never handed out both read as time 0.
    EXPECT_EQ(Sound3D::GetEffectTime(id), 0);
    EXPECT_EQ(Sound3D::GetEffectTime(999), 0);

    // The next sound reuses it, with nothing of the old one left over.
    const int next = Sound3D::PlayEffect({4, 5, 6}, "Sound/Effect/hit_body", 7, true, 0, 0.5f);
    AudioSource* source = Sound3D::QueryEffect(next);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->gameObject(), object.Get());
    EXPECT_TRUE(object->activeSelf());
    // Loop, volume and minimum distance all differ from the first sound, so a setting that was not
    // written again on reuse would show up here.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop);
    EXPECT_EQ(source->volume, 0.5f);
    EXPECT_EQ(source->minDistance, 7.0f);
    ExpectNear(source->transform()->position(), {4, 5, 6});
    EXPECT_FALSE(Sound3D::QueryEffect(id)) << "the old id stays forgotten";
}

TEST_F(Sound3DTest, ShotAfterShotTheSoundsTouchNoHeap) {
    // Shots play one sound each: once one object is there, playing and putting away the
    // next ones allocates nothing.
    auto playOut = [&] {
        // One round plays a single sound to its end and then steps one more frame, so that its
        // object is put away before the next round asks for one.
        const int id = Sound3D::PlayEffect({0, 0, 5}, "Sound/UI/click", 8, false, 0, 1);
        h.StepUntil([&] { return !Sound3D::IsEffectPlaying(id); }, 2);
        h.StepFrames(1);
    };
    // The first round may allocate, as it has to create the object. Counting starts after it, so
    // the difference covers just the three repeats.
    playOut();
    const long before = engine::testing::AllocationCount().load();
    for (int i = 0; i < 3; ++i)
        playOut();
    EXPECT_EQ(engine::testing::AllocationCount().load() - before, 0);
}

TEST_F(Sound3DTest, PositionsAreTakenRelativeToTheListenerObject) {
    // Without a listener object: where asked.
    const int plain = Sound3D::PlayEffect({1, 2, 3}, "Sound/Effect/explosion");
    ExpectNear(Sound3D::QueryEffect(plain)->transform()->position(), {1, 2, 3});

    // The player stands at x = 10 looking down +x: a sound 5 to its left.
    auto* player = engine::GameObject::Create("Player");
    // Turned by 90 degrees about y, the player has +x ahead and +z on its left.
    player->transform()->SetPosition({10, 0, 0});
    player->transform()->SetEulerAngles({0, 90, 0});
    Sound3D::SetAudioListener(player);
    EXPECT_EQ(Sound3D::_listener(), player);
    // The offset from the player is (0, 0, 5), all of it to the left, which is -5 on the player's
    // own x axis.
    const int left = Sound3D::PlayEffect({10, 0, 5}, "Sound/Effect/explosion");
    ExpectNear(Sound3D::QueryEffect(left)->transform()->position(), {-5, 0, 0});
    // The offset (3, 1, 0) is 3 ahead and 1 up, so it becomes (0, 1, 3).
    const int ahead = Sound3D::PlayEffect({13, 1, 0}, "Sound/Effect/explosion");
    ExpectNear(Sound3D::QueryEffect(ahead)->transform()->position(), {0, 1, 3});

    // Destroy takes effect at the end of the frame, hence the step before the next sound. With the
    // listener gone, positions are again used as given.
    engine::Destroy(player);
    h.StepFrames(1);
    const int after = Sound3D::PlayEffect({10, 0, 5}, "Sound/Effect/explosion");
    ExpectNear(Sound3D::QueryEffect(after)->transform()->position(), {10, 0, 5});
}

TEST_F(Sound3DTest, StoppingForgetsTheSoundButKeepsItsObject) {
    const int a = Sound3D::PlayEffect({0, 0, 0}, "Sound/Effect/victory");
    const int b = Sound3D::PlayEffect({0, 0, 0}, "Sound/Effect/victory", 5, 0.5f);
    const int c = Sound3D::PlayEffect({0, 0, 0}, "Sound/Effect/victory");
    // Held before the stop, since the id leads nowhere afterwards and the source could not be
    // checked.
    engine::Ref<AudioSource> source(Sound3D::QueryEffect(a));
    EXPECT_TRUE(Sound3D::IsEffectPlaying(b)) << "waiting for its delay";
    Sound3D::StopEffect(a);
    EXPECT_FALSE(Sound3D::QueryEffect(a));
    h.StepFrames(3);
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->isPlaying());
    // Stopping one id leaves the other sounds running.
    EXPECT_TRUE(Sound3D::IsEffectPlaying(b));

    Sound3D::StopAllEffect();
    EXPECT_FALSE(Sound3D::QueryEffect(b));
    EXPECT_FALSE(Sound3D::QueryEffect(c));
}

TEST_F(Sound3DTest, TheEffectMuteFlagAndTheKeyFrontEndApply) {
    // The mute flag is set before the sound starts, and the new source has to pick it up.
    Sound2D::SetIsSoundEffectMute(true);
    SampleSound2D::Play3DEffect({0, 0, 20}, "explosion", 6);
    // The map keeps the id of the sound started under each key, which is the way from a key to its
    // AudioSource.
    const int id = SampleSound2D::s3DSoundKeys["explosion"];
    AudioSource* s = Sound3D::QueryEffect(id);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->mute);
    EXPECT_EQ(s->minDistance, 6);
    EXPECT_EQ(s->clip->name(), "Sound/Effect/explosion");

    auto* at = engine::GameObject::Create("Crate");
    at->transform()->SetPosition({4, 0, 0});
    // This overload takes the position from the transform. There is no listener object in this
    // test, so the sound lands on the crate's own coordinates.
    SampleSound2D::Play3DEffect(at->transform(), "hit_wood", 5);
    ExpectNear(
        Sound3D::QueryEffect(SampleSound2D::s3DSoundKeys["hit_wood"])->transform()->position(),
        {4, 0, 0});
    engine::DestroyImmediate(at);
    // A null transform gives no position to play at; the call must return and log a warning that
    // names the key.
    SampleSound2D::Play3DEffect(nullptr, "hit_wood", 5);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, "hit_wood"));
}

}  // namespace
}  // namespace game
