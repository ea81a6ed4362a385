/*
 * Each fade turns its progress t, from 0 to 1, into a volume on every update and hands it to
 * CommonFunction, while the play actions hand over a file name once. MusicFadeIn links fades that
 * know nothing of each other through two static fields, owed_ and running_. A music fade-out that
 * ends low sets owed_, and the next musicStarted uses it up and runs an OwedMusicFadeIn on the
 * running scene. That action writes to the audio engine directly and is cancelled as soon as the
 * game sets or fades the volume itself.
 */
#include "common/SoundActions.h"

#include <algorithm>
#include <utility>

#include "common/CommonFunction.h"
#include "engine/director/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Layer.h"

namespace {

// Exactly 0 and exactly 1 give the end volumes themselves, so a fade ends
// on volumeTo without rounding.
float fadeInVolume(float from, float to, float t)
{
    if (t == 0.0f) return from;
    if (t == 1.0f) return to;
    // Linear in t: from 0.2 to 1.0 at t = 0.5 gives 0.6.
    return from + (to - from) * t;
}

float fadeOutVolume(float from, float to, float t)
{
    if (t == 0.0f) return from;
    if (t == 1.0f) return to;
    // The same line written for a falling volume: from 1.0 to 0.4 at t = 0.5 gives 0.7.
    return from - (from - to) * t;
}

constexpr float kFullVolume = 1.0f;

}  // namespace

// --- MusicFadeIn


// The fade-in a fade-out owes the next music. It sets the volume past
// CommonFunction, whose setter would count it as the game's and end it.
class OwedMusicFadeIn : public eng::ActionInterval {
public:
    OwedMusicFadeIn() : eng::ActionInterval(0) {}
    bool init(float duration, float from)
    {
        setDuration(duration);
        from_ = from;
        return true;
    }
    // running_ does not own the action, so it must be cleared here or it would dangle once the
    // scene has dropped the action.
    ~OwedMusicFadeIn() override { letGo(); }
    void cancel()
    {
        // Cancelling does not take the action off its scene. It goes on being updated until its
        // time is up, and the flag turns those updates into nothing.
        cancelled_ = true;
        letGo();
    }
    void update(float t) override
    {
        if (cancelled_) return;
        eng::audioEngine().setBackgroundMusicVolume(fadeInVolume(from_, kFullVolume, t));
        // Let go at full volume already, so isRunning() does not stay true until the action is
        // destroyed.
        if (t == 1.0f) letGo();
    }
    // The copy is not registered in running_, so its own letGo() leaves the registered action
    // alone.
    OwedMusicFadeIn* clone() const override { return eng::createAutoreleased<OwedMusicFadeIn>(getDuration(), from_); }
    OwedMusicFadeIn* reverse() const override { return clone(); }

private:
    void letGo()
    {
        // The comparison matters when a cancelled action is destroyed after a newer one has taken
        // its place: it must not clear the newer one's pointer.
        if (MusicFadeIn::running_ == this) MusicFadeIn::running_ = nullptr;
    }
    float from_ = 0.0f;
    bool cancelled_ = false;
};

bool MusicFadeIn::owed_ = false;
OwedMusicFadeIn* MusicFadeIn::running_ = nullptr;

void MusicFadeIn::fadeOutEnded(float volume)
{
    // Ending at 0.3 leaves a fade-in owed; ending at 1.0 leaves none and also clears an earlier
    // one.
    owed_ = volume < kFullVolume;
}

void MusicFadeIn::musicStarted()
{
    if (!owed_) return;
    // Used up before the checks below, so a start without a scene or already at full volume drops
    // it instead of keeping it for later music.
    owed_ = false;
    const float volume = eng::audioEngine().getBackgroundMusicVolume();
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (volume >= kFullVolume || !scene) return;
    // Two fade-ins would both write the volume, so the older one is silenced first.
    if (running_) running_->cancel();
    running_ = eng::createAutoreleased<OwedMusicFadeIn>(kSeconds, volume);
    scene->runAction(running_);
}

