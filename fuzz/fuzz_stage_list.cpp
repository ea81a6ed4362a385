// The dialogue data on a damaged "STAGE1.plist": loading it and reading
// every conversation and line the way the dialogue window does gives
// nulls and defaults for whatever is missing or of the wrong type.
#include "common/CommonFunction.h"
#include "conversation/StageList.h"
#include "engine/storage/FileUtils.h"
#include "fuzz/FuzzSupport.h"

namespace {
void readLine(const StageList::TalkData& line)
{
    line.getChara();
    line.getFaceType();
    if (eng::String* message = line.getMessage()) {
        const std::string& text = message->getString();
        const int characters = CommonFunction::getStringCount(text);
        // The typing effect shows the text one character at a time.
        for (int n = 1; n <= characters && n <= 64; ++n) CommonFunction::getSubStr(text, n);
    }
    line.getStringValue(StageList::TalkData::kSoundEffectKey);
    line.getBoolValue(StageList::TalkData::kSkipKey, false);
    line.getIntValue(StageList::TalkData::kShadowKey, 0);
    line.getDictionaryValue("ANIMATION");
    line.getArrayValue("ANIMATION");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::quietLog();
    eng::FileUtils::instance().setSearchPaths({swfuzz::Scratch::instance().path()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const swfuzz::Scratch& scratch = swfuzz::Scratch::instance();
    if (!scratch.write(StageList::PlistRoot::getFileName(1), data, size)) swfuzz::fail("cannot write the input");
    if (StageList::PlistRoot* root = StageList::PlistRoot::create(1)) {
        for (const auto& entry : *root->getData()) {
            StageList::ConversationData conversation = root->getConversationData(entry.key.c_str());
            for (int n = -1; n <= conversation.count(); ++n) readLine(conversation.getTalkData(n));
        }
        root->getConversationData(0);
        root->getConversationData(-1);
    }
    swfuzz::endOfInput();
    return 0;
}
