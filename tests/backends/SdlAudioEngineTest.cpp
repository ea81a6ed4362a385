/*
 * Runs SdlAudioEngine against the real SDL_mixer with a short generated tone, checking effects,
 * music, volumes and caching through the engine's own queries and, for volumes, the mixer's. The
 * fixture writes the tone, puts its folder on the search path and opens the engine before a test
 * body runs. Tests that need a sound to be still playing when they look start it looping, so the
 * length of the tone doesn't matter. The last test leaves the fixture out to check an engine that
 * was never opened.
 */
#include "backends/sdl/SdlAudioEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "BackendTestSupport.h"

namespace {

using sw::backends::SdlAudioEngine;

// The real mixer on SDL's dummy audio driver: decoding, channels and
// music state without a sound card.
class SdlAudioEngineTest : public ::testing::Test {
protected:
    // The driver has to be chosen before open(), since SDL reads the variable when its audio
    // starts. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(swtest::writeWav(folder.file("tone.wav")));
        ASSERT_TRUE(audio.open());
    }

    // The order of these members matters: searchPath is built from folder's path, and destruction
    // runs in reverse, so audio goes first and the folder last.
    swtest::ScratchDirectory folder{"sw-backends-"};
    swtest::SearchPathGuard searchPath{folder.path()};
    SdlAudioEngine audio;
};

TEST_F(SdlAudioEngineTest, EffectsPlayUntilStoppedById)
{
    unsigned first = audio.playEffect("tone.wav", true, 1, -0.5f, 0.8f);
    unsigned second = audio.playEffect("tone.wav", true, 1, 0.5f, 1.5f);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_TRUE(audio.isEffectPlaying(first));
    EXPECT_TRUE(audio.isEffectPlaying(second));
    // Two plays of one file share a single decoded copy.
    EXPECT_EQ(audio.cachedEffectCount(), 1u);

    audio.stopEffect(first);
    EXPECT_FALSE(audio.isEffectPlaying(first));
    EXPECT_TRUE(audio.isEffectPlaying(second));
    audio.stopEffect(0);
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(second));
}

TEST_F(SdlAudioEngineTest, PitchIsKeptButNotApplied)
{
    unsigned id = audio.playEffect("tone.wav", true, 1.5f, 0, 1);
    EXPECT_TRUE(audio.isEffectPlaying(id));
    EXPECT_FLOAT_EQ(audio.effectPitch(id), 1.5f);
}

TEST_F(SdlAudioEngineTest, MoreChannelsWhenAllAreBusy)
{
    const int initial = audio.channelCount();
    std::vector<unsigned> ids;
    // Four more looping effects than there are channels at the start. The engine has to add
    // channels rather than refuse or cut off a sound, so the ids are all checked again at the end.
    for (int i = 0; i < initial + 4; ++i) ids.push_back(audio.playEffect("tone.wav", true, 1, 0, 1));
    EXPECT_GT(audio.channelCount(), initial);
    for (unsigned id : ids) EXPECT_TRUE(audio.isEffectPlaying(id)) << id;
}

TEST_F(SdlAudioEngineTest, MusicPlaysPausesResumesAndStopsKeepingItsData)
{
    audio.preloadBackgroundMusic("tone.wav");
    EXPECT_EQ(audio.cachedMusicCount(), 1u);
    audio.playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Preloading and playing used the same cache entry, and stopping doesn't drop it, so the count
    // is still 1.
    EXPECT_EQ(audio.cachedMusicCount(), 1u);
}

TEST_F(SdlAudioEngineTest, VolumesAreClampedToTheMixerRange)
{
    audio.setBackgroundMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.5f);
    // A volume of -1 asks the mixer for its current value without changing it. MIX_MAX_VOLUME is
    // 128, so half volume reads as 64.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio.setBackgroundMusicVolume(2);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1);

    unsigned id = audio.playEffect("tone.wav", true, 1, 0, 0.5f);
    ASSERT_TRUE(audio.isEffectPlaying(id));
    // Set after the effect began, so the change must also reach channels already playing. Gain 0.5
    // times volume 0.5 is 0.25, which is 32 of the mixer's 128.
    audio.setEffectsVolume(0.5f);
    // Gain times the effects volume on the effect's channel.
    int quarter = 0;
    // The id doesn't tell which channel the effect is on, so all of them are searched and exactly
    // one must match. Idle channels are left out by Mix_Playing.
    for (int channel = 0; channel < audio.channelCount(); ++channel)
        quarter += Mix_Playing(channel) && Mix_Volume(channel, -1) == MIX_MAX_VOLUME / 4;
    EXPECT_EQ(quarter, 1);
    audio.setEffectsVolume(-3);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0);
}

TEST_F(SdlAudioEngineTest, MissingFilesGiveIdsThatPlayNothing)
{
    unsigned id = audio.playEffect("absent.wav", false, 1, 0, 1);
    // A missing file still uses up a non-zero id, so a caller can pass it to stopEffect or
    // isEffectPlaying like one that plays.
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(audio.isEffectPlaying(id));
    audio.playBackgroundMusic("absent.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(SdlAudioEngineTest, PlaysMp3)
{
    const std::string wav = folder.file("tone.wav"), mp3 = folder.file("tone.mp3");
    // The MP3 is made on the spot from the tone. The quotes keep paths with spaces whole, and any
    // non-zero result from the shell, as when lame is absent, skips the test instead of failing
    // it.
    const std::string command = "lame --quiet '" + wav + "' '" + mp3 + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "lame is not installed";
    unsigned id = audio.playEffect("tone.mp3", true, 1, 0, 1);
    EXPECT_TRUE(audio.isEffectPlaying(id));
    audio.playBackgroundMusic("tone.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

TEST(SdlAudioEngineClosed, KeepsVolumesAndHandsOutIds)
{
    SdlAudioEngine audio;  // never opened
    EXPECT_FALSE(audio.isOpen());
    audio.setEffectsVolume(0.3f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.3f);
    // With no mixer open, ids still count up from 1 although nothing sounds.
    EXPECT_EQ(audio.playEffect("tone.wav", false, 1, 0, 1), 1u);
    EXPECT_EQ(audio.playEffect("tone.wav", false, 1, 0, 1), 2u);
    audio.playBackgroundMusic("tone.wav", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

}  // namespace
