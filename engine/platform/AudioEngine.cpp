/*
 * Hands out one shared audio engine: the installed one, or a silent fallback that still keeps
 * volumes and issues effect ids. The choice is made on each call, so a reference fetched before an
 * installation keeps naming the earlier engine.
 */
#include "engine/platform/AudioEngine.h"

namespace eng {

namespace {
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
    // Increments before returning, so the first id is 1, not 0.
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

AudioEngine*& installed()
{
    static AudioEngine* engine = nullptr;
    return engine;
}
}  // namespace

AudioEngine& audioEngine()
{
    static SilentAudioEngine silent;
    return installed() ? *installed() : silent;
}

void setAudioEngine(AudioEngine* engine)
{
    // Only the pointer is stored: the caller keeps ownership, and null brings the silent engine
    // back. Volumes set earlier are not carried over.
    installed() = engine;
}

}  // namespace eng
