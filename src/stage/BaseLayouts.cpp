/*
 * Constant tables place the pictures and touchless or sized areas of the scenes and close-ups, and
 * two lookups hand them out by number. baseSceneRows picks a row table with a switch, while
 * baseCloseUpLayout indexes kCloseUps, whose entries join a row table to two numbers and a close
 * handler. Tags are unique within a table but repeat between tables (119 occurs in scenes 1 and 9
 * and in close-ups 26 and 27), so a tag identifies a row only together with its view. The tables
 * live for the whole run, so callers may keep the results and must not free them.
 */
#include "stage/BaseLayouts.h"

#include <array>

using namespace layout;

namespace {

// ---- the hospital room (Monday, Wednesday, Friday)

constexpr LayoutRow kScene0[] = {
    {.tag = 102, .kind = S, .picture = {1, 2, 0}, .at = L(123, -282.5), .scale = 0.334},
    {.tag = 104, .kind = S, .picture = {1, 4, 0}, .at = L(123, -227.5), .scale = 0.334},
    {.tag = 106, .kind = S, .picture = {1, 1, 0}, .at = R(-91.5, -290)},
    {.tag = 1, .kind = V, .at = R(-91.5, -220), .size = {80, 115}},
    {.tag = 4, .kind = V, .at = L(123, -282.5), .size = {65, 90}},
    {.tag = 8, .kind = V, .at = L(123, -227.5), .size = {65, 30}},
    {.tag = 6, .kind = I, .picture = {1, 3, 0}, .at = L(0, -178), .shown = false},
    {.tag = 7, .kind = I, .picture = {1, 3, 1}, .at = L(0, -178), .shown = false},
    {.tag = 10, .kind = I, .picture = {1, 4, 1}, .at = L(167, -195.5)},
    {.tag = 12, .kind = I, .picture = {1, 5, 3}, .at = L(122, -70), .scale = 0.24},
    {.tag = 14, .kind = I, .picture = {1, 5, 4}, .at = L(55, -80), .scale = 0.34},
};

// Areas and pictures are separate rows with their own coordinates: tag 21 covers the picture of
// tag 119 at the same point, and tag 23 lies 5 units off tag 121. Moving a picture does not move
// its area, so both rows need the change.
constexpr LayoutRow kScene1[] = {
    {.tag = 121, .kind = S, .picture = {2, 2, 0}, .at = L(255, -174), .scale = 0.285},
    {.tag = 119, .kind = S, .picture = {2, 3, 0}, .at = L(257.5, -256), .scale = 0.336},
    {.tag = 23, .kind = V, .at = L(255, -169), .size = {85, 65}},
    {.tag = 21, .kind = V, .at = L(257.5, -256), .size = {90, 115}},
    {.tag = 27, .kind = V, .at = L(155, -280), .size = {90, 85}},
    {.tag = 20, .kind = I, .picture = {2, 1, 0}, .at = L(103, -120)},
    {.tag = 25, .kind = I, .picture = {2, 5, 0}, .at = L(67, -266)},
};

// Tag 34 is the picture that close-up 12 shows as tag 35, here reduced to 0.22. The tags differ
// although the picture is the same.
constexpr LayoutRow kScene2[] = {
    {.tag = 32, .kind = I, .picture = {4, 1, 0}, .at = R(-88, -180)},
    {.tag = 33, .kind = I, .picture = {4, 2, 0}, .at = L(58.5, -73)},
    {.tag = 34, .kind = I, .picture = {4, 3, 1}, .at = L(75.5, -155.5), .scale = 0.22},
};

// Two pictures here return in close-ups under the next tag: 37 at scale 0.528 is tag 38 in
// close-up 13, and 39 at 0.334 is tag 40 in close-up 16.
constexpr LayoutRow kScene3[] = {
    {.tag = 47, .kind = V, .at = R(-32.5, -159), .size = {65, 90}},
    {.tag = 37, .kind = I, .picture = {3, 4, 0}, .at = L(170, -160), .scale = 0.528},
    {.tag = 39, .kind = I, .picture = {3, 5, 0}, .at = L(45, -180), .scale = 0.334},
    {.tag = 45, .kind = I, .picture = {3, 1, 0}, .at = R(-65, -307)},
    {.tag = 46, .kind = I, .picture = {3, 2, 0}, .at = L(76, -342.5)},
};

// Taken as centred on their points, the areas overlap: tag 2 spans x 0 to 270 and y 0 to -365, and
// tag 3, x 134.5 to 239.5 and y -242 to -352, lies wholly inside it. A point in tag 3 is therefore
// in both.
constexpr LayoutRow kCloseUp1[] = {
    {.tag = 3, .kind = V, .at = L(187, -297), .size = {105, 110}},
    {.tag = 2, .kind = V, .at = L(135, -182.5), .size = {270, 365}},
};

// The same two pictures as tags 102 and 104 of scene 0, without the 0.334 scale. The areas follow
// that ratio: 195 x 270 here is 65 x 90 there, and 195 x 90 is 65 x 30.
constexpr LayoutRow kCloseUp2[] = {
    {.tag = 103, .kind = S, .picture = {1, 2, 0}, .at = L(155, -290)},
    {.tag = 105, .kind = S, .picture = {1, 4, 0}, .at = L(155, -122.5)},
    {.tag = 5, .kind = V, .at = L(155, -290), .size = {195, 270}},
    {.tag = 9, .kind = V, .at = L(155, -122.5), .size = {195, 90}},
};

// Tags 13 and 15 reuse the pictures of scene 0's tags 14 and 12, in that order, so the tag numbers
// do not run in step with the picture numbers.
constexpr LayoutRow kCloseUp5[] = {
    {.tag = 13, .kind = I, .picture = {1, 5, 4}, .at = L(81, -45)},
    {.tag = 15, .kind = I, .picture = {1, 5, 3}, .at = R(-13, 18)},
    {.tag = 17, .kind = I, .picture = {1, 5, 0}, .at = C(0, -230)},
};

constexpr LayoutRow kCloseUp7[] = {
    {.tag = 24, .kind = I, .picture = {2, 2, 0}, .at = C(0, -202)},
};

// Close-ups 8 and 9 differ only in the picture of tag 22, {2, 3, 0} here and {2, 3, 1} there. A
// change of position or scale in one needs the same change in the other, or the view jumps between
// them.
constexpr LayoutRow kCloseUp8[] = {
    {.tag = 2018, .kind = S, .picture = {2, 2, 0}, .at = C(0, 28.56), .scale = 0.84},
    {.tag = 22, .kind = I, .picture = {2, 3, 0}, .at = R(-153, -215)},
};

constexpr LayoutRow kCloseUp9[] = {
    {.tag = 2018, .kind = S, .picture = {2, 2, 0}, .at = C(0, 28.56), .scale = 0.84},
    {.tag = 22, .kind = I, .picture = {2, 3, 1}, .at = R(-153, -215)},
};

// Pairs with close-up 11 in the same way: tag 26 keeps its place and its iPadDy of 17.5, and only
// the last picture number changes from 1 to 2.
constexpr LayoutRow kCloseUp10[] = {
    {.tag = 26, .kind = I, .picture = {2, 5, 1}, .at = C(0, -178.5), .iPadDy = 17.5},
};

constexpr LayoutRow kCloseUp11[] = {
    {.tag = 26, .kind = I, .picture = {2, 5, 2}, .at = C(0, -178.5), .iPadDy = 17.5},
};

constexpr LayoutRow kCloseUp12[] = {
    {.tag = 35, .kind = I, .picture = {4, 3, 1}, .at = C(0, -215), .iPadDy = 8.75},
};

constexpr LayoutRow kCloseUp13[] = {
    {.tag = 38, .kind = I, .picture = {3, 4, 0}, .at = C(0, -230)},
};

// Close-up 15 has the same two leading numbers in kCloseUps but no rows, so this one row is all
// that sets the two apart.
constexpr LayoutRow kCloseUp14[] = {
    {.tag = 51, .kind = I, .picture = {3, 7, 0}, .at = L(188, -217)},
};

constexpr LayoutRow kCloseUp16[] = {
    {.tag = 40, .kind = I, .picture = {3, 5, 0}, .at = C(0, -495)},
};

// Close-ups 17 and 18 (the lamp, off and on) share their base row.
constexpr LayoutRow kCloseUp17And18[] = {
    {.tag = 42, .kind = I, .picture = {3, 5, 1}, .at = C(0, -233)},
};

// ---- Tuesday's parcel and box

constexpr LayoutRow kCloseUp19[] = {
    {.tag = 128, .kind = S, .picture = {6, 3, 3}, .at = C(-50, -152.5)},
    {.tag = 130, .kind = S, .picture = {6, 3, 2}, .at = C(-40, -238)},
    {.tag = 131, .kind = S, .picture = {6, 3, 1}, .at = C(32, -200)},
    {.tag = 129, .kind = S, .picture = {6, 4, 0}, .at = C(0, -200)},
    {.tag = 60, .kind = V, .at = C(0, -210), .size = {320, 300}},
    {.tag = 61, .kind = V, .at = C(0, -200), .size = {214, 124}},
};

// Tags 2022, 2023, 67 and 68 share one point and start hidden. The two areas have the same 184 x
// 104 size, so showing both at once would make them cover each other exactly.
constexpr LayoutRow kCloseUp20[] = {
    {.tag = 2022, .kind = S, .picture = {6, 10, 0}, .at = C(0, -211.5), .shown = false},
    {.tag = 2023, .kind = S, .picture = {6, 10, 1}, .at = C(0, -211.5), .shown = false},
    {.tag = 67, .kind = V, .at = C(0, -211.5), .size = {184, 104}, .shown = false},
    {.tag = 68, .kind = V, .at = C(0, -211.5), .size = {184, 104}, .shown = false},
    {.tag = 62, .kind = I, .picture = {6, 4, 2}, .at = C(0, -310), .anchor = {0.5, 0}},
};

// ---- Wednesday's shop

constexpr LayoutRow kScene6[] = {
    {.tag = 132, .kind = S, .picture = {7, 2, 0}, .at = L(106, -165)},
    {.tag = 133, .kind = S, .picture = {7, 4, 0}, .at = L(117.5, -222)},
    {.tag = 72, .kind = I, .picture = {7, 1, 0}, .at = L(187.5, -141.5)},
    {.tag = 73, .kind = I, .picture = {7, 3, 0}, .at = L(36, -119.5), .scale = 0.334},
    {.tag = 70, .kind = V, .at = L(106, -107), .size = {60, 100}},
    {.tag = 71, .kind = V, .at = L(117.5, -222), .size = {230, 110}},
};

// Some neighbours meet without a gap, so widening one makes it overlap the next. Read as centred,
// tag 90 spans x 189 to 249 and tag 91 goes on to 309; tag 93 spans 195 to 250 and tag 92 goes on
// to 320.
constexpr LayoutRow kScene7[] = {
    {.tag = 82, .kind = V, .at = L(134.5, -201), .size = {90, 60}},
    {.tag = 83, .kind = V, .at = L(134.5, -136.5), .size = {90, 60}},
    {.tag = 84, .kind = V, .at = L(41, -77), .size = {80, 60}},
    {.tag = 85, .kind = V, .at = L(46, -201), .size = {90, 60}},
    {.tag = 86, .kind = V, .at = L(124.5, -76), .size = {90, 60}},
    {.tag = 87, .kind = V, .at = L(46, -137), .size = {90, 60}},
    {.tag = 88, .kind = V, .at = L(249.5, -315), .size = {120, 60}},
    {.tag = 89, .kind = V, .at = L(234.5, -243), .size = {85, 62}},
    {.tag = 90, .kind = V, .at = L(219, -174), .size = {60, 57}},
    {.tag = 91, .kind = V, .at = L(279, -174), .size = {60, 57}},
    {.tag = 93, .kind = V, .at = L(222.5, -105), .size = {55, 48}},
    {.tag = 92, .kind = V, .at = L(285, -105), .size = {70, 48}},
};

constexpr LayoutRow kCloseUp21[] = {
    {.tag = 74, .kind = I, .picture = {7, 3, 0}, .at = L(106, -225)},
};

// The areas fill each line across a width of 320 with no gaps, when read as centred. Tags 78, 77
// and 79 span 0 to 130, 130 to 225 and 225 to 320; tags 76, 75 and 80 meet at 102.5 and 240. A new
// width therefore means moving the neighbours too.
constexpr LayoutRow kCloseUp22[] = {
    {.tag = 78, .kind = V, .at = L(65, -111.5), .size = {130, 100}},
    {.tag = 77, .kind = V, .at = L(177.5, -111.5), .size = {95, 100}},
    {.tag = 79, .kind = V, .at = L(272.5, -111.5), .size = {95, 100}},
    {.tag = 76, .kind = V, .at = L(51.25, -228), .size = {102.5, 100}},
    {.tag = 75, .kind = V, .at = L(171.25, -228), .size = {137.5, 100}},
    {.tag = 80, .kind = V, .at = L(280, -228), .size = {80, 100}},
    {.tag = 81, .kind = V, .at = C(0, -336), .size = {320, 100}},
};

// ---- Thursday's apartment

constexpr LayoutRow kScene8[] = {
    {.tag = 2024, .kind = S, .picture = {9, 2, 0}, .at = L(194, -72)},
    {.tag = 2026, .kind = S, .picture = {9, 4, 0}, .at = L(42.5, -169.5)},
    {.tag = 95, .kind = V, .at = L(194, -72), .size = {28, 28}},
    {.tag = 97, .kind = V, .at = L(37.5, -171.5), .size = {45, 75}},
    {.tag = 94, .kind = I, .picture = {9, 1, 0}, .at = L(194, -111)},
    {.tag = 96, .kind = I, .picture = {9, 3, 0}, .at = L(71.5, -278)},
    {.tag = 98, .kind = I, .picture = {9, 6, 0}, .at = R(-47.5, -227)},
};

// Tag 119 is an area here, while in scene 1 it is a picture row, so code that looks it up has to
// know which scene is showing.
constexpr LayoutRow kScene9[] = {
    {.tag = 2027, .kind = S, .picture = {10, 2, 0}, .at = L(115, -281.5)},
    {.tag = 119, .kind = V, .at = L(115, -281.5), .size = {100, 45}},
    {.tag = 114, .kind = I, .picture = {10, 4, 0}, .at = L(92.5, -60)},
    {.tag = 115, .kind = I, .picture = {10, 3, 0}, .at = R(-27, -145)},
    {.tag = 116, .kind = I, .picture = {10, 5, 0}, .at = L(190, -192)},
    {.tag = 117, .kind = I, .picture = {10, 1, 0}, .at = L(155.5, -369.5)},
};

// Six equal areas in two lines of three. From left to right the tags are 99, 102, 100 above and
// 103, 101, 104 below, so a position cannot be worked out from a tag by counting.
constexpr LayoutRow kCloseUp23[] = {
    {.tag = 142, .kind = S, .picture = {9, 4, 1}, .at = C(0, -211)},
    {.tag = 99, .kind = V, .at = L(77, -152), .size = {60, 110}},
    {.tag = 102, .kind = V, .at = L(162.5, -152), .size = {60, 110}},
    {.tag = 100, .kind = V, .at = L(245, -152), .size = {60, 110}},
    {.tag = 103, .kind = V, .at = L(77, -272), .size = {60, 110}},
    {.tag = 101, .kind = V, .at = L(162.5, -272), .size = {60, 110}},
    {.tag = 104, .kind = V, .at = L(245, -272), .size = {60, 110}},
};

// Tags 136 to 141 run from left to right, about 49 units apart, though the rows are listed in
// another order. Their last picture numbers read 3, 4, 5, 0, 2, 1 in that direction, so neither
// the tag nor the position gives the picture by arithmetic.
constexpr LayoutRow kCloseUp24[] = {
    {.tag = 134, .kind = S, .picture = {9, 6, 3}, .at = C(0, -295)},
    {.tag = 135, .kind = S, .picture = {9, 6, 2}, .at = C(0, -317), .shown = false},
    {.tag = 136, .kind = S, .picture = {9, 7, 3}, .at = L(32, -317)},
    {.tag = 141, .kind = S, .picture = {9, 7, 1}, .at = L(278, -317)},
    {.tag = 137, .kind = S, .picture = {9, 7, 4}, .at = L(81.5, -317)},
    {.tag = 139, .kind = S, .picture = {9, 7, 0}, .at = L(180, -317)},
    {.tag = 138, .kind = S, .picture = {9, 7, 5}, .at = L(131.5, -317)},
    {.tag = 140, .kind = S, .picture = {9, 7, 2}, .at = L(229, -317)},
    {.tag = 105, .kind = I, .picture = {9, 6, 1}, .at = C(0, -295)},
    {.tag = 107, .kind = B, .at = C(0, -317), .shown = false, .blink = {0.1, 0.2, true}},
};

// Tag 120 lies exactly on the picture of tag 143 but starts hidden, unlike the picture itself.
constexpr LayoutRow kCloseUp26[] = {
    {.tag = 143, .kind = S, .picture = {10, 10, 0}, .at = L(175, -208)},
    {.tag = 120, .kind = V, .at = L(175, -208), .size = {66, 66}, .shown = false},
    {.tag = 119, .kind = V, .at = L(35, -245), .size = {70, 110}},
    {.tag = 118, .kind = I, .picture = {10, 1, 1}, .at = L(111.5, -320)},
};

// Only tag 125 is shown at first; the other four rows, including the area of tag 119, start
// hidden.
constexpr LayoutRow kCloseUp27[] = {
    {.tag = 125, .kind = I, .picture = {10, 3, 1}, .at = L(157, -185)},
    {.tag = 124, .kind = I, .picture = {10, 3, 2}, .at = L(22, -185), .shown = false},
    {.tag = 121, .kind = I, .picture = {10, 6, 0}, .at = L(100, -73.5), .shown = false},
    {.tag = 123, .kind = I, .picture = {10, 7, 0}, .at = L(169, -281), .shown = false},
    {.tag = 119, .kind = V, .at = L(208, -71.5), .size = {115, 35}, .shown = false},
};

// Close-ups 28 and 29 (the cupboard, and its lock) share their base row.
constexpr LayoutRow kCloseUp28And29[] = {
    {.tag = 122, .kind = I, .picture = {10, 6, 1}, .at = C(0, -168)},
};

using Close = CloseHandler;

// Indexed by close-up number; entry 0 and the tablet (6) are unused.
const std::array<CloseUpLayout, 30> kCloseUps = {{
    {},
    {1, 1, Close::Close, kCloseUp1},
    {1, 2, Close::Close, kCloseUp2},
    {1, 3, Close::Close, {}},
    {1, 3, Close::Close, {}},
    {1, 4, Close::Close, kCloseUp5},
    {},
    {2, 1, Close::Close, kCloseUp7},
    {2, 2, Close::Close, kCloseUp8},
    {2, 2, Close::Close, kCloseUp9},
    {2, 3, Close::Close, kCloseUp10},
    {2, 3, Close::Close, kCloseUp11},
    {4, 1, Close::Close, kCloseUp12},
    {3, 1, Close::Close, kCloseUp13},
    {3, 2, Close::Close, kCloseUp14},
    {3, 2, Close::Close, {}},
    {3, 3, Close::Close, kCloseUp16},
    {3, 4, Close::Light, kCloseUp17And18},
    {3, 5, Close::Light, kCloseUp17And18},
    {6, 1, Close::Close, kCloseUp19},
    {6, 2, Close::Close, kCloseUp20},
    {7, 1, Close::Close, kCloseUp21},
    {7, 2, Close::Close, kCloseUp22},
    {9, 1, Close::Close, kCloseUp23},
    {9, 2, Close::Close, kCloseUp24},
    {9, 3, Close::Close, {}},
    {10, 1, Close::Close, kCloseUp26},
    {10, 2, Close::Close, kCloseUp27},
    {10, 3, Close::Fusuma, kCloseUp28And29},
    {10, 3, Close::None, kCloseUp28And29},
}};

}  // namespace

// Scenes without a table, such as 4, 5 or a negative number, give an empty span, so a caller can
// loop over the result without a check.
std::span<const LayoutRow> baseSceneRows(int sceneIndex)
{
    switch (sceneIndex) {
    case 0: return kScene0;
    case 1: return kScene1;
    case 2: return kScene2;
    case 3: return kScene3;
    case 6: return kScene6;
    case 7: return kScene7;
    case 8: return kScene8;
    case 9: return kScene9;
    default: return {};
    }
}

const CloseUpLayout* baseCloseUpLayout(int index)
{
    // The lower bound is tested first, so a negative index never reaches the cast below. Index 6
    // is refused although it has an entry, and 30 is the first number past the end. Null means no
    // such layout, which differs from close-ups 3, 4, 15 and 25: they return an entry that has no
    // rows.
    if (index < 1 || index >= static_cast<int>(kCloseUps.size()) || index == 6) return nullptr;
    return &kCloseUps[static_cast<std::size_t>(index)];
}
