// ShoeRack: the geometry of Thursday's shoe puzzle (close-up 24). Six
// places in two rows of three, each an area a dropped shoe must land in and
// the point it then comes to rest on; the six shoes, in the order they are
// scanned, which is also the order of the solution (shoe k belongs on
// place k); and the part of a shoe's picture that picks it up. All in
// window coordinates: the close-up lies at the origin.
//
// May depend on: the engine's geometry.
#pragma once

#include <array>

#include "engine/base/Geometry.h"

class ShoeRack {
public:
    static constexpr int kPlaces = 6;
    // Scan order; kShoeTags[k] belongs on place k.
    static constexpr std::array<int, kPlaces> kShoeTags = {136, 141, 137, 139, 138, 140};

    // The grid hangs from the top of the window and lies higher on the
    // iPad target.
    ShoeRack(eng::Size window, bool iPad);

    eng::Rect area(int place) const;
    eng::Point point(int place) const;
    // The first place whose area holds `position` (edges included), -1 for none.
    int placeAt(eng::Point position) const;
    // The shoe that belongs on `place`.
    static int solutionShoe(int place) { return kShoeTags[static_cast<std::size_t>(place)]; }

    // Where a shoe whose picture has bounding box `box` is picked up: the
    // box without 2/17 of its width on either side.
    static eng::Rect pickUpArea(eng::Rect box);

private:
    float top_;     // window height + the grid's offset
};
