// Which scenes and close-ups each day shows: the day stages' design, which
// the code keeps nowhere (not every day has a stage class yet). Everything
// a view shows comes from the game's tables; this only says which views.
#pragma once

#include <algorithm>
#include <ostream>
#include <vector>

#include "stage/StageLayer.h"

namespace pack_test {

struct DayViews {
    const char* name;
    StageLayer::_WeekDays day;
    std::vector<int> scenes;
    std::vector<int> closeUps;
};

inline void PrintTo(const DayViews& views, std::ostream* out)
{
    *out << views.name;
}

// from..to, without the numbers in `except`.
inline std::vector<int> numbers(int from, int to, std::vector<int> except = {})
{
    std::vector<int> out;
    for (int n = from; n <= to; ++n)
        if (std::find(except.begin(), except.end(), n) == except.end()) out.push_back(n);
    return out;
}

inline std::vector<int> joined(std::vector<int> first, const std::vector<int>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The room (scenes 0 to 3, close-ups 1 to 16 with the tablet as 6) on
// Monday, Wednesday and Friday; Wednesday adds the shop and never opens the
// tablet, Friday adds the lamp (17, 18); Tuesday's vehicle and Thursday's
// apartment have views of their own. The passage (scene 10) is reached by
// no button on any day.
inline const std::vector<DayViews>& dayViews()
{
    static const std::vector<DayViews> days{
        {"Monday", StageLayer::kMonday, numbers(0, 3), numbers(1, 16)},
        {"Tuesday", StageLayer::kTuesday, {4, 5}, {19, 20}},
        {"Wednesday", StageLayer::kWednesday, {0, 1, 2, 3, 6, 7}, joined(numbers(1, 18, {6}), {21, 22})},
        {"Thursday", StageLayer::kThursday, {8, 9}, numbers(23, 29)},
        {"Friday", StageLayer::kFriday, numbers(0, 3), numbers(1, 18)},
    };
    return days;
}

}  // namespace pack_test
