// The Friday stage in a real game scene (DayFixture), with Friday's menus,
// and the wall clock held still at a known second that the tests move.
#pragma once

#include <ctime>

#include "app/LaunchSettings.h"
#include "stage/days/Stage5Layer.h"
#include "support/DayFixture.h"

namespace friday_test {
using day_test::PrintTo;
}  // namespace friday_test

class FridayFixture : public DayFixtureOf<Stage5Layer> {
protected:
    static constexpr long long kClockStart = 1'700'000'000;

    FridayFixture()
        : DayFixtureOf(StageLayer::kFriday, {Stage5Layer::kFridayMenuTag, Stage5Layer::kFridayBlinkMenuTag})
    {
    }
    void SetUp() override;
    void TearDown() override;

    // The wall clock the stage reads, moved by `seconds` (negative: set back).
    void moveClock(long long seconds) { *LaunchSettings::current().wallClockSeconds += seconds; }
    std::time_t clockNow() const { return static_cast<std::time_t>(*LaunchSettings::current().wallClockSeconds); }

    // A continued day with the drawer unlocked, the watch's first closing
    // done and the watch held; the drawer (close-up 9) open.
    Stage5Layer* continueAtOpenDrawer(std::vector<Bit> more = {});
    // From the open drawer: the watch put in (the wait starts), the drawer
    // closed again.
    void putWatchIntoDrawer();
    // The drawer opened again through the cabinet (close-ups 8, then 9).
    void reopenDrawer();
    // Music `file` was started looping since the last clearCalls.
    bool musicStarted(const std::string& file);
};
