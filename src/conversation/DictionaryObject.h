// DictionaryObject: typed look-ups in a dictionary read from a plist (a
// dialogue line, an INFO.plist table). A view: it keeps the dictionary
// alive and copies nothing. A null dictionary, a null key, a missing entry
// and an entry of another type all answer null or the given default, so a
// damaged data file shows less but never crashes the game.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/objects/Array.h"
#include "engine/objects/Dictionary.h"
#include "engine/objects/String.h"

class DictionaryObject {
public:
    DictionaryObject() = default;
    explicit DictionaryObject(eng::Dictionary* dictionary) : dictionary_(dictionary) {}

    eng::Dictionary* getDictionary() const { return dictionary_.get(); }
    explicit operator bool() const { return dictionary_.get() != nullptr; }
    bool hasKey(const char* key) const { return lookUp(key) != nullptr; }

    // The string stored under `key`, or null.
    eng::String* getStringValue(const char* key) const;
    // The dictionary / array stored under `key`, or null.
    eng::Dictionary* getDictionaryValue(const char* key) const;
    eng::Array* getArrayValue(const char* key) const;

    // Plists store our numbers and truths as strings; real <integer>,
    // <real> and <true/>/<false/> entries are read as well.
    // A string gives its leading integer ("7" and "7a" are 7, "x" is 0).
    int getIntValue(const char* key, int defaultValue) const;
    // A string is false when "", "0" or "false", true otherwise.
    bool getBoolValue(const char* key, bool defaultValue) const;

private:
    eng::Ref* lookUp(const char* key) const;

    eng::RefPtr<eng::Dictionary> dictionary_;
};
