// The Thursday stage in a real game scene (DayFixture), with Thursday's
// menu; helpers for the shoe rack (close-up 24) and for drags sent through
// the engine's touch dispatcher, as a finger sends them.
#pragma once

#include "engine/base/Geometry.h"
#include "stage/days/Stage4Layer.h"
#include "support/DayFixture.h"

namespace thursday_test {
using day_test::PrintTo;
}  // namespace thursday_test

class ThursdayFixture : public DayFixtureOf<Stage4Layer> {
protected:
    ThursdayFixture() : DayFixtureOf(StageLayer::kThursday, {Stage4Layer::kThursdayMenuTag}) {}

    // Writes the pictures of the shoes, the rack, the box, the safe and the
    // peephole in their pack sizes: the plain sprites exist only with
    // their pictures, and items take touches only within theirs.
    void SetUp() override;

    // A continued day with these events, the shoe rack open.
    Stage4Layer* openRack(std::vector<Bit> events);
    // The shoe with this tag in the open close-up; null when missing.
    eng::Node* shoe(int tag) const;
    // A finger down on the shoe's position, moved to `to` and lifted there,
    // through the touch dispatcher.
    void dragShoe(int tag, eng::Point to);
    void touchDown(eng::Point at);
    void touchMoveTo(eng::Point to);
    void touchUp(eng::Point at);
    // Every shoe dragged onto its place of the solution.
    void sortAllShoes();

    // Where a shoe stands when the rack is built (window points, 320 x 480).
    static eng::Point startOf(int tag);
    static float window();  // the window height
};
