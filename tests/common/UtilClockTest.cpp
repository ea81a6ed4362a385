#include <gtest/gtest.h>

#include <ctime>

#include "app/LaunchSettings.h"
#include "common/UtilClock.h"

namespace {

// Noon on the local clock of a day in January 2024 (the 1st was a Monday).
std::time_t localNoon(int dayOfJanuary2024)
{
    std::tm date{};
    date.tm_year = 2024 - 1900;
    date.tm_mon = 0;
    date.tm_mday = dayOfJanuary2024;
    date.tm_hour = 12;
    date.tm_isdst = -1;
    return std::mktime(&date);
}

TEST(UtilClock, MapsTheLocalWeekdayMondayFirst)
{
    // January 1st 2024 .. 7th: Monday .. Sunday.
    for (int day = 1; day <= 7; ++day) EXPECT_EQ(UtilClock::getWeekDaysAt(localNoon(day)), day - 1) << day;
    EXPECT_EQ(UtilClock::getWeekDaysAt(localNoon(14)), 6);
    EXPECT_EQ(UtilClock::getWeekDaysAt(localNoon(15)), 0);
}

TEST(UtilClock, MapsTheCLibraryWeekday)
{
    const int expected[7] = {6, 0, 1, 2, 3, 4, 5};  // tm_wday 0 is Sunday
    for (int wday = 0; wday < 7; ++wday) EXPECT_EQ(UtilClock::weekDayFromTmWday(wday), expected[wday]);
    EXPECT_EQ(UtilClock::weekDayFromTmWday(7), -1);
    EXPECT_EQ(UtilClock::weekDayFromTmWday(-1), -1);
}

class UtilClockOverride : public ::testing::Test {
protected:
    void TearDown() override { LaunchSettings::current().weekday.reset(); }
};

TEST_F(UtilClockOverride, LaunchWeekdayWinsOverTheClock)
{
    LaunchSettings::current().weekday.reset();
    EXPECT_EQ(UtilClock::getWeekDays(), UtilClock::getWeekDaysAt(std::time(nullptr)));
    // A weekday other than today's, so the clock could not give it.
    const int other = (UtilClock::getWeekDaysAt(std::time(nullptr)) + 3) % 7;
    LaunchSettings::current().weekday = other;
    EXPECT_EQ(UtilClock::getWeekDays(), other);
    LaunchSettings::current().weekday = 6;
    EXPECT_EQ(UtilClock::getWeekDays(), 6);
}

TEST_F(UtilClockOverride, OutOfRangeLaunchWeekdayFallsBackToTheClock)
{
    LaunchSettings::current().weekday = 9;
    EXPECT_EQ(UtilClock::getWeekDays(), UtilClock::getWeekDaysAt(std::time(nullptr)));
}

}  // namespace
