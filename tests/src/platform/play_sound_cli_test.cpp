/*
 * Runs the sound command in-process against a temporary folder, then reads the wave file back with
 * libsndfile to prove that audible sound was written. A second call with an unknown key tells its
 * exit code, 2, from success, 0.
 */
#include "src/platform/play_sound_cli.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/store/preferences.h"

namespace game {
namespace {

TEST(PlaySoundCommand, RendersAKeyIntoAWaveFileAndNamesUnknownKeys) {
    const auto dir = std::filesystem::temp_directory_path() / "railshot_play_sound";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "victory.wav").string();
    std::ostringstream out, err;
    // The store is shared by the whole process, so one left open by an earlier test must not carry
    // over into the command.
    engine::Preferences::Close();
    EXPECT_EQ(PlaySoundCommand("victory", file, dir.string(), out, err), 0) << err.str();
    EXPECT_NE(out.str().find("Sound/Effect/victory"), std::string::npos);
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    ASSERT_TRUE(sf);
    std::vector<int16_t> pcm(size_t(info.frames) * info.channels);
    sf_readf_short(sf, pcm.data(), info.frames);
    sf_close(sf);
    int peak = 0;
    for (int16_t s : pcm)
        peak = std::max(peak, std::abs(int(s)));
    // Full scale is 32768, so this asks for about 9% of it, which a silent file cannot reach.
    EXPECT_GT(peak, 3000);
    EXPECT_GT(double(info.frames) / info.samplerate, 2.0);

    EXPECT_EQ(PlaySoundCommand("no_such_key", file, dir.string(), out, err), 2);
    EXPECT_NE(err.str().find("no_such_key"), std::string::npos);
    engine::Preferences::Close();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game
