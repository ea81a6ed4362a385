/*
 * Checks how property-list XML becomes a tree of eng objects, and how bad input is refused with
 * null and one error line. The tests share a fixture that captures the log and, through
 * NoLeakTest, drains the autorelease pool afterwards and compares the live object count with that
 * at the start. Results are therefore plain pointers that the tests do not release. The cases run
 * from a sample document through file lookup, error wording and nesting depth to random mutations.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/objects/Number.h"
#include "engine/objects/PlistReader.h"
#include "engine/objects/String.h"
#include "engine/storage/FileUtils.h"
#include "objects/LogCapture.h"
#include "objects/NoLeakTest.h"
#include "support/ScratchDirectory.h"

namespace {

// The key order is chosen to expose sorting: zeta stands before alpha, and 2003 before 10001,
// which text order would reverse. The sample also holds escaped characters, a CDATA section,
// self-closed elements and a string of spaces only.
const char* const kSample = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>CONVERSATION</key>
    <dict>
        <key>2003</key>
        <array>
            <dict>
                <key>CHARA</key><string>DETECTIVE</string>
                <key>FACETYPE</key><string>2</string>
                <key>MESSAGE</key><string>门 &amp; 窗 &lt;锁&gt;</string>
            </dict>
            <dict>
                <key>MESSAGE</key><string><![CDATA[a <raw> line]]></string>
                <key>SKIP</key><string>1</string>
            </dict>
        </array>
        <key>10001</key>
        <array/>
    </dict>
    <key>zeta</key><integer>-42</integer>
    <key>alpha</key><real>0.5</real>
    <key>on</key><true/>
    <key>off</key><false/>
    <key>blank</key><string>  </string>
    <key>empty</key><string/>
    <!-- a comment between entries -->
    <key>table</key><dict/>
</dict>
</plist>
)";

class PlistReaderTest : public NoLeakTest {
protected:
    // Google Test builds a new fixture for each test, so the counts start from zero every time.
    LogCapture log_;
};

TEST_F(PlistReaderTest, ReadsEveryValueKindInFileOrder)
{
    eng::Dictionary* root = eng::PlistReader::dictionaryFromString(kSample);
    ASSERT_NE(root, nullptr);
    // Compares the order too, so a dictionary that sorted or hashed its keys would fail.
    EXPECT_EQ(root->allKeys(),
              (std::vector<std::string>{"CONVERSATION", "zeta", "alpha", "on", "off", "blank", "empty", "table"}));
    EXPECT_EQ(root->objectForKeyAs<eng::Integer>("zeta")->getValue(), -42);
    EXPECT_DOUBLE_EQ(root->objectForKeyAs<eng::Real>("alpha")->getValue(), 0.5);
    EXPECT_TRUE(root->objectForKeyAs<eng::Bool>("on")->getValue());
    EXPECT_FALSE(root->objectForKeyAs<eng::Bool>("off")->getValue());
    // Spaces inside a string are data and must not be trimmed.
    EXPECT_EQ(root->valueForKey("blank"), "  ");
    // Asks for the object first, so the empty text below is known to come from a stored String and
    // not from an absent key.
    ASSERT_NE(root->objectForKeyAs<eng::String>("empty"), nullptr);
    EXPECT_EQ(root->valueForKey("empty"), "");
    EXPECT_EQ(root->objectForKeyAs<eng::Dictionary>("table")->count(), 0u);

    auto* conversations = root->objectForKeyAs<eng::Dictionary>("CONVERSATION");
    ASSERT_NE(conversations, nullptr);
    EXPECT_EQ(conversations->allKeys(), (std::vector<std::string>{"2003", "10001"}));
    auto* lines = conversations->objectForKeyAs<eng::Array>("2003");
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->count(), 2u);
    auto* first = lines->objectAtIndexAs<eng::Dictionary>(0);
    EXPECT_EQ(first->valueForKey("CHARA"), "DETECTIVE");
    EXPECT_EQ(first->objectForKeyAs<eng::String>("FACETYPE")->intValue(), 2);
    EXPECT_EQ(first->valueForKey("MESSAGE"), "门 & 窗 <锁>");
    auto* second = lines->objectAtIndexAs<eng::Dictionary>(1);
    EXPECT_EQ(second->valueForKey("MESSAGE"), "a <raw> line");
    EXPECT_TRUE(second->objectForKeyAs<eng::String>("SKIP")->boolValue());
    EXPECT_EQ(conversations->objectForKeyAs<eng::Array>("10001")->count(), 0u);
    // A good parse must not log any error.
    EXPECT_EQ(log_.count("E/"), 0u);
}

TEST_F(PlistReaderTest, ResultIsAutoreleasedAndOwnsItsTree)
{
    std::size_t before = eng::Ref::liveCount();
    eng::Dictionary* root = eng::PlistReader::dictionaryFromString(kSample);
    ASSERT_NE(root, nullptr);
    // The single reference is the pool's, so draining the pool destroys the root and, with it, the
    // tree.
    EXPECT_EQ(root->referenceCount(), 1);
    // The sample holds 18 values: 5 dictionaries, 2 arrays, 7 strings, 2 numbers and 2 booleans.
    // Asking for more than 10 new objects shows a tree was built without fixing the exact count.
    EXPECT_GT(eng::Ref::liveCount(), before + 10);
    // From here on root dangles and must not be touched.
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(eng::Ref::liveCount(), before);
}

TEST_F(PlistReaderTest, ReadsFilesThroughTheSearchPaths)
{
    namespace fs = std::filesystem;
    swtest::ScratchDirectory scratch{"sw-plist-"};
    const fs::path dir = scratch.path();
    fs::create_directories(dir / "plist");
    {
        FILE* file = std::fopen((dir / "plist" / "INFO.plist").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("<plist><array><string>x</string><integer>7</integer></array></plist>", file);
        // Closing flushes the buffered text, so the reader finds the whole file.
        std::fclose(file);
    }
    eng::FileUtils& files = eng::FileUtils::instance();
    // FileUtils is shared by the whole process, so its settings are saved here and put back below.
    const std::vector<std::string> savedPaths = files.searchPaths();
    const std::string savedRoot = files.assetRoot();
    files.setAssetRoot(dir.string());
    // No "sound" directory exists here, so the file is found only if the search goes on to the
    // second entry.
    files.setSearchPaths({"sound", "plist"});

    eng::Array* relative = eng::PlistReader::arrayFromFile("INFO.plist");
    eng::Array* absolute = eng::PlistReader::arrayFromFile((dir / "plist" / "INFO.plist").string());
    eng::Dictionary* wrongRoot = eng::PlistReader::dictionaryFromFile("INFO.plist");
    eng::Dictionary* missing = eng::PlistReader::dictionaryFromFile("STAGE9.plist");

    // Restored before the first ASSERT on the results, because a failing ASSERT leaves the test at
    // once and would pass the changed paths on to later tests.
    files.setAssetRoot(savedRoot);
    files.setSearchPaths(savedPaths);

    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(relative->count(), 2u);
    EXPECT_EQ(relative->objectAtIndexAs<eng::Integer>(1)->getValue(), 7);
    ASSERT_NE(absolute, nullptr);
    EXPECT_EQ(absolute->count(), 2u);
    EXPECT_EQ(wrongRoot, nullptr);
    // The message carries the name as the caller gave it, not the resolved path.
    EXPECT_EQ(log_.count("E/Plist: INFO.plist: root is not a <dict>"), 1u);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(log_.count("E/Plist: STAGE9.plist: file not found"), 1u);
}

// One refused input, with a fragment its error line must contain.
struct BadCase {
    const char* name;
    std::string xml;
    const char* logFragment;
};

TEST_F(PlistReaderTest, BadInputGivesNullAndOneClearErrorLine)
{
    // Some cases sit close to valid input. 4294967296 is 2 to the 32nd, one past the largest
    // unsigned 32-bit value. With two keys in a row the error names the first, as that is the one
    // left without a value.
    const BadCase cases[] = {
        {"empty", "", "empty input"},
        {"not xml", "just some words", "not well-formed XML"},
        {"unclosed", "<plist><dict><key>a</key><string>b</string></plist>", "not well-formed XML"},
        {"no value", "<plist/>", "<plist> is empty"},
        {"two values", "<plist><dict/><array/></plist>", "more than one value"},
        {"key without value", "<dict><key>a</key></dict>", "<key>a</key> without a value"},
        {"two keys", "<dict><key>a</key><key>b</key><true/></dict>", "<key>a</key> without a value"},
        {"value without key", "<dict><string>x</string></dict>", "<string> without a <key>"},
        {"unknown element", "<array><banana/></array>", "unsupported element <banana>"},
        {"data", "<array><data>AAAA</data></array>", "unsupported element <data>"},
        {"bad integer", "<array><integer>12x</integer></array>", "bad <integer> \"12x\""},
        {"empty integer", "<array><integer/></array>", "bad <integer>"},
        {"integer too big", "<array><integer>4294967296</integer></array>", "bad <integer>"},
        {"double sign", "<array><integer>+-1</integer></array>", "bad <integer>"},
        {"bad real", "<array><real>1.5.2</real></array>", "bad <real>"},
        {"element in string", "<array><string>a<b/>c</string></array>", "element <b> inside <string>"},
        {"element in key", "<dict><key><i/></key><true/></dict>", "element <i> inside <key>"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, lines from the previous case would be counted again.
        log_.clear();
        EXPECT_EQ(eng::PlistReader::fromString(c.xml), nullptr);
        // The first count demands exactly one error in all, the second that it is the expected
        // one. Here "<string>" is the source name used for text input, not the XML element.
        EXPECT_EQ(log_.count("E/Plist: <string>: "), 1u);
        EXPECT_EQ(log_.count("E/Plist: <string>: ", c.logFragment), 1u) << (log_.lines().empty() ? "" : log_.lines()[0]);
    }
    // Valid XML with the wrong root type is refused as well; the missing <plist> wrapper is not
    // what is reported.
    EXPECT_EQ(eng::PlistReader::dictionaryFromString("<array/>"), nullptr);
    EXPECT_EQ(log_.count("E/Plist: <string>: root is not a <dict>"), 1u);
    EXPECT_EQ(eng::PlistReader::arrayFromString("<dict/>"), nullptr);
    EXPECT_EQ(log_.count("E/Plist: <string>: root is not an <array>"), 1u);
}

// levels times open, the innermost value, levels times close.
std::string nested(const char* open, const char* close, int levels, const char* innermost)
{
    // For example, "<array>" with 2 levels and no innermost value gives
    // <plist><array><array></array></array></plist>.
    std::string xml = "<plist>";
    for (int i = 0; i < levels; ++i) xml += open;
    xml += innermost;
    for (int i = 0; i < levels; ++i) xml += close;
    return xml + "</plist>";
}

TEST_F(PlistReaderTest, NestingIsLimitedTo256Levels)
{
    const int limit = eng::PlistReader::kMaxDepth;
    // Exactly at the limit parsing still succeeds, so the <plist> wrapper does not count as a
    // level, and neither does the <true/> inside the dictionaries below.
    EXPECT_NE(eng::PlistReader::fromString(nested("<array>", "</array>", limit, "")), nullptr);
    EXPECT_NE(eng::PlistReader::fromString(nested("<dict><key>k</key>", "</dict>", limit, "<true/>")), nullptr);
    EXPECT_EQ(log_.count("E/"), 0u);

    struct DeepCase {
        const char* open;
        const char* close;
        int levels;
        const char* innermost;
    };
    // The first two cases go one level past the limit. The others are far deeper, where a reader
    // recursing without a limit could exhaust the stack; the last opens two containers per level,
    // so 100000 levels make 200000 containers.
    const DeepCase deep[] = {
        {"<array>", "</array>", limit + 1, ""},
        {"<dict><key>k</key>", "</dict>", limit + 1, "<true/>"},
        {"<array>", "</array>", 200000, ""},
        {"<array><dict><key>k</key>", "</dict></array>", 100000, "<true/>"},
    };
    for (const DeepCase& c : deep) {
        SCOPED_TRACE(c.levels);
        log_.clear();
        std::string xml = nested(c.open, c.close, c.levels, c.innermost);
        EXPECT_EQ(eng::PlistReader::fromString(xml), nullptr);
        // The number is spelled out in this text, so changing kMaxDepth means changing it here
        // too.
        EXPECT_EQ(log_.count("E/Plist: <string>: containers nested deeper than 256 levels"), 1u);
    }
}

TEST_F(PlistReaderTest, DeepMarkupThatIsNotAPlistIsRefusedToo)
{
    std::string xml;
    for (int i = 0; i < 300000; ++i) xml += "<a>";
    for (int i = 0; i < 300000; ++i) xml += "</a>";
    EXPECT_EQ(eng::PlistReader::fromString(xml), nullptr);
    // One line for 300000 unknown elements: reading stops at the first.
    EXPECT_EQ(log_.count("E/Plist: <string>: unsupported element <a>"), 1u);
    // Unclosed deep markup: XML error, not a crash.
    EXPECT_EQ(eng::PlistReader::fromString(std::string(300000, '<')), nullptr);
    // The opening tags fill 900000 of 2100000 characters, so the half of 1050000 keeps them all
    // plus 37500 closing tags, leaving 262500 elements open.
    EXPECT_EQ(eng::PlistReader::fromString(xml.substr(0, xml.size() / 2)), nullptr);
    EXPECT_EQ(log_.count("E/Plist: <string>: not well-formed XML"), 2u);
}

// Mutated plists and random bytes: every call either gives an object or
// logs exactly one error, and nothing leaks.
TEST_F(PlistReaderTest, SurvivesMutatedAndRandomInput)
{
    // The fixed seed repeats the same inputs on every run, so a failing round number can be
    // reproduced.
    std::mt19937 random(20240521);
    const std::string sample = kSample;
    // Mostly markup characters and letters of the plist element names, so that an edit often
    // yields nearly valid XML.
    const std::string alphabet = "<>/&;!?[]\"'= \n\tabcdefgikrsty0123456789.-+";
    int parsed = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string input = sample;
        int edits = 1 + static_cast<int>(random() % 8);
        // Erasing or cutting can empty the input, and the modulo below would then divide by zero.
        for (int e = 0; e < edits && !input.empty(); ++e) {
            std::size_t at = random() % input.size();
            switch (random() % 5) {
            case 0: input[at] = alphabet[random() % alphabet.size()]; break;
            case 1: input[at] = static_cast<char>(random() & 0xff); break;
            // Removes 1 to 16 characters, fewer when the end comes first.
            case 2: input.erase(at, 1 + random() % 16); break;
            // Repeats a piece of up to 63 characters elsewhere; substr copies it before the insert
            // moves anything.
            case 3: input.insert(at, input.substr(random() % input.size(), random() % 64)); break;
            case 4: input.resize(at); break;
            }
        }
        // Every tenth round, starting with round 0, drops the edited sample for 0 to 511 random
        // bytes.
        if (round % 10 == 0) {
            input.resize(random() % 512);
            for (char& ch : input) ch = static_cast<char>(random() & 0xff);
        }
        log_.clear();
        eng::Ref* result = eng::PlistReader::fromString(input);
        if (result) {
            ++parsed;
            EXPECT_EQ(log_.count("E/Plist: "), 0u);
        } else {
            ASSERT_EQ(log_.count("E/Plist: "), 1u) << "round " << round;
        }
        // Draining in every round ties a leak to the input that caused it, and leaves result
        // dangling.
        eng::AutoreleasePool::current().drain();
        ASSERT_EQ(eng::Ref::liveCount(), liveAtStart_) << "round " << round;
    }
    // The mutations leave a fair share of inputs well-formed.
    EXPECT_GT(parsed, 0);
}

}  // namespace
