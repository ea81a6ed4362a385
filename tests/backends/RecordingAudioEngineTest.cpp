/*
 * Checks an audio engine that keeps a record of its calls and the state those calls lead to. Each
 * test makes its own recorder, so call lists, effect ids and volumes start fresh. Commands go in
 * as plain calls; the checks then read either the texts of the recorded calls or the state
 * queries. The last test places the recorder behind the engine's shared audio engine and compares
 * two trails, the log lines and the recorded calls. That test changes shared state and must undo
 * it before its recorder goes away.
 */
#include "backends/headless/RecordingAudioEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"
#include "objects/LogCapture.h"

namespace {

using sw::backends::RecordingAudioEngine;

// The commands are compared as one list, so a missing, extra or reordered record fails the test as
// surely as a wrong argument.
TEST(RecordingAudioEngine, RecordsEveryCommandWithItsArguments)
{
    RecordingAudioEngine audio;
    audio.preloadBackgroundMusic("BGM_Title.mp3");
    audio.preloadEffect("SE_Button2.mp3");
    audio.playBackgroundMusic("BGM_Title.mp3", true);
    audio.setBackgroundMusicVolume(0.25f);
    // The id comes back from the call and goes into stopEffect, so the expected "stopEffect(1)"
    // also shows that the first id is 1.
    unsigned id = audio.playEffect("SE_Item.mp3", false, 1.0f, -0.5f, 0.8f);
    audio.stopEffect(id);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    audio.setEffectsVolume(1);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic();
    (void)audio.isBackgroundMusicPlaying();  // queries are not recorded
    (void)audio.getEffectsVolume();

    // Numbers are written without padding: 1.0f becomes 1 and 0.25f becomes 0.25, while booleans
    // become words. The list ends at stopBackgroundMusic because the two queries after it leave no
    // record.
    EXPECT_EQ(audio.callTexts(), (std::vector<std::string>{
                                     "preloadBackgroundMusic(BGM_Title.mp3)",
                                     "preloadEffect(SE_Button2.mp3)",
                                     "playBackgroundMusic(BGM_Title.mp3, true)",
                                     "setBackgroundMusicVolume(0.25)",
                                     "playEffect(SE_Item.mp3, false, 1, -0.5, 0.8)",
                                     "stopEffect(1)",
                                     "pauseAllEffects()",
                                     "resumeAllEffects()",
                                     "stopAllEffects()",
                                     "setEffectsVolume(1)",
                                     "pauseBackgroundMusic()",
                                     "resumeBackgroundMusic()",
                                     "stopBackgroundMusic()",
                                 }));
    // Index 4 is the fifth command, after two preloads, the music start and its volume. The same
    // record can be read as a name with separate arguments, not just as one text.
    EXPECT_EQ(audio.calls()[4].name, "playEffect");
    EXPECT_EQ(audio.calls()[4].args, (std::vector<std::string>{"SE_Item.mp3", "false", "1", "-0.5", "0.8"}));
    EXPECT_EQ(audio.countCalls("playEffect"), 1u);
    // Preloaded music and effects are kept in two separate collections.
    EXPECT_EQ(audio.preloadedMusic().count("BGM_Title.mp3"), 1u);
    EXPECT_EQ(audio.preloadedEffects().count("SE_Button2.mp3"), 1u);
    audio.clearCalls();
    EXPECT_TRUE(audio.calls().empty());
}

// Follows three answers through one piece of music: playing, paused and started. Paused music is
// started but not playing; stopped music is neither.
TEST(RecordingAudioEngine, MusicStateFollowsPlayPauseResumeStop)
{
    RecordingAudioEngine audio;
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();  // nothing to pause
    EXPECT_FALSE(audio.isMusicPaused());

    audio.playBackgroundMusic("BGM_Stage.mp3", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.musicFile(), "BGM_Stage.mp3");
    EXPECT_FALSE(audio.isMusicLooping());

    // Music that is paused still counts as started, which is what tells a pause from a stop.
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.isMusicPaused());
    EXPECT_TRUE(audio.isMusicStarted());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(audio.isMusicStarted());
    EXPECT_EQ(audio.musicFile(), "BGM_Stage.mp3");  // kept for a later play
    // A resume works only on paused music. After a stop it must start nothing, although the file
    // name is still known.
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

// Three effects play at once, so stopping the middle one shows that a stop touches only the id it
// is given.
TEST(RecordingAudioEngine, EffectIdsCountFromOneAndStopsClearThem)
{
    RecordingAudioEngine audio;
    unsigned first = audio.playEffect("a.mp3", true, 1, 0, 1);
    unsigned second = audio.playEffect("b.mp3", false, 1.5f, 0.25f, 0.5f);
    unsigned third = audio.playEffect("c.mp3", false, 1, 0, 1);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(third, 3u);
    // This is a reference into the recorder's own collection. Read it before the stop below, which
    // ends this effect.
    const sw::backends::RecordedEffect& b = audio.playingEffects().at(second);
    EXPECT_EQ(b.file, "b.mp3");
    EXPECT_FALSE(b.loop);
    EXPECT_FLOAT_EQ(b.pitch, 1.5f);
    EXPECT_FLOAT_EQ(b.pan, 0.25f);
    EXPECT_FLOAT_EQ(b.gain, 0.5f);

    audio.stopEffect(second);
    audio.stopEffect(0);    // "none": harmless
    audio.stopEffect(99);   // unknown: harmless
    EXPECT_TRUE(audio.isEffectPlaying(first));
    EXPECT_FALSE(audio.isEffectPlaying(second));
    EXPECT_TRUE(audio.isEffectPlaying(third));

    // The pause is asked about for the effects as a whole, not for each id.
    audio.pauseAllEffects();
    EXPECT_TRUE(audio.areEffectsPaused());
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.areEffectsPaused());

