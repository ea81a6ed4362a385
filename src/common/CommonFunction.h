// CommonFunction: static helpers shared by every screen: layout factors,
// swapping the picture a sprite or button shows, frame-animation builders,
// UTF-8 counting and cutting for the typing effect, the standard button,
// and the sound functions, which honour the player's Sound setting.
#pragma once

#include <string>

#include "engine/base/Callback.h"
#include "engine/base/Geometry.h"

namespace eng {
class Animate;
class Animation;
class Array;
class MenuItemSprite;
class Node;
}  // namespace eng

class CommonFunction {
public:
    // --- layout
    // Overlays multiply their sizes and positions with these (both 1.0).
    static float getScaleRate() { return 1.0f; }
    static float getAdjustRate() { return 1.0f; }
    // The window is taller than it is wide.
    static bool isOrientationPortrait();
    // The platform is a tablet (its own layout and sizes).
    static bool isIPad();
    // Window size over the design size (320 x 480 portrait, 480 x 320 otherwise).
    static eng::Size getBGScaleRate();

    // --- pictures of existing nodes
    // Shows the picture `name` (sheet frame first, then a file of that name)
    // on a sprite; a sprite menu item given as a plain node gets the item
    // form. Null arguments and non-sprite nodes are left alone.
    static void setNodeFrameName(eng::Node* node, const char* name);
    // The same for the normal, selected and disabled images that exist.
    static void setNodeFrameName(eng::MenuItemSprite* item, const char* name);

    // The standard button: a sprite menu item showing `pictureName` (file
    // first, then sheet frame), pressed as the same picture tinted grey.
    // Null when the picture is missing.
    static eng::MenuItemSprite* createButton(const char* pictureName, eng::MenuHandler handler);
    static constexpr eng::Color3B kPressedTint{166, 166, 166};

    // --- frame animations
    // Frames named by `format` (one integer conversion such as "%d" or
    // "%02d") for each number from `from` to `to` inclusive, counting down
    // when to < from; looked up as sheet frames. The sprite keeps the last
    // frame when the animation ends. Null for a bad format.
    static eng::Animation* createCCAnimation(const char* format, int from, int to, float delay);
    static eng::Animate* createCCAnimate(const char* format, int from, int to, float delay);
    // The same with the frame names as an array of strings, in array order.
    static eng::Animation* createCCAnimation(const eng::Array* frameNames, float delay);
    static eng::Animate* createCCAnimate(const eng::Array* frameNames, float delay);

    // --- UTF-8 text, walked by lead bytes: < 0x80 one byte, 0x80..0xDF two,
    // 0xE0..0xEF three, 0xF0 and above four. A character cut short by the
    // end of the text still counts as one.
    static int getStringCount(const std::string& text);
    // Character n (from 1) alone; "" when n is below 1 or past the end.
    static std::string getSubStr(const std::string& text, int n);

    // --- sound. Nothing starts while Sound is off; volumes and stops work
    // whatever the setting. Effect id 0 means nothing was played.
    static unsigned int myEffectPlayWithFile(const char* file);
    static unsigned int myEffectPlayWithFile(const char* file, bool loop);
    // The three values go to the audio engine unchanged, as pitch, pan, gain.
    static unsigned int myEffectPlayWithFile(const char* file, bool loop, float pitch, float pan, float gain);
    static void myEffectSetVolume(float volume);
    static void stopEffect(unsigned int effectId);
    static void stopAllMyEffects();
    static void myBackgroundMusicPlayWithFile(const char* file);
    static void myBackgroundMusicPlayWithFile(const char* file, bool loop);
    static void myBackgroundMusicSetVolume(float volume);
    static float myBackgroundMusicGetVolume();
    // Stops the music but keeps it loaded.
    static void stopBackPlayMusic();
};
