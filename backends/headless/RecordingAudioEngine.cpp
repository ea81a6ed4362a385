/*
 * Turns each audio command into a text entry, then updates the state that the queries answer from.
 * Arguments are logged as given, before any clamping: a volume of 2 is logged as 2 but kept as 1.
 * Music and effects have separate state, and clearing the log touches neither.
 */
#include "backends/headless/RecordingAudioEngine.h"

#include <algorithm>
#include <sstream>

namespace sw::backends {

namespace {
std::string number(float value)
{
    std::ostringstream text;  // six significant digits, like %g
    text << value;
    return text.str();
}

std::string flag(bool value)
{
    return value ? "true" : "false";
}
}  // namespace

std::string AudioCall::text() const
{
    std::string out = name + "(";
    // The separator is empty before the first argument, so two arguments give "name(a, b)" and
    // none give "name()".
    for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i];
    return out + ")";
}

void RecordingAudioEngine::record(std::string name, std::vector<std::string> args)
{
    calls_.push_back({std::move(name), std::move(args)});
}

std::vector<std::string> RecordingAudioEngine::callTexts() const
{
    std::vector<std::string> texts;
    for (const AudioCall& call : calls_) texts.push_back(call.text());
    return texts;
}

std::size_t RecordingAudioEngine::countCalls(const std::string& name) const
{
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const AudioCall& call) { return call.name == name; }));
}

void RecordingAudioEngine::preloadBackgroundMusic(const std::string& file)
{
    record("preloadBackgroundMusic", {file});
    preloadedMusic_.insert(file);
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop)
{
    record("playBackgroundMusic", {file, flag(loop)});
    musicFile_ = file;
    musicPlaying_ = true;
    musicPaused_ = false;
    musicLoop_ = loop;
}

void RecordingAudioEngine::stopBackgroundMusic()
{
    record("stopBackgroundMusic");
    musicPlaying_ = false;
    musicPaused_ = false;
}

void RecordingAudioEngine::pauseBackgroundMusic()
{
    record("pauseBackgroundMusic");
    // A pause with no music started is logged but changes nothing, so musicPaused_ is true only
    // while musicPlaying_ is.
    if (musicPlaying_) musicPaused_ = true;
}

void RecordingAudioEngine::resumeBackgroundMusic()
{
    record("resumeBackgroundMusic");
    musicPaused_ = false;
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume)
{
    record("setBackgroundMusicVolume", {number(volume)});
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void RecordingAudioEngine::preloadEffect(const std::string& file)
{
    record("preloadEffect", {file});
    preloadedEffects_.insert(file);
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain)
{
    record("playEffect", {file, flag(loop), number(pitch), number(pan), number(gain)});
    // The counter steps before use, so the first id is 1. Past the largest unsigned value it wraps
    // to 0, and the second step skips that, so 0 is never returned.
    if (++lastId_ == 0) ++lastId_;
    effects_[lastId_] = {file, loop, pitch, pan, gain};
    return lastId_;
}

void RecordingAudioEngine::stopEffect(unsigned id)
{
    record("stopEffect", {std::to_string(id)});
    // An id that is not playing is still logged, and the erase then does nothing.
    effects_.erase(id);
}

void RecordingAudioEngine::stopAllEffects()
{
    record("stopAllEffects");
    // lastId_ and the paused flag stay as they are, so numbering carries on from the last id.
    effects_.clear();
}

void RecordingAudioEngine::pauseAllEffects()
{
    record("pauseAllEffects");
    effectsPaused_ = true;
}

void RecordingAudioEngine::resumeAllEffects()
{
    record("resumeAllEffects");
    effectsPaused_ = false;
}

void RecordingAudioEngine::setEffectsVolume(float volume)
{
    record("setEffectsVolume", {number(volume)});
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace sw::backends
