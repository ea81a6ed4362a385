/*
 * Picks the stage object for a day numbered from 0: a factory registered for that day wins,
 * otherwise the built-in class is created, and a number outside the range gives null.
 */
#include "stage/days/DayStages.h"

#include <array>

#include "stage/days/Stage1Layer.h"
#include "stage/days/Stage2Layer.h"
#include "stage/days/Stage3Layer.h"
#include "stage/days/Stage4Layer.h"
#include "stage/days/Stage5Layer.h"

namespace {
constexpr int kDays = 5;

// The built-in stage of each day; a day whose stage is not part of the
// game yet has none.
StageLayer* builtInStage(int day, bool continued)
{
    switch (day) {
    case 0: return Stage1Layer::create(continued);
    case 1: return Stage2Layer::create(continued);
    case 2: return Stage3Layer::create(continued);
    case 3: return Stage4Layer::create(continued);
    case 4: return Stage5Layer::create(continued);
    default: return nullptr;
    }
}

std::array<DayStageFactory, kDays>& overrides()
{
    // Built on the first call, so a factory can be set even while other static objects are still
    // being constructed.
    static std::array<DayStageFactory, kDays> factories;
    return factories;
}
}  // namespace

StageLayer* createDayStage(int day, bool continued)
{
    // Also keeps the array index below in range; day 5 already gets null.
    if (day < 0 || day >= kDays) return nullptr;
    if (overrides()[day]) return overrides()[day](continued);
    return builtInStage(day, continued);
}

void setDayStageFactory(int day, DayStageFactory factory)
{
    if (day >= 0 && day < kDays) overrides()[day] = std::move(factory);
}
