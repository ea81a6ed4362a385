// SDL events to the engine's input: the left mouse button is finger 0
// (down, moves while held, up) at the event's coordinates, which are frame
// pixels once the renderer has the frame as its logical size. Escape (and
// Android's back key) is the back key, the Menu key the menu key, F1, F2
// and F12 the debug keys; closing the window quits. Minimising the window
// or losing the focus sends the app to the background, restoring it or
// regaining the focus brings it back: each change once.
#pragma once

#include <SDL.h>

#include "engine/platform/Platform.h"

namespace sw::backends {

class SdlInput {
public:
    // Hands one event to the sink; events of no interest are ignored.
    void handle(const SDL_Event& event, eng::InputSink& sink);
    bool isFingerDown() const { return fingerDown_; }
    bool isInBackground() const { return background_; }

private:
    void windowEvent(const SDL_WindowEvent& event, eng::InputSink& sink);

    bool fingerDown_ = false;
    bool background_ = false;
};

}  // namespace sw::backends
