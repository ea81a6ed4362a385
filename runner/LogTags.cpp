#include "runner/LogTags.h"

#include <algorithm>

namespace sw::runner {

const std::vector<std::string>& knownLogTags()
{
    // A test reads the sources for tags missing here.
    static const std::vector<std::string> tags = {
        // engine and backends
        "Array", "Assets", "Audio", "Dictionary", "Effect", "MeterSprite", "Music", "Platform", "Plist", "Render",
        "ScrollView", "SettingsStore", "Storage", "TableView", "Text",
        // the launcher and its tools
        "Invariant", "Monkey", "Runner", "Script",
        // the web page's entry
        "Web",
        // the game
        "AlertLayer", "AppMain", "CommonFunction", "Conversation", "DesktopHost", "FileDownload", "GameApplication",
        "ItemLayer", "NativeInterface", "PrivateFileUtil", "ResourceDownload", "Save", "StageList",
        "StageSelectLayer", "StillLayer", "TitleLayer", "UtilClock",
    };
    return tags;
}

bool isKnownLogTag(const std::string& tag)
{
    const std::vector<std::string>& tags = knownLogTags();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

std::string knownLogTagList()
{
    std::string list;
    for (const std::string& tag : knownLogTags()) list += (list.empty() ? "" : ",") + tag;
    return list;
}

}  // namespace sw::runner
