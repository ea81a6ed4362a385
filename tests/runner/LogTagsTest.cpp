// --log-tags refuses what no line carries: the launcher's table of tags
// must hold every tag the sources write with.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "RunnerTestSupport.h"
#include "runner/LogTags.h"

namespace runnertest {
namespace {

TEST(LogTags, TheTableHoldsEveryTagTheSourcesLogWith)
{
    // A literal tag at a log call, or a tag constant (kTag, kMusicTag, ...).
    const std::regex literal(R"(ENG_LOG[DIWE]\(\s*"([A-Za-z0-9_]+)\")");
    const std::regex constant(R"(const char\* k[A-Za-z]*Tag = "([A-Za-z0-9_]+)\")");
    std::set<std::string> found;
    for (const char* folder : {"engine", "backends", "runner", "src"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(SW_SOURCE_DIR) + "/" + folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string text = readText(entry.path().string());
            for (const std::regex* pattern : {&literal, &constant})
                for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it)
                    found.insert((*it)[1].str());
        }
    }
    ASSERT_GT(found.size(), 10u);
    for (const std::string& tag : found) EXPECT_TRUE(sw::runner::isKnownLogTag(tag)) << tag;
    EXPECT_FALSE(sw::runner::isKnownLogTag("Runer"));
}

}  // namespace
}  // namespace runnertest
