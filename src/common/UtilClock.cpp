/*
 * Derives the time and the weekday from the launch settings first and the C library second. A
 * fixed weekday wins over the clock.
 */
#include "common/UtilClock.h"

#include "app/LaunchSettings.h"
#include "engine/base/Log.h"

namespace {
constexpr const char* kTag = "UtilClock";
constexpr int kDaysInWeek = 7;
}  // namespace

int UtilClock::weekDayFromTmWday(int tmWday)
{
    if (tmWday < 0 || tmWday >= kDaysInWeek) return -1;
    // Sunday 0 becomes (0 + 7 - 1) % 7 = 6 and Monday 1 becomes 0. Adding 7 keeps the remainder
    // from going negative for Sunday.
    return (tmWday + kDaysInWeek - 1) % kDaysInWeek;
}

int UtilClock::getWeekDaysAt(std::time_t time)
{
    std::tm local{};
    if (!localtime_r(&time, &local)) {
        ENG_LOGW(kTag, "local time unavailable; taking Monday");
        return 0;
    }
    int day = weekDayFromTmWday(local.tm_wday);
    return day < 0 ? 0 : day;
}

std::time_t UtilClock::now()
{
    const LaunchSettings& settings = LaunchSettings::current();
    // A fixed clock is returned as it is, without the offset.
    if (settings.wallClockSeconds) return static_cast<std::time_t>(*settings.wallClockSeconds);
    return std::time(nullptr) + static_cast<std::time_t>(settings.wallClockOffsetSeconds);
}

int UtilClock::getWeekDays()
{
    if (const auto& fixed = LaunchSettings::current().weekday) {
        if (*fixed >= 0 && *fixed < kDaysInWeek) return *fixed;
        // An invalid setting falls through to the clock.
        ENG_LOGW(kTag, "ignoring weekday %d outside 0..6", *fixed);
    }
    return getWeekDaysAt(now());
}
