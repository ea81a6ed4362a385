/*
 * Plays music and effects through SDL2_mixer, leaving the mixer alone until open() has succeeded.
 * A file name is resolved to a full path, and that path is the key to the loaded pieces, the
 * decoded chunks and the decodes still running; a preloaded chunk moves from the running decodes
 * to the decoded ones when it is first played. Each playing effect has a record at the index of
 * its mixer channel, which turns the caller's id back into a channel and lets a new effects volume
 * reach sounds already playing.
 */
#include "backends/sdl/SdlAudioEngine.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace sw::backends {

namespace {
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;

// Maps 0..1 onto the mixer's 0..128, rounding to the nearest step: 0.5 gives 64, and 1.7 is
// clamped to 1 and gives 128.
int mixerVolume(float volume)
{
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

SdlAudioEngine::~SdlAudioEngine()
{
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // take() waits for a decode still running, so no worker is inside the mixer when it closes. A
    // failed decode arrives here as a null chunk, hence the test before freeing.
    for (auto& [path, task] : decoding_) chunks_.emplace(path, task->take().chunk);
    for (auto& [path, sound] : chunks_)
        if (sound) Mix_FreeChunk(sound);
    for (auto& [path, piece] : music_) Mix_FreeMusic(piece);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioEngine::open()
{
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENG_LOGW("Audio", "no audio: %s", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        ENG_LOGW("Audio", "no audio device: %s", Mix_GetError());
        // A failure here undoes the steps above at once, because the destructor cleans up only
        // when open_ is set.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    channels_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), ChannelEffect{});
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    return true;
}

std::string SdlAudioEngine::resolve(const std::string& file)
{
    std::string path = eng::FileUtils::instance().fullPathForFilename(file);
    if (path.empty() && missingLogged_.insert(file).second) ENG_LOGW("Audio", "missing sound %s", file.c_str());
    return path;
}

Mix_Music* SdlAudioEngine::music(const std::string& fullPath)
{
    if (auto it = music_.find(fullPath); it != music_.end()) return it->second;
    Mix_Music* piece = Mix_LoadMUS(fullPath.c_str());
    if (!piece) {
        ENG_LOGE("Audio", "cannot decode %s: %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    music_[fullPath] = piece;
    return piece;
}

SdlAudioEngine::DecodedChunk SdlAudioEngine::decodeChunk(const std::string& fullPath)
{
    Mix_Chunk* sound = Mix_LoadWAV(fullPath.c_str());
    return {sound, sound ? "" : Mix_GetError()};
}

// Looks in the finished chunks, then in the running decodes, and decodes on the spot when the path
// is in neither. A failure is not cached, so the next play tries again.
Mix_Chunk* SdlAudioEngine::chunk(const std::string& fullPath)
{
    if (auto it = chunks_.find(fullPath); it != chunks_.end()) return it->second;
    DecodedChunk decoded;
    if (auto it = decoding_.find(fullPath); it != decoding_.end()) {
        decoded = it->second->take();
        decoding_.erase(it);
    } else {
        decoded = decodeChunk(fullPath);
    }
    if (!decoded.chunk) {
        ENG_LOGE("Audio", "cannot decode %s: %s", fullPath.c_str(), decoded.error.c_str());
        return nullptr;
    }
    chunks_[fullPath] = decoded.chunk;
    return decoded.chunk;
}

// --- music

void SdlAudioEngine::preloadBackgroundMusic(const std::string& file)
{
    if (!open_) return;
    if (std::string path = resolve(file); !path.empty()) music(path);
}

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop)
{
    if (!open_) return;
    std::string path = resolve(file);
    Mix_Music* piece = path.empty() ? nullptr : music(path);
    // Leaving before the halt keeps the current music playing when the new file is missing or
    // cannot be decoded.
    if (!piece) return;
    Mix_HaltMusic();
    if (Mix_PlayMusic(piece, loop ? -1 : 0) != 0) ENG_LOGE("Audio", "cannot play %s: %s", path.c_str(), Mix_GetError());
    Mix_VolumeMusic(mixerVolume(musicVolume_));
}

void SdlAudioEngine::stopBackgroundMusic()
{
    if (open_) Mix_HaltMusic();
}

void SdlAudioEngine::pauseBackgroundMusic()
{
    if (open_) Mix_PauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic()
{
    if (open_) Mix_ResumeMusic();
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const
{
    return open_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudioEngine::setBackgroundMusicVolume(float volume)
{
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

// --- effects

void SdlAudioEngine::preloadEffect(const std::string& file)
{
    if (!open_) return;
    std::string path = resolve(file);
    if (path.empty() || chunks_.count(path) || decoding_.count(path)) return;
    // The path is captured by value because the worker may run after this method has returned, and
    // decodeChunk is static, so the worker touches none of the engine's maps.
    decoding_[path] = eng::startInBackground<DecodedChunk>([path] { return decodeChunk(path); });
}

unsigned SdlAudioEngine::nextId()
{
    // 0 marks a record with no effect, so the counter steps over it on wrapping: 4294967295 is
    // followed by 1.
    if (++lastId_ == 0) ++lastId_;
    return lastId_;
}

int SdlAudioEngine::freeChannel()
{
    for (int channel = 0; channel < channelCount(); ++channel) {
        if (!Mix_Playing(channel)) return channel;  // paused channels count as playing
    }
    if (channelCount() >= kMaxChannels) return -1;
    // The present channels are all busy, so the first new one has the old count as its index: with
    // 16 busy, 32 are asked for and 16 is returned. If the mixer grants no more, the count has not
    // risen and the answer is -1.
    const int first = channelCount();
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(std::min(kMaxChannels, first * 2))));
    return first < channelCount() ? first : -1;
}

unsigned SdlAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain)
{
    // The id is handed out even when nothing will play; it then matches no record and counts as
    // not playing.
    const unsigned id = nextId();
    if (!open_) return id;
    std::string path = resolve(file);
    Mix_Chunk* sound = path.empty() ? nullptr : chunk(path);
    if (!sound) return id;
    const int channel = freeChannel();
    if (channel < 0) {
        ENG_LOGW("Audio", "no free channel for %s", file.c_str());
        return id;
    }
    if (pitch != 1.0f) ENG_LOGD("Audio", "%s: pitch %g kept, played at the normal rate", file.c_str(), pitch);
    // Volume and panning first, so not one sample plays at the channel's old settings.
    channels_[static_cast<std::size_t>(channel)] = {id, std::clamp(gain, 0.0f, 1.0f), pitch};
    // Reads the gain from the record just stored, so it must come after that line.
    applyVolume(channel);
    // The side panned towards stays at 255 and the other fades: pan 0.5 gives left 128 and right
    // 255, pan -1 gives left 255 and right 0.
    const float side = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - side)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + side)));
    Mix_SetPanning(channel, left, right);
    if (Mix_PlayChannel(channel, sound, loop ? -1 : 0) < 0) {
        ENG_LOGE("Audio", "cannot play %s: %s", path.c_str(), Mix_GetError());
        channels_[static_cast<std::size_t>(channel)] = {};
    }
    return id;
}

void SdlAudioEngine::applyVolume(int channel)
{
    Mix_Volume(channel, mixerVolume(channels_[static_cast<std::size_t>(channel)].gain * effectsVolume_));
}

int SdlAudioEngine::channelOf(unsigned id) const
{
    // Without this test, 0 would match the first unused record.
    if (id == 0) return -1;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

void SdlAudioEngine::stopEffect(unsigned id)
{
    int channel = channelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channels_[static_cast<std::size_t>(channel)] = {};
}

void SdlAudioEngine::stopAllEffects()
{
    if (!open_) return;
    Mix_HaltChannel(-1);
    std::fill(channels_.begin(), channels_.end(), ChannelEffect{});
}

void SdlAudioEngine::pauseAllEffects()
{
    if (open_) Mix_Pause(-1);
}

void SdlAudioEngine::resumeAllEffects()
{
    if (open_) Mix_Resume(-1);
}

void SdlAudioEngine::setEffectsVolume(float volume)
{
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    for (int channel = 0; channel < channelCount(); ++channel) applyVolume(channel);
}

bool SdlAudioEngine::isEffectPlaying(unsigned id) const
{
    int channel = channelOf(id);
    // The record stays after a sound has ended, until its channel is reused, so the mixer is asked
    // as well.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

float SdlAudioEngine::effectPitch(unsigned id) const
{
    int channel = channelOf(id);
    return channel < 0 ? 1.0f : channels_[static_cast<std::size_t>(channel)].pitch;
}

}  // namespace sw::backends
