// The shoe rack's geometry: the six places' areas and resting points (and
// the iPad's higher grid), which place holds a point, edges included, and
// the part of a shoe that picks it up.
#include <gtest/gtest.h>

#include "stage/days/ShoeRack.h"
#include "support/CaseName.h"
#include "support/DayFixture.h"

namespace {

using day_test::PrintTo;

// Checks the shoe rack as plain geometry, with no stage or scene built: each test makes a ShoeRack
// from a window size and an iPad flag and asks it for numbers. Places 0 to 2 are the top row and 3
// to 5 the bottom row, left to right, and the same six cases feed both the phone checks and the
// iPad comparison. Two further tables probe the edges, one for finding the place that holds a
// point and one for the part of a shoe's box that a finger can pick up.
constexpr eng::Size kWindow{320, 480};
// Used both for the expected left edges and for the points on the edge between two places, so that
// those cases hit the edge itself and not a rounded neighbour.
constexpr float kThird = 320.0f / 3;

struct PlaceCase {
    const char* name;
    int place;
    float left;
    // For the top row this is 480 - 150 - 30 = 300, for the bottom row 480 - 240 - 30 = 210. With
    // a height of 90 the rows touch at y = 300.
    float bottom;  // on a 480-point window, away from the iPad
    eng::Point point;
};

class PlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTest, AreaAndPoint)
{
    const PlaceCase& c = GetParam();
    const ShoeRack rack(kWindow, false);
    const eng::Rect area = rack.area(c.place);
    EXPECT_FLOAT_EQ(area.origin.x, c.left);
    EXPECT_FLOAT_EQ(area.origin.y, c.bottom);
    EXPECT_FLOAT_EQ(area.size.width, 106.666664f);
    EXPECT_FLOAT_EQ(area.size.height, 90);
    EXPECT_FLOAT_EQ(rack.point(c.place).x, c.point.x);
    EXPECT_FLOAT_EQ(rack.point(c.place).y, c.point.y);
    // Ties the two halves of the geometry together: moving the resting points or the areas alone
    // could put a shoe at rest into a neighbouring place or into none (-1).
    EXPECT_EQ(rack.placeAt(rack.point(c.place)), c.place) << "a shoe at rest lies inside its own area";
}

TEST_P(PlaceTest, LiesFortySevenAndAHalfHigherOnTheIPad)
{
    const PlaceCase& c = GetParam();
    const ShoeRack rack(kWindow, false);
    const ShoeRack iPad(kWindow, true);
    // Compares the two racks with each other, so the case's own numbers are not needed. Area and
    // point must rise by the same 47.5, or shoes would rest off their places on the iPad.
    EXPECT_FLOAT_EQ(iPad.area(c.place).origin.y - rack.area(c.place).origin.y, 47.5f);
    EXPECT_FLOAT_EQ(iPad.area(c.place).origin.x, rack.area(c.place).origin.x);
    EXPECT_FLOAT_EQ(iPad.point(c.place).y - rack.point(c.place).y, 47.5f);
    EXPECT_FLOAT_EQ(iPad.point(c.place).x, rack.point(c.place).x);
}

// H - 150 + o and H - 240 + o with o = -30; points at o - 115 and o - 203.
INSTANTIATE_TEST_SUITE_P(Thursday, PlaceTest,
                         ::testing::Values(PlaceCase{"TopLeft", 0, 0, 300, {72, 335}},
                                           PlaceCase{"TopMiddle", 1, kThird, 300, {162, 335}},
                                           PlaceCase{"TopRight", 2, 213.33333f, 300, {249, 335}},
                                           PlaceCase{"BottomLeft", 3, 0, 210, {72, 247}},
                                           PlaceCase{"BottomMiddle", 4, kThird, 210, {162, 247}},
                                           PlaceCase{"BottomRight", 5, 213.33333f, 210, {249, 247}}),
                         sw::test::CaseName());

TEST(ShoeRackTest, FollowsTheTopOfTallWindows)
{
    // Only the height differs from kWindow, by 88 points, and the rack moves up with it: the top
    // row's bottom edge goes from 300 to 388, the lower resting points from 247 to 335.
    const ShoeRack tall({320, 568}, false);
    EXPECT_FLOAT_EQ(tall.area(0).origin.y, 568 - 150 - 30);
    EXPECT_FLOAT_EQ(tall.point(5).y, 568 - 30 - 203);
}

struct PointCase {
    const char* name;
    eng::Point at;
    int place;  // -1: none
};

class PlaceAtTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(PlaceAtTest, FindsThePlace)
{
    EXPECT_EQ(ShoeRack(kWindow, false).placeAt(GetParam().at), GetParam().place);
}

// Edges belong to a place, and where two places share one the lower number wins: x = 106.67 gives
// 0, not 1, and y = 300 at x = 50 gives 0, not 3. The rack spans y from 210 to 390, so 209.5 and
// 390.5 find nothing, and neither does the starting row at 163.
INSTANTIATE_TEST_SUITE_P(
    Thursday, PlaceAtTest,
    ::testing::Values(PointCase{"TopLeftCorner", {0, 390}, 0}, PointCase{"BottomEdgeOfTheTopRow", {50, 300}, 0},
                      PointCase{"SharedEdgeGoesToTheFirst", {kThird, 350}, 0},
                      PointCase{"JustPastTheSharedEdge", {kThird + 0.01f, 350}, 1},
                      PointCase{"NearTheRightEdge", {319.9f, 250}, 5}, PointCase{"BottomEdge", {300, 210}, 5},
                      PointCase{"AboveTheRack", {160, 390.5}, -1}, PointCase{"BelowTheRack", {160, 209.5}, -1},
                      PointCase{"TheStartingRow", {32, 163}, -1}, PointCase{"RightOfTheWindow", {320.5, 250}, -1}),
    sw::test::CaseName());

struct MarginCase {
    const char* name;
    eng::Point at;
    bool picksUp;
};

class PickUpAreaTest : public ::testing::TestWithParam<MarginCase> {};

// A 50 x 60 shoe whose box starts at (7, 133): 2/17 of its width (5.88)
// is left out on each side, nothing at top and bottom.
TEST_P(PickUpAreaTest, LeavesTheOuterMarginsOut)
{
    const eng::Rect area = ShoeRack::pickUpArea({7, 133, 50, 60});
    EXPECT_EQ(area.containsPoint(GetParam().at), GetParam().picksUp);
}

INSTANTIATE_TEST_SUITE_P(Thursday, PickUpAreaTest,
                         ::testing::Values(MarginCase{"Middle", {32, 163}, true},
                                           MarginCase{"LeftMargin", {12.8f, 163}, false},
                                           MarginCase{"JustInsideLeft", {12.9f, 163}, true},
                                           MarginCase{"JustInsideRight", {51.1f, 163}, true},
                                           MarginCase{"RightMargin", {51.2f, 163}, false},
                                           MarginCase{"BoxEdge", {7, 163}, false},
                                           MarginCase{"BottomEdge", {32, 133}, true},
                                           MarginCase{"TopEdge", {32, 193}, true},
                                           MarginCase{"AboveTheBox", {32, 193.1f}, false}),
                         sw::test::CaseName());

}  // namespace
