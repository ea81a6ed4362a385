#include "stage/days/ShoeRack.h"

namespace {

// One place: its area's left edge and its row, and its resting point's x.
struct Place {
    float left;
    int row;
    float pointX;
};

constexpr float kColumnWidth = 320.0f / 3;  // 106.666664
constexpr float kRowHeight = 90;
constexpr float kFirstRowBottom = -150;     // below the grid's top line
constexpr float kPointDy[] = {-115, -203};  // resting points of rows 0 and 1
constexpr float kIPadOffset = 17.5f;
constexpr float kOffset = -30;
// The part of a shoe's width that does not pick it up, both sides together.
constexpr float kSideMargins = 0.23529412f;  // 4/17

constexpr Place kGrid[ShoeRack::kPlaces] = {
    {.left = 0, .row = 0, .pointX = 72},
    {.left = kColumnWidth, .row = 0, .pointX = 162},
    {.left = 640.0f / 3, .row = 0, .pointX = 249},  // 213.33333
    {.left = 0, .row = 1, .pointX = 72},
    {.left = kColumnWidth, .row = 1, .pointX = 162},
    {.left = 640.0f / 3, .row = 1, .pointX = 249},
};

const Place& placeOf(int place)
{
    return kGrid[place >= 0 && place < ShoeRack::kPlaces ? place : 0];
}

}  // namespace

ShoeRack::ShoeRack(eng::Size window, bool iPad) : top_(window.height + (iPad ? kIPadOffset : kOffset))
{
}

eng::Rect ShoeRack::area(int place) const
{
    const Place& p = placeOf(place);
    return {p.left, top_ + kFirstRowBottom - kRowHeight * static_cast<float>(p.row), kColumnWidth, kRowHeight};
}

eng::Point ShoeRack::point(int place) const
{
    const Place& p = placeOf(place);
    return {p.pointX, top_ + kPointDy[p.row]};
}

int ShoeRack::placeAt(eng::Point position) const
{
    for (int place = 0; place < kPlaces; ++place)
        if (area(place).containsPoint(position)) return place;
    return -1;
}

eng::Rect ShoeRack::pickUpArea(eng::Rect box)
{
    const float margins = box.size.width * kSideMargins;
    return {box.origin.x + margins * 0.5f, box.origin.y, box.size.width - margins, box.size.height};
}
