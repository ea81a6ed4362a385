// The machine behind the engine: a backend installs one of these before
// the application launches. It draws, rasterises text, plays sound, keeps
// time and reports what the player does.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace eng {

class RenderDevice;
class TextRenderer;
class AudioEngine;

enum class TargetPlatform { Android, Desktop, IPad };

enum class DebugKey { FrameStats, TouchTargets, Screenshot };

// Receives input from the backend. Positions are frame pixels, origin top left.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void touchDown(int id, Vec2 pixel) = 0;
    virtual void touchMove(int id, Vec2 pixel) = 0;
    virtual void touchUp(int id, Vec2 pixel) = 0;
    virtual void keyBack() = 0;
    virtual void keyMenu() = 0;
    virtual void debugKey(DebugKey key) = 0;
    // The window was minimised or lost the focus (a phone's home button),
    // and came back.
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    // The window was closed.
    virtual void quit() = 0;
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual RenderDevice& renderDevice() = 0;
    virtual TextRenderer& textRenderer() = 0;
    virtual AudioEngine& audio() = 0;
    // Never the iPad on our machines.
    virtual TargetPlatform targetPlatform() const { return TargetPlatform::Android; }
    // A window runs the draw of every frame (and shows those that
    // changed); the headless backend draws only on demand.
    virtual bool drawsEveryFrame() const = 0;
    // A frame that looks like the one on screen is not drawn again; true
    // (once) when the window lost its picture or changed shape since last
    // asked (uncovered, shown again, resized): the next frame is drawn.
    virtual bool takeRepaintRequest() { return false; }
    // Delivers pending input to the sink (nothing headless).
    virtual void pollEvents(InputSink& sink) = 0;
    // Seconds since start: real time in a window, frames x 1/60 headless.
    virtual double now() const = 0;
    // Waits until `seconds` after the last frame began (returns at once headless).
    virtual void waitForFrame(double seconds) = 0;
    virtual bool isHeadless() const = 0;
};

}  // namespace eng
