/*
 * Turns an item's index and status into its two picture names. A switch on the index picks one
 * letter for the large picture and one for the icon, and both are then formatted into the names.
 * Nothing is stored, and no check is made that a picture exists.
 */
#include "item/ItemPictureNames.h"

#include <array>

#include "engine/base/Format.h"

namespace {

struct Letters {
    const char* large;
    const char* icon;
};

// Items 14 to 16 change picture with many statuses; each row lists the
// statuses that show one letter. Any other status shows "a".
struct StatusLetter {
    std::array<int, 3> statuses;
    const char* letter;
};
// The last row has one status, repeated to fill the array: a slot left out would be 0 and match
// status 0.
constexpr std::array<StatusLetter, 6> kLettersOfItems14To16{{
    {{16, 23, 29}, "b"},
    {{17, 24, 30}, "c"},
    {{18, 25, 31}, "d"},
    {{19, 26, 32}, "e"},
    {{20, 27, 33}, "f"},
    {{21, 21, 21}, "g"},
}};

const char* letterOfItems14To16(int status)
{
    for (const StatusLetter& row : kLettersOfItems14To16)
        for (int s : row.statuses)
            if (s == status) return row.letter;
    return "a";
}

Letters lettersFor(int index, int status, bool surface)
{
    switch (index) {
        case 3: {
            const char* large = "a";
            if (status == 2)
                large = "b";
            else if (status == 3 || status == 4)
                large = "c";
            // The icon is chosen apart from the large picture: status 6 pairs large "a" with icon
            // "b", status 3 large "c" with icon "a".
            return {large, (status == 2 || status == 6) ? "b" : "a"};
        }
        case 4:
            return {status == 6 ? "b" : "a", (status == 2 || status == 6) ? "b" : "a"};
        case 5:
        case 6:
        case 7:
        case 8:
            return {surface ? "a" : "b", ""};
        case 14:
        case 15:
        case 16: {
            const char* letter = letterOfItems14To16(status);
            return {letter, letter};
        }
        case 19: {
            const char* letter = status == 35 ? "b" : "a";
            return {letter, letter};
        }
        default:
            return {"", ""};
    }
}

}  // namespace

ItemPictureNames itemPictureNames(int index, int status, bool surface)
{
    const Letters letters = lettersFor(index, status, surface);
    // Item 3 with status 2 gives "main_item_03b.png" and "main_item_icon_03b.png".
    return {eng::formatString("main_item_%02d%s.png", index, letters.large),
            eng::formatString("main_item_icon_%02d%s.png", index, letters.icon)};
}
