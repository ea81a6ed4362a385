// Music and effects through SDL2_mixer. Music files are decoded once and
// kept (stopping keeps them too); effects are cached chunks (a preloaded
// effect is decoded on a worker and waited for when first played) played on
// mixer channels, more channels being allocated when all are busy. The
// mixer cannot change pitch: the pitch is kept with the effect and it
// plays at its normal rate. File names go through FileUtils' search paths.
// One engine at a time: the mixer is process-wide.
#pragma once

#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/WorkerPool.h"
#include "engine/platform/AudioEngine.h"

namespace sw::backends {

class SdlAudioEngine : public eng::AudioEngine {
public:
    SdlAudioEngine() = default;
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    // Opens the audio device (SDL_AUDIODRIVER chooses the driver); false,
    // logged, when there is none. Closed, the engine only keeps volumes
    // and hands out effect ids.
    bool open();
    bool isOpen() const { return open_; }

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    // Playing and not paused.
    bool isBackgroundMusicPlaying() const override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& file) override;
    // Pan -1 (left) .. 1 (right); gain 0..1 on top of the effects volume.
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    float getEffectsVolume() const override { return effectsVolume_; }
    void setEffectsVolume(float volume) override;

    bool isEffectPlaying(unsigned id) const;
    // The pitch the effect was asked for (1 when the id is unknown).
    float effectPitch(unsigned id) const;
    int channelCount() const { return static_cast<int>(channels_.size()); }
    std::size_t cachedMusicCount() const { return music_.size(); }
    std::size_t cachedEffectCount() const { return chunks_.size() + decoding_.size(); }

private:
    struct DecodedChunk {
        Mix_Chunk* chunk = nullptr;
        std::string error;  // the worker's SDL error when there is no chunk
    };
    struct ChannelEffect {
        unsigned id = 0;
        float gain = 1;
        float pitch = 1;
    };

    // The full path, or "" (logged once per name) when no search path has it.
    std::string resolve(const std::string& file);
    Mix_Music* music(const std::string& fullPath);
    Mix_Chunk* chunk(const std::string& fullPath);
    // On any thread (SDL's error message is the thread's own).
    static DecodedChunk decodeChunk(const std::string& fullPath);
    // A channel with nothing playing, allocating more when all are busy; -1 past the limit.
    int freeChannel();
    int channelOf(unsigned id) const;
    void applyVolume(int channel);
    unsigned nextId();

    bool open_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    unsigned lastId_ = 0;
    std::unordered_map<std::string, Mix_Music*> music_;  // owned
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // owned
    std::unordered_map<std::string, std::shared_ptr<eng::BackgroundTask<DecodedChunk>>> decoding_;
    std::vector<ChannelEffect> channels_;  // by mixer channel
    std::unordered_set<std::string> missingLogged_;
};

}  // namespace sw::backends
