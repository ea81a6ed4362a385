/*
 * Loads one stage's plist and hands out its conversations and lines as views. PlistRoot::init
 * keeps the "CONVERSATION" dictionary, getConversationData finds an array in it, and getTalkData
 * wraps one entry of that array.
 */
#include "conversation/StageList.h"

#include "engine/base/Log.h"
#include "engine/objects/PlistReader.h"

namespace StageList {

namespace {
constexpr const char* kTag = "StageList";
}

TalkData ConversationData::getTalkData(int n) const
{
    // A negative n must be stopped before the cast below, which would turn -1 into the largest
    // std::size_t.
    if (!lines_ || n < 0) return TalkData();
    return TalkData(lines_->objectAtIndexAs<eng::Dictionary>(static_cast<std::size_t>(n)));
}

PlistRoot* PlistRoot::create(int stage)
{
    return eng::createAutoreleased<PlistRoot>(stage);
}

std::string PlistRoot::getFileName(int stage)
{
    return "STAGE" + std::to_string(stage) + ".plist";
}

bool PlistRoot::init(int stage)
{
    stageIndex_ = stage;
    const std::string fileName = getFileName(stage);
    // The whole-file dictionary is dropped with the autorelease pool; only
    // the conversations are kept.
    eng::Dictionary* file = eng::PlistReader::dictionaryFromFile(fileName);
    if (!file) {
        ENG_LOGE(kTag, "cannot read %s", fileName.c_str());
        return false;
    }
    data_ = file->objectForKeyAs<eng::Dictionary>(kConversationKey);
    if (!data_) {
        ENG_LOGE(kTag, "%s has no %s dictionary", fileName.c_str(), kConversationKey);
        return false;
    }
    return true;
}

ConversationData PlistRoot::getConversationData(const char* key) const
{
    // The temporary dictionary view ends with this statement, but the result holds its own
    // reference to the array.
    return ConversationData(DictionaryObject(data_.get()).getArrayValue(key));
}

ConversationData PlistRoot::getConversationData(int id) const
{
    return getConversationData(std::to_string(id).c_str());
}

}  // namespace StageList
