/*
 * Feeds hand-made SDL events to the input translator and compares, as text, the calls that reach
 * the engine's side. The small builders make the events, translate() runs a list of them through
 * one new SdlInput, and SinkLog turns each resulting call into a line. What the translator
 * remembers, such as a held button or being in the background, lasts for one list and no longer,
 * so the order within a list is part of each case.
 */
#include "backends/sdl/SdlInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes down what reaches the engine.
class SinkLog : public eng::InputSink {
public:
    void touchDown(int id, eng::Vec2 p) override { add("down", id, p); }
    void touchMove(int id, eng::Vec2 p) override { add("move", id, p); }
    void touchUp(int id, eng::Vec2 p) override { add("up", id, p); }
    void keyBack() override { lines.push_back("back"); }
    void keyMenu() override { lines.push_back("menu"); }
    void debugKey(eng::DebugKey key) override
    {
        // Indexed by the enum's value, so the names must stay in the order of eng::DebugKey, and a
        // new key needs a name here or the lookup runs past the end.
        const char* names[] = {"stats", "targets", "screenshot"};
        lines.push_back(names[static_cast<int>(key)]);
    }
    void enterBackground() override { lines.push_back("background"); }
    void enterForeground() override { lines.push_back("foreground"); }
    void quit() override { lines.push_back("quit"); }

    std::vector<std::string> lines;

private:
    void add(const char* what, int id, eng::Vec2 p)
    {
        // Positions are cut to whole numbers, so a fraction would not show in these lines.
        lines.push_back(std::string(what) + " " + std::to_string(id) + " " + std::to_string(static_cast<int>(p.x)) +
                        "," + std::to_string(static_cast<int>(p.y)));
    }
};

// SDL_Event is a union: the type has to be one that goes with the member filled in, here a button
// press or release.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Builds presses only. A held key is told by repeat, and Ctrl by the modifier bits.
SDL_Event key(SDL_Keycode sym, bool repeat = false, Uint16 mod = KMOD_NONE)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event windowEvent(Uint8 what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// One translator handles the whole list, so an event can depend on those before it.
std::vector<std::string> translate(const std::vector<SDL_Event>& events)
{
    sw::backends::SdlInput input;
    SinkLog sink;
    for (const SDL_Event& e : events) input.handle(e, sink);
    return sink.lines;
}

TEST(SdlInput, LeftButtonIsFingerZeroMovingOnlyWhileHeld)
{
    // Only three of the seven events get through. The first motion and the one at 50,50 come with
    // no button held, the right button is ignored even while the left is down, and the last
    // release has no press before it.
    EXPECT_EQ(translate({
                  mouseMotion(5, 5),
                  mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
                  mouseMotion(15, 25),
                  mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 16, 26),
                  mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40),
                  mouseMotion(50, 50),
                  mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 60, 60),
              }),
              (std::vector<std::string>{"down 0 10,20", "move 0 15,25", "up 0 30,40"}));
}

TEST(SdlInput, KeysAndQuit)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Three back presses go in and two come out, as the repeated Escape is dropped. The letter key
    // gives nothing.
    EXPECT_EQ(translate({key(SDLK_ESCAPE), key(SDLK_ESCAPE, true), key(SDLK_AC_BACK), key(SDLK_MENU), key(SDLK_F1),
                         key(SDLK_F2), key(SDLK_F12), key(SDLK_a), quit}),
              (std::vector<std::string>{"back", "back", "menu", "stats", "targets", "screenshot", "quit"}));
}

TEST(SdlInput, APcKeyboardsMenuKeyIsTheMenuKeyAndCtrlQQuits)
{
    // Q alone gives nothing, so four presses make three lines; either Ctrl key will do.
    EXPECT_EQ(translate({key(SDLK_APPLICATION), key(SDLK_q), key(SDLK_q, false, KMOD_LCTRL), key(SDLK_q, false, KMOD_RCTRL)}),
              (std::vector<std::string>{"menu", "quit", "quit"}));
}

TEST(SdlInput, MinimisingOrLosingTheFocusIsTheBackgroundOnce)
{
    // Only a change of state is reported. Losing the focus sends "background" and the minimise
    // after it adds nothing; being restored sends "foreground" and the focus gain after it adds
    // nothing. Moving the window never counts. The last pair shows that minimising alone, and
    // gaining focus alone, are each enough.
    EXPECT_EQ(translate({
                  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),  // already in the foreground
                  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                  windowEvent(SDL_WINDOWEVENT_MINIMIZED),
                  windowEvent(SDL_WINDOWEVENT_MOVED),
                  windowEvent(SDL_WINDOWEVENT_RESTORED),
                  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
                  windowEvent(SDL_WINDOWEVENT_MINIMIZED),
                  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
              }),
              (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
}

}  // namespace
