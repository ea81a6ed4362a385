// The picture names of an item: the large picture of its close-up frame,
// "main_item_%02d[letter].png", and its icon in the bar,
// "main_item_icon_%02d[letter].png". The letter picks the variant that
// matches the item's status (and, for the books 5 to 8, the face shown).
#pragma once

#include <string>

struct ItemPictureNames {
    std::string large;
    std::string icon;
};

// `surface` matters only for the books: true shows the cover ("a"), false
// the open page ("b").
ItemPictureNames itemPictureNames(int index, int status, bool surface);
