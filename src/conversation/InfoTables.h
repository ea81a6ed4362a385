// The shared tables of "INFO.plist": "CHARA" maps a speaker key to its
// character number (1..100 named characters, 101 and up the same picture
// as number - 100 with the name "？？？"); "ITEM" maps an item number to its
// "Name" and an optional "Status" dictionary of names per status.
#pragma once

#include "engine/objects/Dictionary.h"
#include "engine/objects/String.h"

namespace InfoTables {

constexpr const char* kFileName = "INFO.plist";
constexpr const char* kCharaKey = "CHARA";
constexpr const char* kItemKey = "ITEM";

// The speaker's character number; -1 for a null key or one the table lacks.
int getCharaNumber(const eng::Dictionary* charaTable, const char* speakerKey);

// The display name of item `index` in `status`: the "Status" entry for a
// status other than 0 when there is one, else "Name"; null when the item
// has no entry (or no name).
eng::String* getItemName(const eng::Dictionary* itemTable, int index, int status);

}  // namespace InfoTables
