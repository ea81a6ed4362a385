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
    // Seconds the launcher has moved the device's wall clock away from the
    // real one (the script command `clock`); UtilClock adds them.
    long long wallClockOffsetSeconds = 0;

    static LaunchSettings& current();
};
