// The Tuesday stage in a real game scene (DayFixture), with Tuesday's menu.
#pragma once

#include "stage/days/Stage2Layer.h"
#include "support/DayFixture.h"

namespace eng {
class MenuItemToggle;
}

namespace tuesday_test {
using day_test::PrintTo;
}  // namespace tuesday_test

class TuesdayFixture : public DayFixtureOf<Stage2Layer> {
protected:
    TuesdayFixture() : DayFixtureOf(StageLayer::kTuesday, {Stage2Layer::kTuesdayMenuTag}) {}

    // Longer than a peeled paper takes to fade and its area to go.
    static constexpr float kPeelSeconds = 0.6f;

    // Two taps on the parcel (close-up 19 open), each left to fade: its
    // papers are off and the box under them can be tapped.
    void peelTheParcel();
    // The wheel with that tag in the open close-up, null without one.
    eng::MenuItemToggle* wheel(int tag) const;
    // Turns the box's wheels (close-up 20 open) with a finger's taps, one
    // step at a time, from their pictures of 0 to `setting`.
    void setWheels(const std::vector<unsigned>& setting);
    // The save's day index is Tuesday's (the stage was saved since the
    // last clearSaved).
    bool saved() const;
    void clearSaved();
    // The story's five pictures on the search path.
    void writeStoryPictures();
    // The parcel's, the box's and the photo's pictures on the search path,
    // in their sizes of the pack (the close-ups' sprites and touch areas
    // need them).
    void writeParcelAndBoxPictures();
};
