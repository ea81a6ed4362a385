// What the launcher tells the game before it starts: values that a device
// would supply itself (the weekday, the resource server) and that the
// desktop launcher lets a player or a test choose.
#pragma once

#include <optional>
#include <string>

struct LaunchSettings {
    // The device's weekday, 0 Monday .. 6 Sunday; unset reads the clock.
    std::optional<int> weekday;
    // Base address of the resource server, ending in "zipgames/"; unset
    // keeps the build setting.
    std::optional<std::string> resourceUrl;
    // The device's wall clock (UtilClock::now()), in whole seconds since
    // the epoch. Unset it is the C library's time plus the offset; the
    // headless runner sets it so that it stands still except where a
    // script moves it (the script command `clock`, which in a window moves
    // the offset instead).
    std::optional<long long> wallClockSeconds;
    long long wallClockOffsetSeconds = 0;

    static LaunchSettings& current();
};
