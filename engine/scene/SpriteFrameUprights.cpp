/*
 * Packs upright copies of turned frames into a sheet's texture, in up to two attempts. An attempt
 * tracks the sheet's FreeSpace, blocks the places that must survive, and puts the frames in by
 * area, largest first. Those that find no room go to shelve, tried both below the sheet and to its
 * right. The spots found become the recipe's copies, the texture's size grows to reach them, and
 * copyOf records which copy belongs to which frame. Coordinates are whole pixels with y growing
 * downwards.
 */
#include "engine/scene/SpriteFrameUprights.h"

#include <algorithm>
#include <optional>

namespace eng {

namespace {
// Pixels between copies and their neighbours, so filtering never mixes them.
constexpr int kPadding = 2;

// Boxes that only touch do not overlap: x 0 to 10 and x 10 to 20 share no pixel.
bool overlaps(const SheetBox& a, const SheetBox& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool contains(const SheetBox& outer, const SheetBox& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The free rectangles of a sheet, kept maximal (MaxRects).
class FreeSpace {
public:
    explicit FreeSpace(SheetBox all) { free_.push_back(all); }

    // Cuts `used` out of the free rectangles it meets, leaving up to four strips of each, which
    // may overlap one another. Taking 20 x 30 at (10, 0) from 100 x 100 leaves 10 x 100 on the
    // left, 70 x 100 from x 30 and 100 x 70 from y 30.
    void occupy(const SheetBox& used)
    {
        std::vector<SheetBox> next;
        for (const SheetBox& f : free_) {
            if (!overlaps(f, used)) {
                next.push_back(f);
                continue;
            }
            // The parts of f left, right, above and below `used`.
            if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.height});
            if (used.x + used.width < f.x + f.width)
                next.push_back({used.x + used.width, f.y, f.x + f.width - used.x - used.width, f.height});
            if (used.y > f.y) next.push_back({f.x, f.y, f.width, used.y - f.y});
            if (used.y + used.height < f.y + f.height)
                next.push_back({f.x, used.y + used.height, f.width, f.y + f.height - used.y - used.height});
        }
        free_.clear();
        for (std::size_t i = 0; i < next.size(); ++i) {
            bool inside = false;
            // Drops a rectangle that lies within another. Two equal ones contain each other, so
            // the earlier is kept; otherwise both would be lost.
            for (std::size_t j = 0; j < next.size() && !inside; ++j)
                inside = i != j && contains(next[j], next[i]) && (!contains(next[i], next[j]) || j < i);
            if (!inside) free_.push_back(next[i]);
        }
    }

    // The best short-side fit for width x height, taken; none when nothing fits.
    std::optional<SheetBox> place(int width, int height)
    {
        std::optional<SheetBox> best;
        int bestShort = 0, bestLong = 0;
        for (const SheetBox& f : free_) {
            if (f.width < width || f.height < height) continue;
            const int shortSide = std::min(f.width - width, f.height - height);
            const int longSide = std::max(f.width - width, f.height - height);
            // For 20 x 10, a free 22 x 100 leaves 2 and 90 and beats 25 x 40, which leaves 5 and
            // 30: the smaller leftover decides, and the larger one only breaks ties.
            if (!best || shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
                best = SheetBox{f.x, f.y, width, height};
                bestShort = shortSide;
                bestLong = longSide;
            }
        }
        if (best) occupy(*best);
        return best;
    }

private:
    std::vector<SheetBox> free_;
};

// The result may reach past the sheet's edges or below zero; occupy cuts only what lies inside the
// free space.
SheetBox padded(const SheetBox& box)
{
    return {box.x - kPadding, box.y - kPadding, box.width + 2 * kPadding, box.height + 2 * kPadding};
}

// Shelves `length` long from `start` across the sheet (x along, y across),
// tallest first; spots past `limit` stay empty. `end` is the far edge.
struct Shelves {
    // Indexed like `sizes`, so frames not in `which` have an empty spot too.
    std::vector<std::optional<SheetBox>> spots;
    int end = 0, longest = 0;
};

Shelves shelve(const std::vector<SheetBox>& sizes, const std::vector<std::size_t>& which, int length, int start,
               int limit)
{
    std::vector<std::size_t> order = which;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a].height > sizes[b].height; });
    Shelves shelves;
    shelves.spots.resize(sizes.size());
    shelves.end = start;
    int along = 0, across = start + kPadding, depth = 0;
    for (std::size_t i : order) {
        // With length 100, widths 60 and 30 share a shelf at 0 and 62; a 20 would start at 94 and
        // end at 114, so it opens the next shelf.
        if (along > 0 && along + sizes[i].width > length) {
            along = 0;
            across += depth + kPadding;
            depth = 0;
        }
        // Goes on rather than stopping: a later, shorter frame may still fit.
        if (across + sizes[i].height > limit) continue;
        shelves.spots[i] = SheetBox{along, across, sizes[i].width, sizes[i].height};
        shelves.end = std::max(shelves.end, across + sizes[i].height);
        shelves.longest = std::max(shelves.longest, along + sizes[i].width);
        along += sizes[i].width + kPadding;
        depth = std::max(depth, sizes[i].height);
    }
    return shelves;
}

