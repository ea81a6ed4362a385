// Actions that put music and effects into action sequences: two instant
// actions that start a piece of music or an effect (through CommonFunction,
// so they respect the Sound setting) and four interval actions that fade the
// music or effects volume. Fades change the volume only while they have a
// target node.
#pragma once

#include <string>

#include "engine/actions/Action.h"

// Starts background music.
class PlayBgmAction : public eng::ActionInstant {
public:
    static PlayBgmAction* create(std::string sound, bool loop);
    bool init(std::string sound, bool loop);

    virtual bool isLoop() const { return loop_; }
    virtual const std::string& getSound() const { return sound_; }

    void update(float t) override;
    PlayBgmAction* clone() const override;
    // Playing has no opposite: the reverse plays the same.
    PlayBgmAction* reverse() const override { return clone(); }

private:
    std::string sound_;
    bool loop_ = false;
};

// Starts an effect. The three values are stored in the order gain, pan,
// pitch and reach the audio engine as pitch, pan, gain: the first value
// plays as the pitch and the third as the gain.
class PlaySeAction : public eng::ActionInstant {
public:
    // Values 1.0, 0.0, 1.0.
    static PlaySeAction* create(std::string sound, bool loop);
    static PlaySeAction* create(std::string sound, bool loop, float gain, float pan, float pitch);
    bool init(std::string sound, bool loop, float gain, float pan, float pitch);

    virtual bool isLoop() const { return loop_; }
    virtual const std::string& getSound() const { return sound_; }
    virtual float getGain() const { return gain_; }
    virtual float getPan() const { return pan_; }
    virtual float getPitch() const { return pitch_; }

    void update(float t) override;
    PlaySeAction* clone() const override;
    PlaySeAction* reverse() const override { return clone(); }

private:
    std::string sound_;
    bool loop_ = false;
    float gain_ = 1.0f;
    float pan_ = 0.0f;
    float pitch_ = 1.0f;
};

class OwedMusicFadeIn;

// What a music fade-out leaves behind. A fade-out that ends below full
// volume without stopping the music holds the volume down; the next music
// started then fades in from there over kSeconds, unless the game sets or
// fades the music volume itself first. A fade-in the game starts while that
// one runs takes over from the volume reached, so the music never dips.
class MusicFadeIn {
public:
    static constexpr float kSeconds = 1.5f;

    // A fade-out without stop ended at `volume`.
    static void fadeOutEnded(float volume);
    // Music has just started playing.
    static void musicStarted();
    // The music stopped: a fade-in under way ends at full volume at once.
    static void musicStopped();
    // The game sets the music volume: nothing is owed any more.
    static void volumeSetByGame();
    // A fade-in of the game's starts from `from`: where it really starts.
    static float takeOver(float from);
    static bool isOwed() { return owed_; }
    static bool isRunning() { return running_ != nullptr; }

private:
    friend class OwedMusicFadeIn;
    static bool owed_;
    static OwedMusicFadeIn* running_;  // weak: the action clears it as it goes
};

// Fades the music volume from volumeFrom to volumeTo.
class FadeInBgmAction : public eng::ActionInterval {
public:
    FadeInBgmAction() : eng::ActionInterval(0) {}
    // From 0.0 to 1.0.
    static FadeInBgmAction* create(float duration);
    static FadeInBgmAction* create(float duration, float from, float to);
    bool init(float duration, float from, float to);

    virtual float getVolumeFrom() const { return volumeFrom_; }
    virtual float getVolumeTo() const { return volumeTo_; }

    void startWithTarget(eng::Node* target) override;
    void update(float t) override;
    FadeInBgmAction* clone() const override;
    // Like the engine's other absolute actions (fade to, scale to), the
    // reverse is a copy.
    FadeInBgmAction* reverse() const override { return clone(); }

private:
    float volumeFrom_ = 0.0f;
    float volumeTo_ = 1.0f;
    float startVolume_ = 0.0f;  // volumeFrom, or the owed fade-in's volume it took over
};

// Fades the effects volume from volumeFrom to volumeTo.
class FadeInSeAction : public eng::ActionInterval {
public:
    FadeInSeAction() : eng::ActionInterval(0) {}
    static FadeInSeAction* create(float duration);
    static FadeInSeAction* create(float duration, float from, float to);
    bool init(float duration, float from, float to);

    virtual float getVolumeFrom() const { return volumeFrom_; }
    virtual float getVolumeTo() const { return volumeTo_; }

    void update(float t) override;
    FadeInSeAction* clone() const override;
    FadeInSeAction* reverse() const override { return clone(); }

private:
    float volumeFrom_ = 0.0f;
    float volumeTo_ = 1.0f;
};

// Fades the music volume down; with `stop`, stops the music at the end and
// puts the volume back to 1.0 for whatever plays next.
class FadeOutBgmAction : public eng::ActionInterval {
public:
    FadeOutBgmAction() : eng::ActionInterval(0) {}
    // No stop, from 1.0 to 0.0.
    static FadeOutBgmAction* create(float duration);
    static FadeOutBgmAction* create(float duration, bool stop);
    static FadeOutBgmAction* create(float duration, bool stop, float from, float to);
    bool init(float duration, bool stop, float from, float to);

    virtual bool isStop() const { return stop_; }
    virtual float getVolumeFrom() const { return volumeFrom_; }
    virtual float getVolumeTo() const { return volumeTo_; }

    void update(float t) override;
    FadeOutBgmAction* clone() const override;
    FadeOutBgmAction* reverse() const override { return clone(); }

private:
    bool stop_ = false;
    float volumeFrom_ = 1.0f;
    float volumeTo_ = 0.0f;
};

// The same for the effects volume; `stop` stops all effects.
class FadeOutSeAction : public eng::ActionInterval {
public:
    FadeOutSeAction() : eng::ActionInterval(0) {}
    static FadeOutSeAction* create(float duration);
    static FadeOutSeAction* create(float duration, bool stop);
    static FadeOutSeAction* create(float duration, bool stop, float from, float to);
    bool init(float duration, bool stop, float from, float to);

    virtual bool isStop() const { return stop_; }
    virtual float getVolumeFrom() const { return volumeFrom_; }
    virtual float getVolumeTo() const { return volumeTo_; }

    void update(float t) override;
    FadeOutSeAction* clone() const override;
    FadeOutSeAction* reverse() const override { return clone(); }

private:
    bool stop_ = false;
    float volumeFrom_ = 1.0f;
    float volumeTo_ = 0.0f;
};