void MusicFadeIn::musicStopped()
{
    // With no fade-in under way the volume and owed_ stay as they are, so a fade-in still owed
    // waits for the next music.
    if (!running_) return;
    running_->cancel();
    // The cancelled action writes no more, so without this line the volume would stay wherever the
    // fade had got to.
    eng::audioEngine().setBackgroundMusicVolume(kFullVolume);
}

void MusicFadeIn::volumeSetByGame()
{
    owed_ = false;
    // The volume stays at the level reached; the caller sets the new one.
    if (running_) running_->cancel();
}

float MusicFadeIn::takeOver(float from)
{
    if (!running_) return from;
    // Read before the fade-in is cancelled. With from = 0.0 and 0.6 reached, the result is 0.6;
    // with from = 0.8 it is 0.8.
    const float reached = eng::audioEngine().getBackgroundMusicVolume();
    volumeSetByGame();
    return std::max(from, reached);
}

// --- PlayBgmAction

PlayBgmAction* PlayBgmAction::create(std::string sound, bool loop)
{
    return eng::createAutoreleased<PlayBgmAction>(std::move(sound), loop);
}

bool PlayBgmAction::init(std::string sound, bool loop)
{
    sound_ = std::move(sound);
    loop_ = loop;
    return true;
}

void PlayBgmAction::update(float)
{
    CommonFunction::myBackgroundMusicPlayWithFile(getSound().c_str(), isLoop());
}

PlayBgmAction* PlayBgmAction::clone() const
{
    // Copies the stored fields, not what an overridden getter would return. The other clones here
    // do the same.
    return create(sound_, loop_);
}

// --- PlaySeAction

PlaySeAction* PlaySeAction::create(std::string sound, bool loop)
{
    return create(std::move(sound), loop, 1.0f, 0.0f, 1.0f);
}

PlaySeAction* PlaySeAction::create(std::string sound, bool loop, float gain, float pan, float pitch)
{
    return eng::createAutoreleased<PlaySeAction>(std::move(sound), loop, gain, pan, pitch);
}

bool PlaySeAction::init(std::string sound, bool loop, float gain, float pan, float pitch)
{
    sound_ = std::move(sound);
    loop_ = loop;
    gain_ = gain;
    pan_ = pan;
    pitch_ = pitch;
    return true;
}

void PlaySeAction::update(float)
{
    CommonFunction::myEffectPlayWithFile(getSound().c_str(), isLoop(), getGain(), getPan(), getPitch());
}

PlaySeAction* PlaySeAction::clone() const
{
    return create(sound_, loop_, gain_, pan_, pitch_);
}

// --- FadeInBgmAction

FadeInBgmAction* FadeInBgmAction::create(float duration)
{
    return create(duration, 0.0f, 1.0f);
}

FadeInBgmAction* FadeInBgmAction::create(float duration, float from, float to)
{
    return eng::createAutoreleased<FadeInBgmAction>(duration, from, to);
}

bool FadeInBgmAction::init(float duration, float from, float to)
{
    setDuration(duration);
    volumeFrom_ = from;
    volumeTo_ = to;
    startVolume_ = from;
    return true;
}

void FadeInBgmAction::startWithTarget(eng::Node* target)
{
    eng::ActionInterval::startWithTarget(target);
    // Asked at every start and before the first update, whose volume call would already end the
    // owed fade-in and leave nothing to take over.
    startVolume_ = MusicFadeIn::takeOver(getVolumeFrom());
}

void FadeInBgmAction::update(float t)
{
    if (!getTarget()) return;
    CommonFunction::myBackgroundMusicSetVolume(fadeInVolume(startVolume_, getVolumeTo(), t));
}

FadeInBgmAction* FadeInBgmAction::clone() const
{
    // Passes the configured start, not startVolume_, so the copy works out its own when it starts.
    return create(getDuration(), volumeFrom_, volumeTo_);
}

