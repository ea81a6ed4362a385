// The Monday stage in a real game scene (DayFixture), with Monday's menus
// and its opening played past.
#pragma once

#include "stage/days/Stage1Layer.h"
#include "support/DayFixture.h"

namespace monday_test {
using day_test::PrintTo;
}  // namespace monday_test

class MondayFixture : public DayFixtureOf<Stage1Layer> {
protected:
    MondayFixture()
        : DayFixtureOf(StageLayer::kMonday, {Stage1Layer::kMondayMenuTag, Stage1Layer::kMondayBlinkMenuTag})
    {
    }

    // A new day whose opening is over and whose first talk has ended.
    Stage1Layer* startPlaying();
};