    audio.stopAllEffects();
    EXPECT_TRUE(audio.playingEffects().empty());
    // Stopping everything does not restart the count: three ids were given out, so the next is 4.
    // An old id therefore cannot come to mean a newer effect.
    EXPECT_EQ(audio.playEffect("d.mp3", false, 1, 0, 1), 4u);
}

// Both volumes start at 1 and are held between 0 and 1: 1.5 is kept as 1, and -1 as 0.
TEST(RecordingAudioEngine, VolumesAreKeptInRange)
{
    RecordingAudioEngine audio;
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1);
    audio.setBackgroundMusicVolume(0.75f);
    audio.setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.75f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);
    audio.setBackgroundMusicVolume(1.5f);
    audio.setEffectsVolume(-1);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0);
    // The record and the state differ here on purpose: the call keeps the -1 it was given, while
    // the volume reads 0.
    EXPECT_EQ(audio.calls().back().text(), "setEffectsVolume(-1)");  // recorded as asked
}


// The engine's audio engine logs every command and hands it on unchanged.
TEST(AudioEngineLog, EveryCommandIsLoggedAndReachesTheInstalledEngine)
{
    // The shared audio engine is given a pointer to this local, so it has to be taken out again
    // before the test ends.
    RecordingAudioEngine audio;
    eng::setAudioEngine(&audio);
    LogCapture log;
    // Commands go through the shared engine, not straight to the recorder, so each can leave a log
    // line as well as a record.
    eng::AudioEngine& engine = eng::audioEngine();
    engine.playBackgroundMusic("BGM_Stage5.mp3", true);
    engine.setBackgroundMusicVolume(0.5f);
    engine.setBackgroundMusicVolume(0.5f);  // unchanged: no line
    engine.setBackgroundMusicVolume(0.25f);
    engine.pauseBackgroundMusic();
    engine.resumeBackgroundMusic();
    engine.stopBackgroundMusic();
    engine.playBackgroundMusic("BGM_Title.mp3", false);
    // The recorder's id comes back through the logging engine unchanged, and so the stop below
    // names the same effect.
    const unsigned id = engine.playEffect("SE_Item.mp3", false, 1.5f, 0, 0.5f);
    engine.stopEffect(id);
    engine.setEffectsVolume(0);
    engine.stopAllEffects();
    // Must come before the recorder goes out of scope, or the shared engine would keep a dangling
    // pointer for later tests.
    eng::setAudioEngine(nullptr);

    // A play line tells the music volume at that moment: 1 for the first, as no volume was set
    // yet, and 0.25 for the second, as the volume outlives the stop. Volume changes are logged at
    // D, the other commands at I.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "I/Music: play BGM_Stage5.mp3 loop volume 1",
                               "D/Music: volume 0.5",
                               "D/Music: volume 0.25",
                               "I/Music: pause BGM_Stage5.mp3",
                               "I/Music: resume BGM_Stage5.mp3",
                               "I/Music: stop BGM_Stage5.mp3",
                               "I/Music: play BGM_Title.mp3 once volume 0.25",
                               "I/Effect: play SE_Item.mp3 once pitch 1.5 pan 0 gain 0.5 id 1",
                               "I/Effect: stop 1",
                               "D/Effect: volume 0",
                               "I/Effect: stop all",
                           }));
    // Both settings of 0.5 are here while the log has one line for them: a repeat is left out of
    // the log but still handed on.
    EXPECT_EQ(audio.callTexts(), (std::vector<std::string>{
                                     "playBackgroundMusic(BGM_Stage5.mp3, true)",
                                     "setBackgroundMusicVolume(0.5)",
                                     "setBackgroundMusicVolume(0.5)",
                                     "setBackgroundMusicVolume(0.25)",
                                     "pauseBackgroundMusic()",
                                     "resumeBackgroundMusic()",
                                     "stopBackgroundMusic()",
                                     "playBackgroundMusic(BGM_Title.mp3, false)",
                                     "playEffect(SE_Item.mp3, false, 1.5, 0, 0.5)",
                                     "stopEffect(1)",
                                     "setEffectsVolume(0)",
                                     "stopAllEffects()",
                                 }));
}

}  // namespace
