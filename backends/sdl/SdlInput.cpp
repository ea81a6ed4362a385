/*
 * Translates desktop events into touches, keys and lifecycle calls on the engine's sink. Two flags
 * carry state from one event to the next: whether the finger is down, and whether the app is in
 * the background. They keep the calls paired, so the sink gets no second touch down before an up
 * and no repeated background or foreground.
 */
#include "backends/sdl/SdlInput.h"

namespace sw::backends {

namespace {
constexpr int kMouseFinger = 0;

eng::Vec2 toPixels(int x, int y)
{
    return {static_cast<float>(x), static_cast<float>(y)};
}
}  // namespace

void SdlInput::handle(const SDL_Event& event, eng::InputSink& sink)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT || fingerDown_) return;
        fingerDown_ = true;
        sink.touchDown(kMouseFinger, toPixels(event.button.x, event.button.y));
        return;
    case SDL_MOUSEMOTION:
        // Motion without a held button is mere hovering, which a finger cannot do.
        if (fingerDown_) sink.touchMove(kMouseFinger, toPixels(event.motion.x, event.motion.y));
        return;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT || !fingerDown_) return;
        fingerDown_ = false;
        sink.touchUp(kMouseFinger, toPixels(event.button.x, event.button.y));
        return;
    case SDL_KEYDOWN:
        // A held key sends repeated key downs; only the first one counts.
        if (event.key.repeat) return;
        switch (event.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: sink.keyBack(); return;
        // A PC keyboard's menu key (beside the right Ctrl) arrives as the application key.
        case SDLK_APPLICATION:
        case SDLK_MENU: sink.keyMenu(); return;
        case SDLK_q:
            // Ctrl+Q quits as closing the window does.
            if (event.key.keysym.mod & KMOD_CTRL) sink.quit();
            return;
        case SDLK_F1: sink.debugKey(eng::DebugKey::FrameStats); return;
        case SDLK_F2: sink.debugKey(eng::DebugKey::TouchTargets); return;
        case SDLK_F12: sink.debugKey(eng::DebugKey::Screenshot); return;
        default: return;
        }
    case SDL_WINDOWEVENT: windowEvent(event.window, sink); return;
    case SDL_QUIT: sink.quit(); return;
    default: return;
    }
}

void SdlInput::windowEvent(const SDL_WindowEvent& event, eng::InputSink& sink)
{
    bool background;
    switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_FOCUS_LOST: background = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_FOCUS_GAINED: background = false; break;
    default: return;
    }
    // Minimising can bring both a focus loss and a minimise event. Whichever comes first flips the
    // flag, and the second stops here.
    if (background == background_) return;
    background_ = background;
    if (background)
        sink.enterBackground();
    else
        sink.enterForeground();
}

}  // namespace sw::backends
