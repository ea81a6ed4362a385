// An audio engine that plays nothing: it writes down every command the
// game gives it (queries are not written down) and keeps the state a real
// engine would have, so tests can ask what plays. Effects have no length
// here: one plays until it is stopped.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"

namespace sw::backends {

struct AudioCall {
    std::string name;               // the AudioEngine operation, e.g. "playEffect"
    std::vector<std::string> args;  // as text: file names as given, true/false, numbers as %g
    // "playEffect(SE_Item.mp3, false, 1, 0, 1)"
    std::string text() const;
    bool operator==(const AudioCall&) const = default;
};

struct RecordedEffect {
    std::string file;
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1;
};

class RecordingAudioEngine : public eng::AudioEngine {
public:
    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    // Playing and not paused, as the SDL engine answers.
    bool isBackgroundMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& file) override;
    // Ids count up from 1.
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    float getEffectsVolume() const override { return effectsVolume_; }
    void setEffectsVolume(float volume) override;

    // --- what tests read
    const std::vector<AudioCall>& calls() const { return calls_; }
    std::vector<std::string> callTexts() const;
    std::size_t countCalls(const std::string& name) const;
    void clearCalls() { calls_.clear(); }

    // The music last played ("" before any), kept when it stops.
    const std::string& musicFile() const { return musicFile_; }
    bool isMusicStarted() const { return musicPlaying_; }  // paused or not
    bool isMusicPaused() const { return musicPaused_; }
    bool isMusicLooping() const { return musicLoop_; }
    const std::map<unsigned, RecordedEffect>& playingEffects() const { return effects_; }
    bool isEffectPlaying(unsigned id) const { return effects_.count(id) != 0; }
    bool areEffectsPaused() const { return effectsPaused_; }
    const std::set<std::string>& preloadedMusic() const { return preloadedMusic_; }
    const std::set<std::string>& preloadedEffects() const { return preloadedEffects_; }

private:
    void record(std::string name, std::vector<std::string> args = {});

    std::vector<AudioCall> calls_;
    std::string musicFile_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool musicLoop_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    bool effectsPaused_ = false;
    unsigned lastId_ = 0;
    std::map<unsigned, RecordedEffect> effects_;
    std::set<std::string> preloadedMusic_;
    std::set<std::string> preloadedEffects_;
};

}  // namespace sw::backends
