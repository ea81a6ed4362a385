// UtilClock: the real-world day of the week, which some stages use to offer
// their secret event. The launcher may fix the weekday (LaunchSettings);
// otherwise it comes from the device's local clock.
#pragma once

#include <ctime>

class UtilClock {
public:
    UtilClock() = default;
    ~UtilClock() = default;

    // Today as a StageLayer::_WeekDays value: Monday 0 .. Sunday 6.
    static int getWeekDays();
    // The day of `time` on the local clock, Monday 0 .. Sunday 6.
    static int getWeekDaysAt(std::time_t time);
    // A C-library weekday (tm_wday: Sunday 0 .. Saturday 6) as Monday 0 ..
    // Sunday 6; -1 for a value outside 0..6.
    static int weekDayFromTmWday(int tmWday);
};
