/*
 * Puts a logging layer between the game and whichever audio engine is installed. Callers get the
 * same logger from audioEngine() every time, so a newly installed engine takes effect without
 * their fetching a new reference. Play, stop, pause and resume are logged and forwarded, volume
 * settings are forwarded but logged only on a visible change, and preloads and queries pass
 * straight through.
 */
#include "engine/platform/AudioEngine.h"

#include <cmath>

#include "engine/base/Log.h"

namespace eng {

namespace {
constexpr const char* kMusicTag = "Music";
constexpr const char* kEffectTag = "Effect";

// Plays nothing and remembers only the volumes, until a backend installs a real engine.
class SilentAudioEngine : public AudioEngine {
public:
    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return false; }
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void setBackgroundMusicVolume(float volume) override { musicVolume_ = volume; }
    void preloadEffect(const std::string&) override {}
    // Counting up before returning makes the first id 1, which leaves 0 free to mean "none".
    unsigned playEffect(const std::string&, bool, float, float, float) override { return ++lastId_; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    float getEffectsVolume() const override { return effectsVolume_; }
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }

private:
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned lastId_ = 0;
};

const char* loopWord(bool loop)
{
    return loop ? "loop" : "once";
}

// Writes every command the game gives into the log, then hands it on, so
// that every engine (SDL, recording, silent) is heard the same way. A fade
// is a run of volume lines: only changes are written, in steps of 0.001.
class LoggingAudioEngine : public AudioEngine {
public:
    void setTarget(AudioEngine* target)
    {
        // Must come before the two reads below, which go through target() and should see the new
        // engine. They make its current volumes the baseline for logging; nothing here copies the
        // old engine's volumes over.
        target_ = target;
        musicVolume_ = thousandths(this->target().getBackgroundMusicVolume());
        effectsVolume_ = thousandths(this->target().getEffectsVolume());
    }
    // Without an installed engine the silent one answers, so the result is a valid object either
    // way. silent_ is mutable because this const method hands out a non-const reference.
    AudioEngine& target() const { return target_ ? *target_ : silent_; }

    void preloadBackgroundMusic(const std::string& file) override { target().preloadBackgroundMusic(file); }
    void playBackgroundMusic(const std::string& file, bool loop) override
    {
        // Remembered because the stop, pause and resume calls carry no file name, yet their log
        // lines show one.
        music_ = file;
        ENG_LOGI(kMusicTag, "play %s %s volume %.3g", file.c_str(), loopWord(loop),
                 thousandths(target().getBackgroundMusicVolume()) / 1000.0);
        target().playBackgroundMusic(file, loop);
    }
    void stopBackgroundMusic() override
    {
        ENG_LOGI(kMusicTag, "stop %s", music_.c_str());
        target().stopBackgroundMusic();
    }
    void pauseBackgroundMusic() override
    {
        ENG_LOGI(kMusicTag, "pause %s", music_.c_str());
        target().pauseBackgroundMusic();
    }
    void resumeBackgroundMusic() override
    {
        ENG_LOGI(kMusicTag, "resume %s", music_.c_str());
        target().resumeBackgroundMusic();
    }
    bool isBackgroundMusicPlaying() const override { return target().isBackgroundMusicPlaying(); }
    float getBackgroundMusicVolume() const override { return target().getBackgroundMusicVolume(); }
    void setBackgroundMusicVolume(float volume) override
    {
        logVolume(kMusicTag, musicVolume_, volume);
        target().setBackgroundMusicVolume(volume);
    }

    void preloadEffect(const std::string& file) override { target().preloadEffect(file); }
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override
    {
        // Effects are played before they are logged, unlike music, because the id in the log line
        // exists only after the call.
        const unsigned id = target().playEffect(file, loop, pitch, pan, gain);
        ENG_LOGI(kEffectTag, "play %s %s pitch %g pan %g gain %g id %u", file.c_str(), loopWord(loop), pitch, pan,
                 gain, id);
        return id;
    }
    void stopEffect(unsigned id) override
    {
        ENG_LOGI(kEffectTag, "stop %u", id);
        target().stopEffect(id);
    }
    void stopAllEffects() override
    {
        ENG_LOGI(kEffectTag, "stop all");
        target().stopAllEffects();
    }
    void pauseAllEffects() override
    {
        ENG_LOGI(kEffectTag, "pause all");
        target().pauseAllEffects();
    }
    void resumeAllEffects() override
    {
        ENG_LOGI(kEffectTag, "resume all");
        target().resumeAllEffects();
    }
    float getEffectsVolume() const override { return target().getEffectsVolume(); }
    void setEffectsVolume(float volume) override
    {
        // Only the log line depends on the rounded value; the exact volume is forwarded every
        // time.
        logVolume(kEffectTag, effectsVolume_, volume);
        target().setEffectsVolume(volume);
    }

private:
    // Thousandths, so a fade's last tiny steps do not fill the log.
    static long thousandths(float volume) { return std::lround(volume * 1000.0f); }
    static void logVolume(const char* tag, long& last, float volume)
    {
        // With last at 500, a volume of 0.5004 rounds to 500 and writes nothing, while 0.5006
        // rounds to 501 and is logged as 0.501.
        const long now = thousandths(volume);
        if (now == last) return;
        last = now;
        ENG_LOGD(tag, "volume %.3g", now / 1000.0);
    }

    // Not owned: nothing here deletes it, so whoever installs an engine must keep it alive until
    // another one, or null, takes its place.
    AudioEngine* target_ = nullptr;
    mutable SilentAudioEngine silent_;
    std::string music_;
    // Starts at 1000 thousandths to match the silent engine's initial volume of 1.
    long musicVolume_ = 1000, effectsVolume_ = 1000;
};

LoggingAudioEngine& logging()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static LoggingAudioEngine engine;
    return engine;
}
}  // namespace

AudioEngine& audioEngine()
{
    return logging();
}

void setAudioEngine(AudioEngine* engine)
{
    // Null is allowed and brings back the silent engine.
    logging().setTarget(engine);
}

}  // namespace eng
