// Which stage class plays which day. The game layer asks here; tests can
// put a stage of their own in a day's place.
#pragma once

#include <functional>

class StageLayer;

using DayStageFactory = std::function<StageLayer*(bool continued)>;

// The day's stage (Stage1Layer for Monday ... Stage5Layer for Friday), or
// null for a day without one.
StageLayer* createDayStage(int day, bool continued);

// Replaces the factory of one day; an empty function restores the built-in one.
void setDayStageFactory(int day, DayStageFactory factory);
