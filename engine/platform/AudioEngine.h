// Background music and sound effects, as the game asks for them. Volumes
// are 0..1. Effect ids are never 0, so 0 can mean "none".
#pragma once

#include <string>

namespace eng {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    // Keeps the decoded music for a later play.
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual float getBackgroundMusicVolume() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;

    virtual void preloadEffect(const std::string& file) = 0;
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual float getEffectsVolume() const = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

// The engine's audio engine: every command is logged (tags "Music" and
// "Effect", docs/log.md) and handed to the installed engine, a silent one
// until a backend installs its own.
AudioEngine& audioEngine();
void setAudioEngine(AudioEngine* engine);

}  // namespace eng
