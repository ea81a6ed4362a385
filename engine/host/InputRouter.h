// Where player input enters the game: touches from the window (in frame
// pixels) or from a script (in points) go to the director's touch
// dispatcher, the back and menu keys to its keypad dispatcher, and the
// lifecycle to the application. A listener hears everything delivered.
#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/platform/Platform.h"

namespace eng {

class Application;

class PlayerEventListener {
public:
    virtual ~PlayerEventListener() = default;
    enum class Touch { Down, Move, Up };
    // `id` is the touch as delivered (a window's finger id, a script's finger).
    virtual void touched(Touch phase, int id, Vec2 point) = 0;
    virtual void keyBack() = 0;
    virtual void keyMenu() = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
};

class InputRouter : public InputSink {
public:
    void setApplication(Application* application) { application_ = application; }
    void setListener(PlayerEventListener* listener) { listener_ = listener; }
    void setDebugKeyHandler(std::function<void(DebugKey)> handler) { debugKeyHandler_ = std::move(handler); }
    // Hears every touch-down, in window points, before the game does.
    void setTouchDownObserver(std::function<void(Vec2)> observer) { touchDownObserver_ = std::move(observer); }

    // InputSink: positions in frame pixels, origin top left.
    void touchDown(int id, Vec2 pixel) override { pointDown(id, pixelToPoint(pixel)); }
    void touchMove(int id, Vec2 pixel) override { pointMove(id, pixelToPoint(pixel)); }
    void touchUp(int id, Vec2 pixel) override { pointUp(id, pixelToPoint(pixel)); }
    void keyBack() override;
    void keyMenu() override;
    void debugKey(DebugKey key) override;
    void quit() override { quitRequested_ = true; }

    // Window points, origin bottom left.
    void pointDown(int id, Vec2 point);
    void pointMove(int id, Vec2 point);
    void pointUp(int id, Vec2 point);
    void enterBackground() override;
    void enterForeground() override;

    bool quitRequested() const { return quitRequested_; }

    // Frame pixels (origin top left) to window points (origin bottom left).
    static Vec2 pixelToPoint(Vec2 pixel);

private:
    Application* application_ = nullptr;
    PlayerEventListener* listener_ = nullptr;
    std::function<void(DebugKey)> debugKeyHandler_;
    std::function<void(Vec2)> touchDownObserver_;
    bool quitRequested_ = false;
};

}  // namespace eng
