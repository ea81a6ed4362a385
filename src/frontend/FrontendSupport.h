// Small pieces the front-end screens share: window geometry, the standard
// buttons, scene changes with the 0.8 s fade and safe removal of a child
// whose own tap or action asked for it.
#pragma once

#include <string>

#include "engine/base/Callback.h"
#include "engine/base/Geometry.h"

namespace eng {
class MenuItemSprite;
class Node;
class Scene;
class Sprite;
}  // namespace eng

namespace frontend {

inline constexpr float kSceneFadeSeconds = 0.8f;
inline constexpr const char* kButtonEffect = "SE_Button2.mp3";

eng::Size windowSize();
eng::Point windowCentre();

// Scales a picture by the larger of window ÷ picture size in each direction,
// so that it covers the window.
void coverWindow(eng::Node* picture);

// How the pictures of a button are looked up: a frame of the loaded sheets
// first (then a file of that name), or a file first (then a frame).
enum class PictureLookup { FrameFirst, FileFirst };
eng::Sprite* createPicture(const std::string& name, PictureLookup lookup);

// A sprite button whose pressed image is the same picture tinted (166, 166,
// 166). The disabled image is tinted too when `tintDisabled`, else the plain
// picture. Null when the picture is missing.
eng::MenuItemSprite* createButton(const std::string& picture, eng::MenuHandler handler, PictureLookup lookup,
                                  bool tintDisabled = false);

void playButtonEffect();

// Replaces the running scene through the fade; a null scene changes nothing.
void replaceSceneWithFade(eng::Scene* scene);

// Takes `child` off its parent, keeping it alive to the end of the frame:
// the tap or action that asked for it may still be running inside it.
void removeAtFrameEnd(eng::Node* child);
void removeChildAtFrameEnd(eng::Node* parent, int tag);

// printf with one string or one integer argument.
std::string formatted(const char* format, const std::string& value);
std::string formatted(const char* format, int value);

}  // namespace frontend
