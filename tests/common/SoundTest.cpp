/*
 * Checks the sound helpers of CommonFunction and the sound actions against an audio backend that
 * records its calls. A test sets the sound switch, starts something, moves time on and then reads
 * audio(): the call texts and counts, the two volumes and the effects still playing. Actions run
 * on the fixture's node, where frame(dt) advances them, or are started and stepped by hand. Order
 * matters, because setSound also empties the call record, so what is counted is what came after
 * it. The tests of music after a fade-out follow one volume across the fade-out, the next piece
 * and the fade-in that MusicFadeIn reports on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommonTestSupport.h"
#include "common/CommonFunction.h"
#include "common/SoundActions.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"

namespace {

using common_test::StageTest;
using Texts = std::vector<std::string>;

class SoundTest : public StageTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the lines after it already use the scene.
        StageTest::SetUp();
        node_ = eng::Node::create();
        scene()->addChild(node_);
    }
    // Empties the record after switching, so counts start from nothing.
    // PlayActionsRespectTheSoundSetting depends on it: its first pass records one call of each
    // kind, and its second must find 0.
    void setSound(bool on)
    {
        PrivateUserDefault::setSound(on);
        audio().clearCalls();
    }
    // Steps a started action by dt without the frame loop.
    static void stepBy(eng::FiniteTimeAction* action, double dt) { action->advance(dt); }

    // Made anew for each test and attached to the scene in SetUp; the fixture itself releases
    // nothing.
    eng::Node* node_ = nullptr;
};

TEST_F(SoundTest, SoundOnPlaysEffectsAndMusicWithTheirValuesInOrder)
{
    setSound(true);
    unsigned once = CommonFunction::myEffectPlayWithFile("SE_Button2.mp3");
    unsigned looped = CommonFunction::myEffectPlayWithFile("SE_Foot_Loop.mp3", true);
    unsigned valued = CommonFunction::myEffectPlayWithFile("SE_Door.mp3", false, 0.8f, -0.5f, 0.3f);
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Title.mp3");
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Office.mp3", true);
    // A muted call returns 0, as the next test checks, so the id of an effect that plays has to be
    // something else.
    EXPECT_NE(once, 0u);
    EXPECT_NE(looped, once);
    EXPECT_TRUE(audio().isEffectPlaying(valued));
    // Comparing the whole list also shows that nothing else was called. Arguments left out arrive
    // as no loop and 1, 0, 1.
    EXPECT_EQ(audio().callTexts(), (Texts{"playEffect(SE_Button2.mp3, false, 1, 0, 1)",
                                         "playEffect(SE_Foot_Loop.mp3, true, 1, 0, 1)",
                                         "playEffect(SE_Door.mp3, false, 0.8, -0.5, 0.3)",
                                         "playBackgroundMusic(BGM_Title.mp3, false)",
                                         "playBackgroundMusic(BGM_Office.mp3, true)"}));
}

TEST_F(SoundTest, SoundOffPlaysNothingButVolumesAndStopsStillWork)
{
    setSound(false);
    EXPECT_EQ(CommonFunction::myEffectPlayWithFile("SE_Item.mp3"), 0u);
    EXPECT_EQ(CommonFunction::myEffectPlayWithFile("SE_Item.mp3", true), 0u);
    // Passes the default values explicitly, so the muted result is checked for the long form of
    // the call as well.
    EXPECT_EQ(CommonFunction::myEffectPlayWithFile("SE_Item.mp3", false, 1, 0, 1), 0u);
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Title.mp3");
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Title.mp3", true);
    EXPECT_EQ(audio().countCalls("playEffect"), 0u);
    EXPECT_EQ(audio().countCalls("playBackgroundMusic"), 0u);

    CommonFunction::myEffectSetVolume(0.25f);
    CommonFunction::myBackgroundMusicSetVolume(0.5f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.25f);
    EXPECT_FLOAT_EQ(CommonFunction::myBackgroundMusicGetVolume(), 0.5f);
    CommonFunction::stopEffect(0);  // the id of an effect that never played
    CommonFunction::stopAllMyEffects();
    CommonFunction::stopBackPlayMusic();
    // Five volume and stop helpers ran, but four entries are expected: stopEffect(0) must not
    // reach the backend. The muted plays and the volume getters leave no entry either.
    EXPECT_EQ(audio().callTexts(), (Texts{"setEffectsVolume(0.25)", "setBackgroundMusicVolume(0.5)",
                                         "stopAllEffects()", "stopBackgroundMusic()"}));
}

TEST_F(SoundTest, StopEffectStopsThatOneOnly)
{
    setSound(true);
    // Both effects loop, so neither can end by itself and pass for a stopped one.
    unsigned first = CommonFunction::myEffectPlayWithFile("SE_Engine_Loop.mp3", true);
    unsigned second = CommonFunction::myEffectPlayWithFile("SE_Fire_Alarm_Loop.mp3", true);
    CommonFunction::stopEffect(first);
    EXPECT_FALSE(audio().isEffectPlaying(first));
    EXPECT_TRUE(audio().isEffectPlaying(second));
}

TEST_F(SoundTest, PlayActionsRespectTheSoundSetting)
{
    for (bool on : {true, false}) {
        setSound(on);
        node_->runAction(eng::Sequence::create({PlayBgmAction::create("BGM_Hospital.mp3", true),
                                                PlaySeAction::create("SE_Shock.mp3", false)}));
        // A single frame has to get through both steps of the sequence, so the play actions must
        // take no time of their own.
        frame();
        EXPECT_EQ(audio().countCalls("playBackgroundMusic"), on ? 1u : 0u) << on;
        EXPECT_EQ(audio().countCalls("playEffect"), on ? 1u : 0u) << on;
    }
}

TEST_F(SoundTest, PlaySeActionPlaysItsFirstValueAsPitchAndItsThirdAsGain)
{
    setSound(true);
    // Three different values, so that each can be followed. 0.5 reads back as gain but is played
    // as pitch, 0.25 is pan on both sides, and 0.75 reads back as pitch but is played as gain.
    PlaySeAction* se = PlaySeAction::create("SE_Hit.mp3", true, 0.5f, 0.25f, 0.75f);
    EXPECT_EQ(se->getGain(), 0.5f);
    EXPECT_EQ(se->getPan(), 0.25f);
    EXPECT_EQ(se->getPitch(), 0.75f);
    node_->runAction(se);
    frame();
    // Must be an ASSERT: with no effect playing, begin() on the next line would be the end
    // iterator and could not be read.
    ASSERT_EQ(audio().playingEffects().size(), 1u);
    const sw::backends::RecordedEffect& played = audio().playingEffects().begin()->second;
    EXPECT_EQ(played.file, "SE_Hit.mp3");
    EXPECT_TRUE(played.loop);
    EXPECT_EQ(played.pitch, 0.5f);
    EXPECT_EQ(played.pan, 0.25f);
    EXPECT_EQ(played.gain, 0.75f);

    // Is not run; it only shows the values an action takes when none are given: 1, 0 and 1.
    PlaySeAction* plain = PlaySeAction::create("SE_Hit2.mp3", false);
    EXPECT_EQ(plain->getGain(), 1.0f);
    EXPECT_EQ(plain->getPan(), 0.0f);
    EXPECT_EQ(plain->getPitch(), 1.0f);
}

TEST_F(SoundTest, MusicFadeInIsThreeQuartersAtHalfTime)
{
    // A level at neither end of the fade, so that reading 0.5 after the first frame proves the
    // action set it.
    audio().setBackgroundMusicVolume(0.1f);
    node_->runAction(FadeInBgmAction::create(0.75f, 0.5f, 1.0f));
    // A frame of no length starts the action without using any of its 0.75 s, which makes the
    // start value visible.
    frame(0.0f);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.5f);  // exactly at the start
    // Half of 0.75 s, so the volume is 0.5 + 0.5 * 0.5 = 0.75.
    frame(0.375f);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.75f);
    frame(0.375f);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(SoundTest, EffectsFadeInStepsTheEffectsVolumeOnly)
{
    FadeInSeAction* fade = FadeInSeAction::create(2.0f);
    EXPECT_EQ(fade->getVolumeFrom(), 0.0f);
    EXPECT_EQ(fade->getVolumeTo(), 1.0f);
    // A marker for the other channel: the last line of the test expects it untouched by the
    // effects fade.
    audio().setBackgroundMusicVolume(0.3f);
    fade->startWithTarget(node_);
    // The first step already counts: 0.5 s of 2 s gives 0.25. The next 1.5 s reach the end
    // exactly.
    stepBy(fade, 0.5);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.25f);
    stepBy(fade, 1.5);
    EXPECT_EQ(audio().getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.3f);
}

TEST_F(SoundTest, MusicFadeOutWithStopEndsStoppedAtFullVolume)
{
    setSound(true);
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Fight1.mp3", true);
    node_->runAction(FadeOutBgmAction::create(1.0f, true));
    // No empty frame is needed beforehand: the first frame's time counts, so a quarter of the
    // second takes the volume from 1 to 0.75.
    frame(0.25f);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.75f);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    frame(0.75f);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    const Texts calls = audio().callTexts();
    // Guards the end() - 3 below, which would leave the range if fewer calls had been recorded.
    ASSERT_GE(calls.size(), 3u);
    // The end volume first, then the stop, then full volume for the next piece.
    EXPECT_EQ((Texts(calls.end() - 3, calls.end())),
              (Texts{"setBackgroundMusicVolume(0)", "stopBackgroundMusic()", "setBackgroundMusicVolume(1)"}));
}

TEST_F(SoundTest, FadeOutWithoutStopStaysAtItsEndVolume)
{
    setSound(true);
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Fight2.mp3", true);
    CommonFunction::myEffectPlayWithFile("SE_Ambulance_Loop.mp3", true);
    // Falls by 0.6 in all, so halfway it is at 0.8 - 0.3 = 0.5. The effects fade has no volumes
    // given and runs from 1 to 0, which is also 0.5 halfway.
    node_->runAction(FadeOutBgmAction::create(0.5f, false, 0.8f, 0.2f));
    node_->runAction(FadeOutSeAction::create(0.5f));
    frame(0.25f);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.5f);
    frame(0.25f);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.2f);
    EXPECT_EQ(audio().getEffectsVolume(), 0.0f);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // The looping effect goes on at volume 0: without the stop flag a fade silences effects but
    // does not end them.
    EXPECT_EQ(audio().playingEffects().size(), 1u);
    // Both counts are unsigned, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(audio().countCalls("stopBackgroundMusic") + audio().countCalls("stopAllEffects"), 0u);
}

// After a fade-out, music started while the volume is held down fades in
// (over 1.5 s, from where the fade-out left it) unless the game takes the
// volume over; a fade-in of the game's takes over from the volume reached.
TEST_F(SoundTest, NewMusicAfterAFadeOutFadesIn)
{
    struct Case {
        const char* name;
        bool stopAtTheFadeOutsEnd;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*between)();       // after the fade-out, before the new music
        float at0_75, at1_5;     // music volume 0.75 s and 1.5 s after the new music starts
    };
    // In the first case the volume is at 0 when the new piece starts, so 0.75 s of the 1.5 s give
    // 0.5. In the second the stop has already put the volume back to 1, and there is nothing to
    // fade. In the third the volume set by hand has to stay at 0.3 to the end.
    const Case cases[] = {
        {"left down, then new music", false, [] {}, 0.5f, 1.0f},
        {"stopped by the fade-out: full volume at once", true, [] {}, 1.0f, 1.0f},
        {"the game sets a volume first", false, [] { CommonFunction::myBackgroundMusicSetVolume(0.3f); }, 0.3f,
         0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSound(true);
        // Back to full, so that no case inherits the volume the one before it ended with.
        CommonFunction::myBackgroundMusicSetVolume(1.0f);
        CommonFunction::myBackgroundMusicPlayWithFile("BGM_Picture_Book.mp3", true);
        node_->runAction(FadeOutBgmAction::create(0.5f, c.stopAtTheFadeOutsEnd));
        // Two quarters complete the 0.5 s fade-out, so its end has been handled before between()
        // runs.
        frame(0.25f);
        frame(0.25f);
        c.between();
        CommonFunction::myBackgroundMusicPlayWithFile("BGM_Stage5.mp3", true);
        frame(0.0f);
        frame(0.75f);
        EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), c.at0_75);
        frame(0.75f);
        EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), c.at1_5);
        // Holds for all three cases: the fade-in has either run its full 1.5 s by now or is not
        // under way at all.
        EXPECT_FALSE(MusicFadeIn::isRunning());
    }
}

TEST_F(SoundTest, AFadeInOfTheGamesTakesOverFromTheVolumeReached)
{
    setSound(true);
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Apartment.mp3", true);
    // Counted from the start of the new piece, the game's fade-in begins at 0.5 s and ends at 1 s,
    // well inside the 1.5 s of the automatic one.
    node_->runAction(eng::Sequence::create({FadeOutBgmAction::create(0.5f), PlayBgmAction::create("BGM_Stage5.mp3", true),
                                            eng::DelayTime::create(0.5f), FadeInBgmAction::create(0.5f)}));
    frame(0.0f);
    frame(0.5f);  // the fade-out ends and the music starts at 0
    ASSERT_EQ(audio().getBackgroundMusicVolume(), 0.0f);
    ASSERT_TRUE(MusicFadeIn::isRunning());
    // Frames of 0.05 s: the game's fade-in begins 0.5 s on, near a third.
    float last = 0.0f, highestBeforeTakeOver = 0.0f;
    // 24 frames make 1.2 s. The automatic fade-in alone would only be at 1.2 / 1.5 = 0.8 by then,
    // so the full volume expected below must come from the game's fade-in.
    for (int step = 0; step < 24; ++step) {
        frame(0.05f);
        EXPECT_GE(audio().getBackgroundMusicVolume(), last) << "step " << step << ": no dip to the fade-in's 0";
        last = audio().getBackgroundMusicVolume();
        // Stops following the volume once the automatic fade-in is over, which leaves the last
        // level it reached.
        if (MusicFadeIn::isRunning()) highestBeforeTakeOver = last;
    }
    // The take-over is due near 0.5 / 1.5 = 0.33; the lower bound leaves room for a frame more or
    // less.
    EXPECT_GT(highestBeforeTakeOver, 0.25f);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    EXPECT_FALSE(MusicFadeIn::isRunning());
}

TEST_F(SoundTest, MusicStoppedWhileItFadesInLeavesFullVolumeForTheNext)
{
    setSound(true);
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Apartment.mp3", true);
    node_->runAction(FadeOutBgmAction::create(0.5f));
    frame(0.0f);
    frame(0.5f);
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Stage5.mp3", true);
    frame(0.0f);
    frame(0.5f);
    // Makes sure the fade-in is still on its way, about a third up. At full volume already, the
    // checks after the stop would prove nothing.
    ASSERT_LT(audio().getBackgroundMusicVolume(), 1.0f);
    CommonFunction::stopBackPlayMusic();
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    EXPECT_FALSE(MusicFadeIn::isRunning());
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Ending.mp3", true);
    // Half a second into the next piece the volume is still 1, so the stop also ended the state
    // that makes new music fade in.
    frame(0.5f);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
}

TEST_F(SoundTest, EffectsFadeOutWithStopStopsAllEffects)
{
    setSound(true);
    CommonFunction::myEffectPlayWithFile("SE_Engine_Loop.mp3", true);
    CommonFunction::myEffectPlayWithFile("SE_Foot_Loop.mp3", true);
    // Starts from 0.6, yet the volume expected after the stop is 1: it goes to full, not back to
    // where the fade began.
    node_->runAction(FadeOutSeAction::create(0.3f, true, 0.6f, 0.0f));
    runFor(0.5f);
    EXPECT_TRUE(audio().playingEffects().empty());
    EXPECT_EQ(audio().getEffectsVolume(), 1.0f);
    EXPECT_EQ(audio().countCalls("stopBackgroundMusic"), 0u);
}

TEST_F(SoundTest, FadesWithoutATargetChangeNoVolume)
{
    audio().clearCalls();
    FadeInBgmAction* fadeIn = FadeInBgmAction::create(1.0f);
    // Has the stop flag, so its update at 1 would stop the effects if a missing target did not
    // hold it back.
    FadeOutSeAction* fadeOut = FadeOutSeAction::create(1.0f, true);
    for (float t : {0.0f, 0.5f, 1.0f}) {
        fadeIn->update(t);
        fadeOut->update(t);
    }
    // Twice the duration, on an action that was not started: stepping past the end must change
    // nothing either.
    stepBy(fadeIn, 2.0);
    // Started, then stopped: the target is gone again.
    FadeOutBgmAction* stopped = FadeOutBgmAction::create(1.0f, true);
    // Starting must not touch the volume by itself, since the record is expected to be empty at
    // the end.
    stopped->startWithTarget(node_);
    stopped->stop();
    stopped->update(1.0f);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(audio().calls().empty()) << audio().callTexts().front();
}

TEST_F(SoundTest, CopiesKeepClassFieldsAndDuration)
{
    eng::RefPtr<FadeOutSeAction> fade(FadeOutSeAction::create(1.5f, true, 0.9f, 0.1f));
    eng::RefPtr<FadeOutSeAction> copy(fade->clone());
    EXPECT_NE(copy.get(), fade.get());
    EXPECT_EQ(copy->getDuration(), 1.5f);
    EXPECT_TRUE(copy->isStop());
    EXPECT_EQ(copy->getVolumeFrom(), 0.9f);
    EXPECT_EQ(copy->getVolumeTo(), 0.1f);

    eng::RefPtr<FadeInBgmAction> fadeIn(FadeInBgmAction::create(0.75f, 0.5f, 1.0f));
    eng::RefPtr<FadeInBgmAction> fadeInCopy(fadeIn->clone());
    EXPECT_EQ(fadeInCopy->getDuration(), 0.75f);
    EXPECT_EQ(fadeInCopy->getVolumeFrom(), 0.5f);

    eng::RefPtr<PlaySeAction> se(PlaySeAction::create("SE_Key.mp3", true, 0.4f, 0.1f, 0.9f));
    // Both clone() and reverse() must give a new action with the same values, as playing a sound
    // has no opposite.
    for (eng::FiniteTimeAction* other : std::vector<eng::FiniteTimeAction*>{se->clone(), se->reverse()}) {
        auto* same = dynamic_cast<PlaySeAction*>(other);
        ASSERT_NE(same, nullptr);
        EXPECT_NE(same, se.get());
        EXPECT_EQ(same->getSound(), "SE_Key.mp3");
        EXPECT_TRUE(same->isLoop());
        EXPECT_EQ(same->getGain(), 0.4f);
        EXPECT_EQ(same->getPan(), 0.1f);
        EXPECT_EQ(same->getPitch(), 0.9f);
    }
    eng::RefPtr<PlayBgmAction> bgm(PlayBgmAction::create("BGM_Ending.mp3", false));
    // Widened to the base first, so that dynamic_cast looks at the object itself; given a
    // PlayBgmAction pointer it would have nothing to check.
    auto* reversed = dynamic_cast<PlayBgmAction*>(static_cast<eng::FiniteTimeAction*>(bgm->reverse()));
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getSound(), "BGM_Ending.mp3");
    EXPECT_FALSE(reversed->isLoop());
}

TEST_F(SoundTest, EffectsFadeInRunsBetweenTheVolumesItIsGiven)
{
    // Climbs by 0.4 in one second: 0.2 at the start, 0.4 halfway and 0.6 at the end, after which
    // the node has no action left.
    node_->runAction(FadeInSeAction::create(1.0f, 0.2f, 0.6f));
    frame(0.0f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.2f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.4f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.6f);
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

}  // namespace
