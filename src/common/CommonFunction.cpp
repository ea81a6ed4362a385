/*
 * Static helpers between the screens and the engine: they resolve picture names to sheet frames,
 * build frame animations, walk UTF-8 text and pass sound calls on. The shorter sound overloads
 * fill in defaults and hand over to the longest one, which checks the file name and the Sound
 * setting. Animations start empty in newAnimation() and gain their frames one at a time. Starting,
 * stopping or setting the volume of the music also informs MusicFadeIn, so music calls that bypass
 * these functions leave it uninformed.
 */
#include "common/CommonFunction.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "common/SoundActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/objects/Array.h"
#include "engine/objects/String.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Pictures.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "save/PrivateUserDefault.h"

namespace {

constexpr const char* kTag = "CommonFunction";
// The one-frame animation that switches a sprite's picture lasts one frame.
constexpr float kFrameSwitchDelay = 1.0f / 60;

// A frame-name format must hold exactly one int conversion (%d or %i with
// optional flags, width and precision); "%%" is a literal percent. Anything
// else would read arguments that are not there.
bool isSingleIntFormat(const char* format)
{
    // "a%%b%02d" counts 1 and passes; "%d_%d" counts 2 and is refused.
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::string_view("-+ #0").find(*p) != std::string_view::npos) ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        // A '%' at the very end leaves p on the terminator, which fails here before the loop can
        // step past it. Length modifiers ("%ld") and a "*" width fail too, since snprintf is given
        // a single plain int.
        if (*p != 'd' && *p != 'i') return false;
        ++conversions;
    }
    return conversions == 1;
}

std::string formatFrameName(const char* format, int n)
{
    // The first call writes nothing and returns the length, so no name is cut to a fixed size:
    // "f%02d" with 7 measures 3 and takes a 4-byte buffer, one byte being the terminator.
    int length = std::snprintf(nullptr, 0, format, n);
    if (length < 0) return "";
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, n);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

void addFrame(eng::Animation* animation, const std::string& name)
{
    // Frames come from the loaded sheets; a picture file of that name is the
    // fallback, and a name found nowhere is logged by Pictures.
    if (eng::SpriteFrame* frame = eng::Pictures::findFrameFirst(name)) animation->addSpriteFrame(frame);
}

eng::Animation* newAnimation(float delay)
{
    eng::Animation* animation = eng::Animation::create({}, delay);
    // With restoring on, a finished animation would put back the earlier picture instead of
    // staying on its last frame.
    animation->setRestoreOriginalFrame(false);
    return animation;
}

// The result is at least 1, so loops that step by it always move on. A stray continuation byte
// (0x80..0xBF) counts as a lead of two: malformed text shifts the character borders, but the walk
// still ends.
std::size_t utf8LeadLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

}  // namespace

// --- layout

bool CommonFunction::isOrientationPortrait()
{
    eng::Size win = eng::Director::instance().getWinSize();
    return win.width < win.height;
}

bool CommonFunction::isIPad()
{
    eng::Platform* platform = eng::Director::instance().getPlatform();
    return platform && platform->targetPlatform() == eng::TargetPlatform::IPad;
}

eng::Size CommonFunction::getBGScaleRate()
{
    eng::Size win = eng::Director::instance().getWinSize();
    // A square window takes the landscape design. The axes scale separately: 640 x 1136 gives 2
    // and about 2.37, so a picture scaled by both is stretched.
    eng::Size design = isOrientationPortrait() ? eng::Size(320, 480) : eng::Size(480, 320);
    return {win.width / design.width, win.height / design.height};
}

// --- pictures

void CommonFunction::setNodeFrameName(eng::Node* node, const char* name)
{
    if (!node || !name) return;
    // Menu items are tested first; the typed pointer selects the item overload, which comes back
    // here for each image.
    if (auto* item = dynamic_cast<eng::MenuItemSprite*>(node)) {
        setNodeFrameName(item, name);
        return;
    }
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    if (!sprite) return;
    eng::SpriteFrame* frame = eng::Pictures::findFrameFirst(name);
    // An unknown name keeps the current picture.
    if (!frame) return;
    // Shown at once (also off stage, where actions wait), and kept by the
    // one-frame animation against any frame animation already running.
    sprite->setDisplayFrame(frame);
    eng::Animation* animation = newAnimation(kFrameSwitchDelay);
    animation->addSpriteFrame(frame);
    sprite->runAction(eng::Animate::create(animation));
}

void CommonFunction::setNodeFrameName(eng::MenuItemSprite* item, const char* name)
{
    if (!item || !name) return;
    for (eng::Node* image : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()})
        if (image) setNodeFrameName(image, name);
}

eng::MenuItemSprite* CommonFunction::createButton(const char* pictureName, eng::MenuHandler handler)
{
    if (!pictureName) return nullptr;
    // Two separate sprites, because the tint is set on the pressed one and must not colour the
    // normal picture.
    eng::Sprite* normal = eng::Sprite::create(pictureName);
    eng::Sprite* pressed = eng::Sprite::create(pictureName);
    if (!normal || !pressed) return nullptr;
    pressed->setColor(kPressedTint);
    return eng::MenuItemSprite::create(normal, pressed, std::move(handler));
}

