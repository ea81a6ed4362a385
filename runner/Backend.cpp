/*
 * Tries the window first and falls through to the headless platform, filling one Backend on either
 * path. The note is set just before the fallback, so a successful window returns with it empty.
 * Start-up errors use the same display test.
 */
#include "runner/Backend.h"

#include <cstdlib>

#include "backends/headless/HeadlessPlatform.h"
#include "backends/sdl/SdlWindowPlatform.h"
#include "runner/WindowIcon.h"

namespace sw::runner {

bool hasDisplay()
{
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#else
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
#endif
}

void showStartupError(const std::string& line)
{
    if (hasDisplay()) backends::showErrorBox("Sablewick", line);
}

Backend openBackend(bool headless, int width, int height, std::string& note)
{
    Backend backend;
    note.clear();
    if (!headless && !hasDisplay())
        note = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    else if (!headless) {
        if (auto window = backends::SdlWindowPlatform::create(width, height)) {
            window->setIcon(windowIcon());
            backend.rendererName = window->rendererName();
            backend.platform = std::move(window);
            return backend;
        }
        note = "no window could be opened";
    }
    std::unique_ptr<backends::HeadlessPlatform> platform = backends::HeadlessPlatform::create(width, height);
    // A null platform is passed on as it is, without a clock function, so the caller must test for
    // it.
    if (!platform) return backend;
    // The raw pointer stays valid when the unique_ptr moves into the Backend below, but
    // advanceClock must not be called once that platform is gone.
    backends::HeadlessPlatform* clock = platform.get();
    backend.advanceClock = [clock](double seconds) { clock->advance(seconds); };
    backend.rendererName = "software (headless)";
    backend.platform = std::move(platform);
    return backend;
}

}  // namespace sw::runner
