// Another X client on the same display, for what a second program does to
// our window: cover it with a window of its own, uncover it, and read back
// what the server shows. Xlib stays in its source file (its macros clash
// with GoogleTest's names).
#pragma once

#include <cstdint>

struct SDL_Window;

namespace swtest {

struct ScreenPixel {
    int r = -1, g = -1, b = -1;
};

// The X window under an SDL window (0 when it is not on X11).
unsigned long x11WindowOf(SDL_Window* window);

class OtherClient {
public:
    OtherClient();
    ~OtherClient();
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;
    bool connected() const { return display_ != nullptr; }

    // A magenta window of its own over the area (root coordinates), mapped.
    void cover(int x, int y, int width, int height);
    void uncover();
    // The pixel the server shows at (x, y) of the X window `window`.
    ScreenPixel pixelOf(unsigned long window, int x, int y);

private:
    void* display_;
    unsigned long cover_ = 0;
};

}  // namespace swtest
