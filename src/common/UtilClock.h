// UtilClock: the device's wall clock, the one clock of the game that reads
// real-world time: the weekday some stages offer their secret event on, and
// the seconds Friday's drawer counts. The launcher may fix the weekday and
// move the clock (LaunchSettings); otherwise both come from the C library.
#pragma once

#include <ctime>

class UtilClock {
public:
    UtilClock() = default;
    ~UtilClock() = default;

    // The wall clock in whole seconds: the C library's time moved by the
    // launcher's offset, or the launcher's own clock when it keeps one.
    static std::time_t now();
    // Today as a StageLayer::_WeekDays value: Monday 0 .. Sunday 6.
    static int getWeekDays();
    // The day of `time` on the local clock, Monday 0 .. Sunday 6.
    static int getWeekDaysAt(std::time_t time);
    // A C-library weekday (tm_wday: Sunday 0 .. Saturday 6) as Monday 0 ..
    // Sunday 6; -1 for a value outside 0..6.
    static int weekDayFromTmWday(int tmWday);
};
