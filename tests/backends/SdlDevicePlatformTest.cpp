// The device platform's seams, for both rows of the platform table: which
// events become touches, keys and lifecycle, and the copy of the packaged
// assets out of the package.
#include "backends/sdl/SdlDevicePlatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/ScratchDirectory.h"

namespace {

using sw::backends::SdlDeviceInput;
using testing::_;
using testing::InSequence;
using testing::StrictMock;

// Used through StrictMock, so a call that no test expects is a failure. That is how the tests
// below show that an event was dropped: they simply set no expectation for it.
class MockSink : public eng::InputSink {
public:
    MOCK_METHOD(void, touchDown, (int id, eng::Vec2 pixel), (override));
    MOCK_METHOD(void, touchMove, (int id, eng::Vec2 pixel), (override));
    MOCK_METHOD(void, touchUp, (int id, eng::Vec2 pixel), (override));
    MOCK_METHOD(void, keyBack, (), (override));
    MOCK_METHOD(void, keyMenu, (), (override));
    MOCK_METHOD(void, debugKey, (eng::DebugKey key), (override));
    MOCK_METHOD(void, quit, (), (override));
    MOCK_METHOD(void, enterBackground, (), (override));
    MOCK_METHOD(void, enterForeground, (), (override));
};

// Compares floats exactly. This works because the fractions fed in, 0.25, 0.5 and 1, give whole
// pixels on the 640 x 1136 frame.
MATCHER_P2(AtPixel, x, y, "") { return arg.x == x && arg.y == y; }

SDL_Event event(Uint32 type)
{
    SDL_Event e{};
    e.type = type;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, unlike mouse positions, which
// are in pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event e = event(type);
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The which field stays 0 and not SDL_TOUCH_MOUSEID, so the input can't recognise a copied touch
// by that mark. In the Android test the profile has to decide.
SDL_Event mouseDown(int x, int y)
{
    SDL_Event e = event(SDL_MOUSEBUTTONDOWN);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event key(SDL_Keycode sym)
{
    SDL_Event e = event(SDL_KEYDOWN);
    e.key.keysym.sym = sym;
    return e;
}

class DeviceInput : public testing::Test {
protected:
    // Feeds the events through the row's input on a 640 x 1136 frame.
    void feed(const eng::PlatformProfile& profile, std::initializer_list<SDL_Event> events)
    {
        // A new input for each feed, so a held button or a background state carries over between
        // events of one list but not from one feed to the next.
        SdlDeviceInput input(profile, 640, 1136);
        for (const SDL_Event& e : events) input.handle(e, sink);
    }

    StrictMock<MockSink> sink;
};

TEST_F(DeviceInput, AndroidFingersAreTouchesInFramePixelsAndItsMouseCopiesAreDropped)
{
    {
        // Expectations made while this object lives must be met in this order. The order still
        // holds after the block ends, when the events are fed.
        InSequence order;
        EXPECT_CALL(sink, touchDown(3, AtPixel(160.0f, 284.0f)));
        EXPECT_CALL(sink, touchMove(3, AtPixel(320.0f, 568.0f)));
        EXPECT_CALL(sink, touchUp(3, AtPixel(640.0f, 1136.0f)));
    }
    // 0.25 of 640 x 1136 is 160, 284. The mouse press at that same pixel is the copy, and if it
    // got through, the strict sink would report an unexpected touchDown.
    feed(eng::androidProfile(), {finger(SDL_FINGERDOWN, 3, 0.25f, 0.25f), mouseDown(160, 284),
                                 finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f), finger(SDL_FINGERUP, 3, 1.0f, 1.0f)});
}

TEST_F(DeviceInput, DesktopMouseIsFingerZeroAndTouchScreenCopiesAreDropped)
{
    // One touch is expected from two events: the mouse press arrives as finger 0 at its own pixel,
    // and finger 3 isn't passed on.
    EXPECT_CALL(sink, touchDown(0, AtPixel(10.0f, 20.0f)));
    feed(eng::desktopProfile(), {finger(SDL_FINGERDOWN, 3, 0.25f, 0.25f), mouseDown(10, 20)});
}

TEST_F(DeviceInput, KeysByRow)
{
    // One row for each pairing of profile and key, with the number of back and menu calls it
    // should cause. Escape is where the profiles differ: back on the desktop, nothing on Android.
    struct Case {
        const eng::PlatformProfile& profile;
        SDL_Keycode sym;
        int backs;
        int menus;
    } cases[] = {
        {eng::androidProfile(), SDLK_AC_BACK, 1, 0}, {eng::androidProfile(), SDLK_MENU, 0, 1},
        {eng::androidProfile(), SDLK_ESCAPE, 0, 0},  {eng::desktopProfile(), SDLK_ESCAPE, 1, 0},
        {eng::desktopProfile(), SDLK_AC_BACK, 1, 0}, {eng::desktopProfile(), SDLK_MENU, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_CALL(sink, keyBack()).Times(c.backs);
        EXPECT_CALL(sink, keyMenu()).Times(c.menus);
        feed(c.profile, {key(c.sym)});
        // Checks the counts for this row and clears them, so that the next row starts with none.
        // Otherwise a missing call would only show up when the sink is destroyed, without telling
        // which row it belonged to.
        testing::Mock::VerifyAndClearExpectations(&sink);
    }
}

SDL_Event window(Uint8 what)
{
    SDL_Event e = event(SDL_WINDOWEVENT);
    e.window.event = what;
    return e;
}

// Seven events must give one background and one foreground. The will and did events of a pair
// count once together, and the window's focus, minimise and restore events add nothing.
TEST_F(DeviceInput, OnAndroidTheSystemsLifecycleAloneSaysBackgroundAndForeground)
{
    {
        InSequence order;
        EXPECT_CALL(sink, enterBackground());
        EXPECT_CALL(sink, enterForeground());
    }
    feed(eng::androidProfile(),
         {event(SDL_APP_WILLENTERBACKGROUND), window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_MINIMIZED),
          event(SDL_APP_DIDENTERBACKGROUND), event(SDL_APP_WILLENTERFOREGROUND), window(SDL_WINDOWEVENT_RESTORED),
          event(SDL_APP_DIDENTERFOREGROUND)});
    testing::Mock::VerifyAndClearExpectations(&sink);

    // Both the system's terminating event and an ordinary quit reach the sink as quit, hence two
    // calls.
    EXPECT_CALL(sink, quit()).Times(2);
    feed(eng::androidProfile(), {event(SDL_APP_TERMINATING), event(SDL_QUIT)});
}

// The reverse of the Android case: application and window events are mixed, and again a single
// background and a single foreground may come out.
TEST_F(DeviceInput, OnTheDesktopTheWindowSaysIt)
{
    {
        InSequence order;
        EXPECT_CALL(sink, enterBackground());
        EXPECT_CALL(sink, enterForeground());
    }
    feed(eng::desktopProfile(), {event(SDL_APP_WILLENTERBACKGROUND), window(SDL_WINDOWEVENT_MINIMIZED),
                                 event(SDL_APP_DIDENTERFOREGROUND), window(SDL_WINDOWEVENT_RESTORED)});
}

TEST(DeviceWritableDirectory, ChosenWinsAndAndroidOtherwiseAsksTheSystem)
{
    // Off the device the system's answer is SDL's per-user directory.
    swtest::ScratchDirectory home{"sw-data-home-"};
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    // An empty choice stays empty on the desktop, while on Android it is replaced by the system's
    // directory. A directory that was chosen is returned unchanged for both.
    EXPECT_EQ(sw::backends::deviceWritableDirectory(eng::desktopProfile(), ""), "");
    EXPECT_EQ(sw::backends::deviceWritableDirectory(eng::desktopProfile(), "/tmp/w/"), "/tmp/w/");
    EXPECT_EQ(sw::backends::deviceWritableDirectory(eng::androidProfile(), "/tmp/w/"), "/tmp/w/");
    const std::string internal = sw::backends::deviceWritableDirectory(eng::androidProfile(), "");
    ASSERT_FALSE(internal.empty());
    EXPECT_EQ(internal.back(), '/');
    // rfind with position 0 can match only at the start, so this is a test that the result begins
    // with the temporary home.
    EXPECT_EQ(internal.rfind(home.path(), 0), 0u) << internal;
    ::unsetenv("XDG_DATA_HOME");
}

// --- the packaged assets

void writeFile(const std::string& path, const std::string& contents)
{
    // Missing parent folders are made first, so a nested name such as plist/INFO.plist can be
    // written straight away.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// A file that can't be opened reads as an empty string, so a missing copy shows up as a content
// mismatch in the caller.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PackagedAssets : public testing::Test {
protected:
    swtest::ScratchDirectory package{"sw-package-"};
    swtest::ScratchDirectory writable{"sw-internal-"};
    std::string root() const { return package.path() + "/"; }
    // The app folder is not created here. The copy has to make it, and the test of bad lists
    // relies on its absence to show that nothing was written.
    std::string target() const { return writable.path() + "/app/"; }
};

TEST_F(PackagedAssets, ListedFilesAreCopiedAndAChangedOneIsReplaced)
{
    writeFile(root() + "plist/INFO.plist", "<plist/>");
    // The length of 6 is given because the bytes contain a zero; as a plain literal the string
    // would end after four. The space in the name checks that the list is split by line and not by
    // word.
    writeFile(root() + "iphonehd/a b.png", std::string("\x89PNG\0\x01", 6));
    writeFile(root() + "unlisted.txt", "not in the list");
    writeFile(root() + "assets.list", "plist/INFO.plist\niphonehd/a b.png\n");

    ASSERT_TRUE(sw::backends::copyPackagedAssets(root(), target()));
    EXPECT_EQ(readFile(target() + "plist/INFO.plist"), "<plist/>");
    EXPECT_EQ(readFile(target() + "iphonehd/a b.png"), std::string("\x89PNG\0\x01", 6));
    EXPECT_FALSE(std::filesystem::exists(target() + "unlisted.txt"));

    // An update of the same size replaces the copy; a copy cut short too.
    writeFile(root() + "plist/INFO.plist", "<plist>!");
    // Two bytes are left of six, while the packaged file is unchanged. The second copy must notice
    // the damage on the target's side.
    writeFile(target() + "iphonehd/a b.png", "\x89P");
    ASSERT_TRUE(sw::backends::copyPackagedAssets(root(), target()));
    // The old and new contents are both eight bytes long, so comparing sizes alone would have kept
    // the old copy.
    EXPECT_EQ(readFile(target() + "plist/INFO.plist"), "<plist>!");
    EXPECT_EQ(readFile(target() + "iphonehd/a b.png"), std::string("\x89PNG\0\x01", 6));
}

TEST_F(PackagedAssets, BadListsFailAndWriteNothingOutsideTheTarget)
{
    // In turn: no list at all, a listed file that isn't in the package, a path climbing out of the
    // folder, and an absolute path.
    const char* lists[] = {nullptr, "missing.png\n", "../escape.txt\n", "/etc/hostname\n"};
    // This file really exists where ../escape.txt leads from the package, so that entry can't fail
    // merely because its source is missing. Copied as listed, it would land beside app in the
    // writable folder, which is checked below.
    writeFile(package.path() + "/../escape.txt", "outside");
    for (const char* list : lists) {
        // Clears the list from the round before. On the first round there is none, and remove then
        // just returns false.
        std::filesystem::remove(root() + "assets.list");
        if (list) writeFile(root() + "assets.list", list);
        EXPECT_FALSE(sw::backends::copyPackagedAssets(root(), target())) << (list ? list : "no list");
    }
    EXPECT_FALSE(std::filesystem::exists(writable.path() + "/escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(target()));
    // It lies outside the package folder, so it is removed by hand.
    std::filesystem::remove(package.path() + "/../escape.txt");
}

}  // namespace
