/*
 * Answers speaker numbers and item names through short-lived DictionaryObject views, whose null
 * results carry a missing table or entry through to the end.
 */
#include "conversation/InfoTables.h"

#include "conversation/DictionaryObject.h"

namespace InfoTables {

namespace {
DictionaryObject viewOf(const eng::Dictionary* table)
{
    // The views only read; they hold a reference for their short life.
    return DictionaryObject(const_cast<eng::Dictionary*>(table));
}
}  // namespace

int getCharaNumber(const eng::Dictionary* charaTable, const char* speakerKey)
{
    return viewOf(charaTable).getIntValue(speakerKey, -1);
}

eng::String* getItemName(const eng::Dictionary* itemTable, int index, int status)
{
    DictionaryObject item(viewOf(itemTable).getDictionaryValue(std::to_string(index).c_str()));
    if (status != 0) {
        DictionaryObject names(item.getDictionaryValue("Status"));
        // A status without its own name falls through to "Name"; so does a missing "Status"
        // dictionary, whose empty view answers null.
        if (eng::String* name = names.getStringValue(std::to_string(status).c_str())) return name;
    }
    return item.getStringValue("Name");
}

}  // namespace InfoTables
