// The tags the game binary's log lines carry, so that --log-tags can tell
// a misspelt tag from one that is merely quiet.
#pragma once

#include <string>
#include <vector>

namespace sw::runner {

const std::vector<std::string>& knownLogTags();
bool isKnownLogTag(const std::string& tag);
// The tags joined by commas, for messages.
std::string knownLogTagList();

}  // namespace sw::runner