long filled(const Shelves& shelves)
{
    return std::count_if(shelves.spots.begin(), shelves.spots.end(), [](const auto& spot) { return spot.has_value(); });
}
}  // namespace

namespace {
// With `overTurned`, copies may cover the turned originals.
UprightPlan plan(const std::string& texturePath, int sheetWidth, int sheetHeight, const std::vector<SheetBox>& kept,
                 const std::vector<SheetBox>& turned, int largestSide, bool overTurned)
{
    UprightPlan plan{{texturePath, sheetWidth, sheetHeight, {}}, std::vector<int>(turned.size(), -1)};
    std::vector<std::optional<SheetBox>> spots(turned.size());

    FreeSpace space({0, 0, sheetWidth, sheetHeight});
    for (const SheetBox& box : kept) space.occupy(padded(box));
    if (!overTurned) {
        // `turned` holds upright sizes, so the sides are swapped to get the place covered in the
        // sheet.
        for (const SheetBox& box : turned) space.occupy(padded({box.x, box.y, box.height, box.width}));
    }
    std::vector<std::size_t> order(turned.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return static_cast<long>(turned[a].width) * turned[a].height > static_cast<long>(turned[b].width) * turned[b].height;
    });
    std::vector<std::size_t> left;
    for (std::size_t i : order) {
        // Inside the sheet, kept clear of its edges like any neighbour.
        std::optional<SheetBox> spot = space.place(turned[i].width + 2 * kPadding, turned[i].height + 2 * kPadding);
        // The place found includes the margin: a 30 x 20 frame takes 34 x 24, and its copy starts
        // 2 pixels in from that corner.
        if (spot && spot->x + spot->width <= sheetWidth && spot->y + spot->height <= sheetHeight)
            spots[i] = SheetBox{spot->x + kPadding, spot->y + kPadding, turned[i].width, turned[i].height};
        else
            left.push_back(i);
    }

    if (!left.empty()) {
        // Below the sheet, or to its right (shelved transposed), whichever adds less.
        std::vector<SheetBox> sizes(turned.size()), transposed(turned.size());
        int widest = 0, tallest = 0;
        for (std::size_t i : left) {
            sizes[i] = {0, 0, turned[i].width, turned[i].height};
            transposed[i] = {0, 0, turned[i].height, turned[i].width};
            widest = std::max(widest, turned[i].width);
            tallest = std::max(tallest, turned[i].height);
        }
        // The shelf length is never less than the longest side laid along it, so no frame is too
        // long for a shelf.
        const Shelves below = shelve(sizes, left, std::max(widest, sheetWidth), sheetHeight, largestSide);
        const Shelves right = shelve(transposed, left, std::max(tallest, sheetHeight), sheetWidth, largestSide);
        // The whole texture's area. For a 100 x 100 sheet and one 40 x 20 frame, below gives 100 x
        // 122 = 12200 and right 142 x 100 = 14200, so the frame goes below. Area decides only when
        // both sides hold the same number of frames.
        const long belowArea = static_cast<long>(std::max(sheetWidth, below.longest)) * below.end;
        const long rightArea = static_cast<long>(right.end) * std::max(sheetHeight, right.longest);
        const bool useRight = filled(right) > filled(below) || (filled(right) == filled(below) && rightArea < belowArea);
        for (std::size_t i : left) {
            const std::optional<SheetBox>& spot = (useRight ? right : below).spots[i];
            if (!spot) continue;  // too many for one texture: it stays turned
            // Shelves on the right run down the sheet, so their x is the texture's y and the other
            // way round.
            spots[i] = useRight ? SheetBox{spot->y, spot->x, turned[i].width, turned[i].height} : *spot;
        }
    }

    for (std::size_t i = 0; i < turned.size(); ++i) {
        if (!spots[i]) continue;
        plan.copyOf[i] = static_cast<int>(plan.recipe.uprights.size());
        plan.recipe.uprights.push_back(
            {turned[i].x, turned[i].y, turned[i].width, turned[i].height, spots[i]->x, spots[i]->y});
        plan.recipe.width = std::max(plan.recipe.width, spots[i]->x + spots[i]->width);
        plan.recipe.height = std::max(plan.recipe.height, spots[i]->y + spots[i]->height);
    }
    return plan;
}
}  // namespace

UprightPlan planUprights(const std::string& texturePath, int sheetWidth, int sheetHeight,
                         const std::vector<SheetBox>& kept, const std::vector<SheetBox>& turned, int largestSide)
{
    UprightPlan over = plan(texturePath, sheetWidth, sheetHeight, kept, turned, largestSide, true);
    // A frame that stays turned is drawn from its original: nothing may cover it.
    if (std::find(over.copyOf.begin(), over.copyOf.end(), -1) == over.copyOf.end()) return over;
    // Which frames will stay turned is not known beforehand, so this attempt blocks the places of
    // all turned originals, even those that then get a copy.
    return plan(texturePath, sheetWidth, sheetHeight, kept, turned, largestSide, false);
}

}  // namespace eng