// --- frame animations

eng::Animation* CommonFunction::createCCAnimation(const char* format, int from, int to, float delay)
{
    if (!format || !isSingleIntFormat(format)) {
        ENG_LOGW(kTag, "frame name format needs exactly one %%d: %s", format ? format : "(null)");
        return nullptr;
    }
    eng::Animation* animation = newAnimation(delay);
    const int step = to >= from ? 1 : -1;
    // The end test follows the adding, so `to` is included and from == to gives one frame; 3 to 1
    // adds 3, 2, 1. Leaving before n is stepped also avoids overflow at the limits of int.
    for (int n = from;; n += step) {
        // A number without a picture is skipped, so the animation has fewer frames and the later
        // ones move up.
        addFrame(animation, formatFrameName(format, n));
        if (n == to) break;
    }
    return animation;
}

eng::Animate* CommonFunction::createCCAnimate(const char* format, int from, int to, float delay)
{
    return eng::Animate::create(createCCAnimation(format, from, to, delay));
}

eng::Animation* CommonFunction::createCCAnimation(const eng::Array* frameNames, float delay)
{
    if (!frameNames) return nullptr;
    eng::Animation* animation = newAnimation(delay);
    for (const auto& object : *frameNames) {
        auto* name = dynamic_cast<eng::String*>(object.get());
        if (name) addFrame(animation, name->getString());
        else ENG_LOGW(kTag, "frame name list holds a non-string entry");
    }
    return animation;
}

eng::Animate* CommonFunction::createCCAnimate(const eng::Array* frameNames, float delay)
{
    return eng::Animate::create(createCCAnimation(frameNames, delay));
}

// --- UTF-8

int CommonFunction::getStringCount(const std::string& text)
{
    int count = 0;
    // A character cut short moves i beyond the size, which ends the loop after it was counted. The
    // bytes 61 C3 A9 take i through 0, 1, 3 and count 2.
    for (std::size_t i = 0; i < text.size(); i += utf8LeadLength(static_cast<unsigned char>(text[i]))) ++count;
    return count;
}

std::string CommonFunction::getSubStr(const std::string& text, int n)
{
    if (n < 1) return "";
    std::size_t i = 0;
    for (int index = 1; i < text.size(); ++index) {
        // Clamped to the bytes that remain, so i stops exactly at the end. Each call walks from
        // the start, so later characters take longer to reach.
        std::size_t length = std::min(utf8LeadLength(static_cast<unsigned char>(text[i])), text.size() - i);
        if (index == n) return text.substr(i, length);
        i += length;
    }
    return "";
}

// --- sound

unsigned int CommonFunction::myEffectPlayWithFile(const char* file)
{
    return myEffectPlayWithFile(file, false);
}

unsigned int CommonFunction::myEffectPlayWithFile(const char* file, bool loop)
{
    return myEffectPlayWithFile(file, loop, 1.0f, 0.0f, 1.0f);
}

unsigned int CommonFunction::myEffectPlayWithFile(const char* file, bool loop, float pitch, float pan, float gain)
{
    if (!file) {
        ENG_LOGW(kTag, "effect without a file name");
        return 0;
    }
    // Read at each call: turning Sound off blocks new effects but does not by itself end those
    // already playing. stopEffect() ignores the 0, so callers can hand the result back unchecked.
    if (!PrivateUserDefault::getSound()) return 0;
    return eng::audioEngine().playEffect(file, loop, pitch, pan, gain);
}

void CommonFunction::myEffectSetVolume(float volume)
{
    eng::audioEngine().setEffectsVolume(volume);
}

void CommonFunction::stopEffect(unsigned int effectId)
{
    if (effectId != 0) eng::audioEngine().stopEffect(effectId);
}

void CommonFunction::stopAllMyEffects()
{
    eng::audioEngine().stopAllEffects();
}

void CommonFunction::myBackgroundMusicPlayWithFile(const char* file)
{
    myBackgroundMusicPlayWithFile(file, false);
}

void CommonFunction::myBackgroundMusicPlayWithFile(const char* file, bool loop)
{
    if (!file) {
        ENG_LOGW(kTag, "music without a file name");
        return;
    }
    if (!PrivateUserDefault::getSound()) return;
    eng::audioEngine().playBackgroundMusic(file, loop);
    // Not reached while Sound is off, so MusicFadeIn hears of music when a play call was really
    // made.
    MusicFadeIn::musicStarted();
}

void CommonFunction::myBackgroundMusicSetVolume(float volume)
{
    // MusicFadeIn is told before the engine's volume changes; for start and stop the engine acts
    // first.
    MusicFadeIn::volumeSetByGame();
    eng::audioEngine().setBackgroundMusicVolume(volume);
}

float CommonFunction::myBackgroundMusicGetVolume()
{
    return eng::audioEngine().getBackgroundMusicVolume();
}

void CommonFunction::stopBackPlayMusic()
{
    eng::audioEngine().stopBackgroundMusic();
    MusicFadeIn::musicStopped();
}
