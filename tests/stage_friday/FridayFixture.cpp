/*
 * Holds the wall clock at a fixed second for each Friday test and packages the drawer's moves,
 * which begin with continueAtOpenDrawer and go on with putWatchIntoDrawer and reopenDrawer.
 */
#include "stage_friday/FridayFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

void FridayFixture::SetUp()
{
    DayFixtureOf::SetUp();
    LaunchSettings::current().wallClockSeconds = kClockStart;
}

void FridayFixture::TearDown()
{
    DayFixtureOf::TearDown();
    LaunchSettings::current().wallClockSeconds.reset();
}

Stage5Layer* FridayFixture::continueAtOpenDrawer(std::vector<Bit> more)
{
    more.push_back(Stage5Layer::kEventDrawerUnlocked);
    more.push_back(Stage5Layer::kEventWatchClosed);
    // Item 22's belonging bit is 2: held and closed once.
    if (!continueDay(more, 1 << 2, {{22}})) return nullptr;
    stage()->addPickUpLayer(9);
    forgetTalks();
    return stage();
}

void FridayFixture::putWatchIntoDrawer()
{
    selectItem(22);
    tapHotSpot(22);
    stage()->endConversation(5221);
    stage()->tapPickUpClose(nullptr);
    forgetTalks();
}

void FridayFixture::reopenDrawer()
{
    stage()->addPickUpLayer(8);
    tapHotSpot(22);
    // A failed ASSERT returns from this helper only, so the calling test runs on.
    ASSERT_EQ(stage()->getPickupIndex(), 9);
}

bool FridayFixture::musicStarted(const std::string& file)
{
    const auto texts = audio().callTexts();
    // The whole call text has to match, so a start that does not loop is not found.
    return std::find(texts.begin(), texts.end(), "playBackgroundMusic(" + file + ", true)") != texts.end();
}
