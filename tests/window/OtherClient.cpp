/*
 * Talks to the X server over a connection of its own, separate from SDL's. The constructor opens
 * it, and when that fails the other methods do nothing or return the default pixel. At most one
 * cover window exists at a time, its id kept until the next cover or the destructor destroys it.
 */
#include "window/OtherClient.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace swtest {

namespace {
Display* display(void* handle)
{
    return static_cast<Display*>(handle);
}
}  // namespace

unsigned long x11WindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before the query, which fails otherwise.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

OtherClient::OtherClient() : display_(XOpenDisplay(nullptr)) {}

OtherClient::~OtherClient()
{
    if (!display_) return;
    if (cover_) XDestroyWindow(display(display_), cover_);
    XCloseDisplay(display(display_));
}

void OtherClient::cover(int x, int y, int width, int height)
{
    if (!display_) return;
    Display* d = display(display_);
    // Uncovering only unmaps the window, so an earlier one may still exist here, shown or hidden.
    if (cover_) XDestroyWindow(d, cover_);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;  // placed where asked, with or without a window manager
    attributes.background_pixel = 0xff00ff;
    cover_ = XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                           0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                           &attributes);
    XMapRaised(d, cover_);
    // Waits until the server has handled the requests, so a pixel read next sees the cover; False
    // keeps queued events.
    XSync(d, False);
}

void OtherClient::uncover()
{
    if (!display_ || !cover_) return;
    XUnmapWindow(display(display_), cover_);
    XSync(display(display_), False);
}

ScreenPixel OtherClient::pixelOf(unsigned long window, int x, int y)
{
    // The default pixel is -1 in each channel, which no value masked to 0..255 can equal.
    if (!display_ || !window) return {};
    XImage* image = XGetImage(display(display_), window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Takes the pixel as 0xRRGGBB: the cover's 0xff00ff gives 255, 0, 255.
    return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
            static_cast<int>(pixel & 0xff)};
}

}  // namespace swtest
