// The Wednesday stage in a real game scene (DayFixture), with Wednesday's
// menus; a continued day with the door already tried unless a test says
// otherwise.
#pragma once

#include "stage/days/Stage3Layer.h"
#include "support/DayFixture.h"

namespace wednesday_test {
using day_test::PrintTo;
}  // namespace wednesday_test

class WednesdayFixture : public DayFixtureOf<Stage3Layer> {
protected:
    WednesdayFixture()
        : DayFixtureOf(StageLayer::kWednesday,
                       {Stage3Layer::kWednesdayMenuTag, Stage3Layer::kWednesdayBlinkMenuTag})
    {
    }

    // The held item of that index (its variant), null when none.
    ItemInfo* held(int index) const;
    // The arrows take taps (scene touches are on).
    bool sceneTouchesOn() const;
};