// --- FadeInSeAction

FadeInSeAction* FadeInSeAction::create(float duration)
{
    return create(duration, 0.0f, 1.0f);
}

FadeInSeAction* FadeInSeAction::create(float duration, float from, float to)
{
    return eng::createAutoreleased<FadeInSeAction>(duration, from, to);
}

bool FadeInSeAction::init(float duration, float from, float to)
{
    setDuration(duration);
    volumeFrom_ = from;
    volumeTo_ = to;
    return true;
}

void FadeInSeAction::update(float t)
{
    if (!getTarget()) return;
    // Nothing is ever owed on the effects volume, so this fade starts straight from volumeFrom.
    CommonFunction::myEffectSetVolume(fadeInVolume(getVolumeFrom(), getVolumeTo(), t));
}

FadeInSeAction* FadeInSeAction::clone() const
{
    return create(getDuration(), volumeFrom_, volumeTo_);
}

// --- FadeOutBgmAction

FadeOutBgmAction* FadeOutBgmAction::create(float duration)
{
    return create(duration, false);
}

FadeOutBgmAction* FadeOutBgmAction::create(float duration, bool stop)
{
    return create(duration, stop, 1.0f, 0.0f);
}

FadeOutBgmAction* FadeOutBgmAction::create(float duration, bool stop, float from, float to)
{
    return eng::createAutoreleased<FadeOutBgmAction>(duration, stop, from, to);
}

bool FadeOutBgmAction::init(float duration, bool stop, float from, float to)
{
    setDuration(duration);
    stop_ = stop;
    volumeFrom_ = from;
    volumeTo_ = to;
    return true;
}

void FadeOutBgmAction::update(float t)
{
    if (!getTarget()) return;
    CommonFunction::myBackgroundMusicSetVolume(fadeOutVolume(getVolumeFrom(), getVolumeTo(), t));
    // The steps below belong to the end of the fade and run only on the update with exactly 1.
    if (t != 1.0f) return;
    if (isStop()) {
        // Stopped before the volume goes back up, or the end of the music would be heard at full
        // volume.
        CommonFunction::stopBackPlayMusic();
        CommonFunction::myBackgroundMusicSetVolume(kFullVolume);
    } else {
        // Must follow the volume call above, which counts as the game's own and would wipe owed_
        // again.
        MusicFadeIn::fadeOutEnded(getVolumeTo());
    }
}

FadeOutBgmAction* FadeOutBgmAction::clone() const
{
    return create(getDuration(), stop_, volumeFrom_, volumeTo_);
}

// --- FadeOutSeAction

FadeOutSeAction* FadeOutSeAction::create(float duration)
{
    return create(duration, false);
}

FadeOutSeAction* FadeOutSeAction::create(float duration, bool stop)
{
    return create(duration, stop, 1.0f, 0.0f);
}

FadeOutSeAction* FadeOutSeAction::create(float duration, bool stop, float from, float to)
{
    return eng::createAutoreleased<FadeOutSeAction>(duration, stop, from, to);
}

bool FadeOutSeAction::init(float duration, bool stop, float from, float to)
{
    setDuration(duration);
    stop_ = stop;
    volumeFrom_ = from;
    volumeTo_ = to;
    return true;
}

void FadeOutSeAction::update(float t)
{
    if (!getTarget()) return;
    CommonFunction::myEffectSetVolume(fadeOutVolume(getVolumeFrom(), getVolumeTo(), t));
    // Without stop the effects volume simply stays at volumeTo; no later fade-in brings it back as
    // it does for music.
    if (t == 1.0f && isStop()) {
        CommonFunction::stopAllMyEffects();
        CommonFunction::myEffectSetVolume(kFullVolume);
    }
}

FadeOutSeAction* FadeOutSeAction::clone() const
{
    return create(getDuration(), stop_, volumeFrom_, volumeTo_);
}
