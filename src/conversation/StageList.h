// StageList: one day's dialogue, read from "STAGE%d.plist" (day 1..5).
// The file's "CONVERSATION" dictionary maps each conversation number,
// written in decimal, to its lines in display order; a line is a
// dictionary with "CHARA", "FACETYPE", "MESSAGE" and the optional "SE",
// "SKIP", "SHADOW" and "ANIMATION" entries, all stored as strings.
//
// PlistRoot owns the data; ConversationData and TalkData are small views
// that keep their part alive and answer null or 0 for whatever is missing
// or of the wrong type.
#pragma once

#include <string>

#include "conversation/DictionaryObject.h"
#include "engine/base/RefPtr.h"
#include "engine/objects/Array.h"
#include "engine/objects/Dictionary.h"
#include "engine/objects/String.h"

namespace StageList {

// One line of a conversation; the DictionaryObject look-ups read its
// optional entries ("SE", "SKIP", "SHADOW").
class TalkData : public DictionaryObject {
public:
    static constexpr const char* kCharaKey = "CHARA";
    static constexpr const char* kFaceTypeKey = "FACETYPE";
    static constexpr const char* kMessageKey = "MESSAGE";
    static constexpr const char* kSoundEffectKey = "SE";
    static constexpr const char* kSkipKey = "SKIP";
    static constexpr const char* kShadowKey = "SHADOW";

    TalkData() = default;
    explicit TalkData(eng::Dictionary* line) : DictionaryObject(line) {}

    // The speaker's key, or null for narration.
    eng::String* getChara() const { return getStringValue(kCharaKey); }
    // The speaker's expression; 0 when the line gives none.
    int getFaceType() const { return getIntValue(kFaceTypeKey, 0); }
    // The text, or null.
    eng::String* getMessage() const { return getStringValue(kMessageKey); }
};

// The lines of one conversation.
class ConversationData {
public:
    ConversationData() = default;
    explicit ConversationData(eng::Array* lines) : lines_(lines) {}
    explicit operator bool() const { return static_cast<bool>(lines_); }

    int count() const { return lines_ ? static_cast<int>(lines_->count()) : 0; }
    // Line n from 0; an empty view when n is out of range or the entry is
    // not a dictionary.
    TalkData getTalkData(int n) const;

private:
    eng::RefPtr<eng::Array> lines_;
};

class PlistRoot : public eng::Ref {
public:
    static constexpr const char* kConversationKey = "CONVERSATION";

    // Loads "STAGE<stage>.plist" through the search paths; null (logged)
    // when it cannot be read or has no "CONVERSATION" dictionary.
    static PlistRoot* create(int stage);
    // "STAGE%d.plist" with `stage`.
    static std::string getFileName(int stage);

    virtual bool init(int stage);
    // The "CONVERSATION" dictionary.
    virtual eng::Dictionary* getData() const { return data_.get(); }
    virtual int getStageIndex() const { return stageIndex_; }

    // The conversation under `key` (its number in decimal); an empty view
    // when there is none or it is not an array.
    ConversationData getConversationData(const char* key) const;
    ConversationData getConversationData(int id) const;

private:
    eng::RefPtr<eng::Dictionary> data_;
    int stageIndex_ = 0;
};

}  // namespace StageList
