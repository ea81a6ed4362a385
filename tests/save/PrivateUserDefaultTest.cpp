/*
 * Checks the game's saved values through PrivateUserDefault and, separately, through a second
 * SQLite client that reads the same file. Most tests point the shared SettingsStore at a fresh
 * directory, call setters, then compare the getters with the rows found in the table. A table of
 * cases ties each stored key to its getter, setter, default and SQL type, and is also matched
 * against kSaveKeys. The rest covers the events sent for first results, the making of key names,
 * item slots and batches. The store is one shared instance, so two FreshStore objects must not be
 * alive together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <type_traits>

#include "engine/storage/SettingsStore.h"
#include "item/ItemInfo.h"
#include "objects/LogCapture.h"
#include "save/PrivateUserDefault.h"
#include "save/SaveKeys.h"
#include "storage/RawDatabase.h"
#include "support/ScratchDirectory.h"

namespace {

using eng::SettingsStore;
using PUD = PrivateUserDefault;

// These overloads bring bool, int and string values to text, so that one case table can compare
// them. A bool reads "true" or "false" here but is stored as 1 or 0.
std::string text(bool value) { return value ? "true" : "false"; }
std::string text(int value) { return std::to_string(value); }
std::string text(const std::string& value) { return value; }

// Points the game's store at a fresh directory while it lives.
class FreshStore {
public:
    // dir_ is a member, so it exists before this body runs and hands out its path.
    FreshStore() { SettingsStore::instance().setDirectory(dir_.path()); }
    // The body runs before dir_ is destroyed, so the store is moved off the directory while that
    // object is still alive.
    ~FreshStore() { SettingsStore::instance().setDirectory(""); }
    std::string file() const { return dir_.file(SettingsStore::kFileName); }

    // (key, type, value) of every row, ordered by key, read by another client.
    std::vector<RawDatabase::Row> rows() const
    {
        // typeof shows the type SQLite really stored, which the cast to text would hide: the
        // integer 7 and the text "7" differ only in that column. The sort gives the comparisons a
        // fixed order.
        return RawDatabase(file()).query(
            "SELECT key, typeof(value), CAST(value AS TEXT) FROM user_default ORDER BY key");
    }

private:
    swtest::ScratchDirectory dir_{"sw-save-"};
};

class PrivateUserDefaultTest : public ::testing::Test {
protected:
    // Items and other autoreleased objects made by a test die here, so they don't drop out of the
    // live count in the middle of a later test.
    void TearDown() override { eng::AutoreleasePool::current().drain(); }
    LogCapture log_;
};

// One saved value seen from both sides. defaultText and textAfterSet are what the getter gives
// before and after `set`; sqlType and storedText are what the file holds. For the sound these are
// "true", "false", "integer" and "0".
struct KeyCase {
    const char* storedKey;
    std::function<std::string()> get;
    std::function<void()> set;
    std::string defaultText;
    std::string textAfterSet;
    const char* sqlType;
    std::string storedText;
};

const std::vector<KeyCase>& keyCases()
{
    // Built once and used by two tests. Each `set` writes something other than the default, so a
    // setter that does nothing shows in the next get. INT_MAX and INT_MIN check that the flags
    // keep the full range of an int, sign included. A key added to kSaveKeys needs a case here as
    // well, or the comparison of the two tables fails.
    static const std::vector<KeyCase> cases = {
        {"Mirelund_Sound", [] { return text(PUD::getSound()); }, [] { PUD::setSound(false); },
         "true", "false", "integer", "0"},
        {"Mirelund_CurrentStage_Index", [] { return text(PUD::getCurrentStageIndex()); },
         [] { PUD::setCurrentStageIndex(3); }, "-1", "3", "integer", "3"},
        {"Mirelund_CurrentStage_ClearSecretEvent", [] { return text(PUD::getCurrentStageClearSecretEvent()); },
         [] { PUD::setCurrentStageClearSecretEvent(true); }, "false", "true", "integer", "1"},
        {"Mirelund_CurrentStage_ItemFlag", [] { return text(PUD::getCurrentStageItemFlag()); },
         [] { PUD::setCurrentStageItemFlag(INT_MAX); }, "0", "2147483647", "integer", "2147483647"},
        {"Mirelund_CurrentStage_EventFlag", [] { return text(PUD::getCurrentStageEventFlag()); },
         [] { PUD::setCurrentStageEventFlag(INT_MIN); }, "0", "-2147483648", "integer", "-2147483648"},
        {"Mirelund_CurrentStage_StoryFlag", [] { return text(PUD::getCurrentStageStoryFlag()); },
         [] { PUD::setCurrentStageStoryFlag(32); }, "0", "32", "integer", "32"},
        {"Mirelund_CurrentStage_BookFlag_3", [] { return text(PUD::getCurrentStageBookFlag(3)); },
         [] { PUD::setCurrentStageBookFlag(3, 7); }, "0", "7", "integer", "7"},
        {"Mirelund_CurrentItem_Count", [] { return text(PUD::getCurrentItemCount()); },
         [] { PUD::setCurrentItemCount(4); }, "0", "4", "integer", "4"},
        {"Mirelund_CurrentItem_Info_2_Id", [] { return text(PUD::getCurrentItemInfo_Id(2)); },
         [] { PUD::setCurrentItemInfo_Id(2, 14); }, "0", "14", "integer", "14"},
        {"Mirelund_CurrentItem_Info_2_Status", [] { return text(PUD::getCurrentItemInfo_Status(2)); },
         [] { PUD::setCurrentItemInfo_Status(2, 24); }, "0", "24", "integer", "24"},
        {"Mirelund_Stage2_StageClear", [] { return text(PUD::getStageClear(2)); },
         [] { PUD::setStageClear(2, true); }, "false", "true", "integer", "1"},
        {"Mirelund_Stage4_SecretEvent", [] { return text(PUD::getStageSecretEvent(4)); },
         [] { PUD::setStageSecretEvent(4, true); }, "false", "true", "integer", "1"},
        {"Mirelund_Stage0_BadClear", [] { return text(PUD::getStageBadClear(0)); },
         [] { PUD::setStageBadClear(0, true); }, "false", "true", "integer", "1"},
        {"Mirelund_Still7_Removal", [] { return text(PUD::getStillRemoval(7)); },
         [] { PUD::setStillRemoval(7, true); }, "false", "true", "integer", "1"},
        {"Mirelund_ZipResourceFileName_8", [] { return text(PUD::getZipResourceFileName(8)); },
         [] { PUD::setZipResourceFileName(8, "stage_05_fri.zip"); }, "", "stage_05_fri.zip", "text",
         "stage_05_fri.zip"},
        {"Mirelund_playCountStage1", [] { return text(PUD::getCountByStageNumber(1)); },
         [] { PUD::setCountByStageNumber(1, 9); }, "0", "9", "integer", "9"},
        // Nothing in the game writes a best score; another client could.
        {"Mirelund_BestScore_Point_1", [] { return text(PUD::getNormalBestScore(1)); },
         [] { PUD::setValue(std::string("Mirelund_BestScore_Point_1"), 77); }, "0", "77", "integer", "77"},
    };
    return cases;
}

TEST_F(PrivateUserDefaultTest, EveryKeyHasItsNameTypeAndDefaultAndIsWrittenThrough)
{
    for (const KeyCase& c : keyCases()) {
        SCOPED_TRACE(c.storedKey);
        // A new store for each case: the row comparison below expects the case's own key and
        // nothing else.
        FreshStore store;
        EXPECT_EQ(c.get(), c.defaultText);
        EXPECT_TRUE(store.rows().empty());  // reading writes nothing
        c.set();
        EXPECT_EQ(c.get(), c.textAfterSet);
        // Flushed: another client sees exactly this one row already.
        EXPECT_EQ(store.rows(), (std::vector<RawDatabase::Row>{{c.storedKey, c.sqlType, c.storedText}}));
    }
    EXPECT_EQ(log_.count("E/"), 0u);
}

// True when text is format with its "%d" replaced by a decimal number.
bool matchesFormat(const std::string& format, const std::string& text)
{
    // For "Mirelund_Stage%d_StageClear" the head is "Mirelund_Stage" (14 characters) and the tail
    // "_StageClear" (11). The 26 characters of "Mirelund_Stage2_StageClear" leave one for the
    // number, "2".
    std::size_t at = format.find("%d");
    if (at == std::string::npos) return format == text;
    std::string head = format.substr(0, at), tail = format.substr(at + 2);
    // Demands at least one character for the number. It also keeps head and tail from overlapping
    // and the subtractions below from wrapping around.
    if (text.size() <= head.size() + tail.size()) return false;
    if (text.compare(0, head.size(), head) != 0 || text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
        return false;
    }
    std::string number = text.substr(head.size(), text.size() - head.size() - tail.size());
    // Digits only, so a key with a minus sign does not match. The number can't be empty here,
    // because the length was checked above.
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TEST_F(PrivateUserDefaultTest, TheKeyTableDeclaresExactlyTheKeysAboveWithTheirTypes)
{
    // Equal sizes catch a key added to one table alone. The loop then catches a declared name that
    // fits no case, or more than one.
    ASSERT_EQ(std::size(kSaveKeys), keyCases().size());
    for (const SaveKeyDeclaration& row : kSaveKeys) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(std::string(row.description), "");
        // Declared names lack the "Mirelund_" prefix that stored keys carry, and may hold a "%d"
        // where a stored key has a number.
        auto matches = [&](const KeyCase& c) { return matchesFormat(std::string("Mirelund_") + row.name, c.storedKey); };
        // An assertion that ends the test, because the find_if below is dereferenced and must not
        // return end().
        ASSERT_EQ(std::count_if(keyCases().begin(), keyCases().end(), matches), 1);
        const KeyCase& c = *std::find_if(keyCases().begin(), keyCases().end(), matches);
        // Only the String type is stored as text. Every other declared type, flags included, must
        // be an integer.
        EXPECT_EQ(std::string(c.sqlType), row.type == SaveType::String ? "text" : "integer");
    }
}

TEST_F(PrivateUserDefaultTest, FreshInstallHasNoResultsAndNoArchives)
{
    FreshStore store;
    // Nothing has been set, so these are the getters' own defaults for days 0 to 4.
    for (int day = 0; day < 5; ++day) {
        EXPECT_FALSE(PUD::getStageClear(day));
        EXPECT_FALSE(PUD::getStageSecretEvent(day));
        EXPECT_FALSE(PUD::getStageBadClear(day));
        EXPECT_EQ(PUD::getStageClearNormCount(day), 0);
    }
    for (int archive = 1; archive <= 8; ++archive) EXPECT_EQ(PUD::getZipResourceFileName(archive), "");
    EXPECT_TRUE(PUD::getSound());
    EXPECT_EQ(PUD::getCurrentStageIndex(), -1);
}

// The three result setters share one signature, so a plain function pointer can choose between
// them. `event` is the full name expected in the log: the day's name, then the kind of result.
struct ResultCase {
    const char* name;
    void (*set)(int, bool);
    int day;
    const char* event;
};

TEST_F(PrivateUserDefaultTest, FirstResultOfADayIsReportedOnce)
{
    // Day 9 has no name of its own and is reported as SUNDAY, the name given to days outside 0 to
    // 5. Its result is still saved and counted.
    const ResultCase cases[] = {
        {"clear", PUD::setStageClear, 0, "MONDAY_CLEAR"},
        {"secret event", PUD::setStageSecretEvent, 2, "WEDNESDAY_SECRET_EVENT"},
        {"bad ending", PUD::setStageBadClear, 4, "FRIDAY_BAD_END"},
        {"clear of a day without a stage", PUD::setStageClear, 9, "SUNDAY_CLEAR"},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshStore store;
        // Reports of the previous case would otherwise be counted again.
        log_.clear();
        // Storing false reports nothing, and must not use up the report of the first true that
        // follows.
        c.set(c.day, false);
        EXPECT_EQ(log_.count("I/DesktopHost: reportFlurryWithEvent("), 0u);
        c.set(c.day, true);
        c.set(c.day, true);
        // Two sets to true, one report. The next check makes sure that this one report carries the
        // expected name.
        EXPECT_EQ(log_.count("I/DesktopHost: reportFlurryWithEvent("), 1u);
        EXPECT_EQ(log_.count(std::string("I/DesktopHost: reportFlurryWithEvent(") + c.event + ")"), 1u);
        EXPECT_EQ(PUD::getStageClearNormCount(c.day), 1);
    }
}

// A kill right after the event must find the result saved: when the event
// line is written, another client already reads the result from the file.
// Inside a batch (the game's end commits results and the cleared progress
// together) the event waits for the batch's commit.
TEST_F(PrivateUserDefaultTest, AResultsEventIsSentOnlyOnceTheResultIsCommitted)
{
    for (const bool inBatch : {false, true}) {
        SCOPED_TRACE(inBatch ? "in a batch" : "alone");
        FreshStore store;
        std::vector<std::string> committedAtEvent;
        // The sink holds references to `store` and `committedAtEvent`, which live for one pass of
        // the loop. It has to be removed before they go.
        eng::Log::setSink([&](const std::string& line) {
            if (line.find("reportFlurryWithEvent(MONDAY_CLEAR)") == std::string::npos) return;
            // Runs inside the log call, at the moment of the event. This client has its own
            // connection and sees only committed rows, so an event sent too early would record
            // "(none)" instead of "1".
            const auto rows = RawDatabase(store.file()).query(
                "SELECT CAST(value AS TEXT) FROM user_default WHERE key = 'Mirelund_Stage0_StageClear'");
            committedAtEvent.push_back(rows.empty() ? "(none)" : rows[0][0]);
        });
        if (inBatch) {
            // The batch commits when this block ends, so the check inside the block still runs
            // before the commit.
            PUD::Batch commit;
            PUD::setStageClear(0, true);
            PUD::setCurrentStageIndex(-1);
            EXPECT_TRUE(committedAtEvent.empty()) << "sent before the batch ended";
        } else {
            PUD::setStageClear(0, true);
        }
        // One entry shows that one event was sent, and its "1" that the row was already in the
        // file by then.
        EXPECT_EQ(committedAtEvent, std::vector<std::string>{"1"});
        PUD::setStageClear(0, true);
        EXPECT_EQ(committedAtEvent.size(), 1u) << "the first clear only";
        // The checks above are EXPECTs, which don't leave the test early, so this line is reached
        // even after a failure.
        eng::Log::setSink(nullptr);
    }
}

TEST_F(PrivateUserDefaultTest, StarsCountTheResultsReached)
{
    // Each bit stands for one result, so the loop covers all 8 combinations. With bits = 5 the
    // clear and the bad ending are set and the secret event is not, which makes 2.
    for (int bits = 0; bits < 8; ++bits) {
        SCOPED_TRACE(bits);
        FreshStore store;
        PUD::setStageClear(1, bits & 1);
        PUD::setStageSecretEvent(1, bits & 2);
        PUD::setStageBadClear(1, bits & 4);
        EXPECT_EQ(PUD::getStageClearNormCount(1), ((bits & 1) != 0) + ((bits & 2) != 0) + ((bits & 4) != 0));
        // The results of day 1 must not leak into the count of day 0.
        EXPECT_EQ(PUD::getStageClearNormCount(0), 0);
    }
}

TEST_F(PrivateUserDefaultTest, DayNamesAndKeyNames)
{
    const std::pair<int, const char*> days[] = {{0, "MONDAY"},   {1, "TUESDAY"},  {2, "WEDNESDAY"},
                                                {3, "THURSDAY"}, {4, "FRIDAY"},   {5, "SATURDAY"},
                                                {6, "SUNDAY"},   {-1, "SUNDAY"},  {INT_MAX, "SUNDAY"}};
    // 6, -1 and INT_MAX all give SUNDAY, so an index out of range still yields a usable name.
    for (const auto& [day, name] : days) EXPECT_STREQ(PUD::getStageDayChar(day), name) << day;

    EXPECT_EQ(PUD::getKeyName("Sound"), "Mirelund_Sound");
    EXPECT_EQ(PUD::getKeyName("Stage%d_StageClear", 2), "Mirelund_Stage2_StageClear");
    // A negative number keeps its sign in the key; it is not clamped to 0.
    EXPECT_EQ(PUD::getKeyName("Stage%d_StageClear", -1), "Mirelund_Stage-1_StageClear");
    EXPECT_EQ(PUD::getKeyName("%s_%n_%d", 5), "Mirelund_%s_%n_5");  // only %d is read
    // A number with no "%d" to take it is ignored.
    EXPECT_EQ(PUD::getKeyName("NoNumber", 3), "Mirelund_NoNumber");
}

TEST_F(PrivateUserDefaultTest, StringLiteralsStayStrings)
{
    // In C++ a string literal converts to bool by a built-in conversion, which overload resolution
    // prefers to building a std::string. The literal could therefore end up stored as a flag. The
    // return type is checked at compile time, the stored type by the row below.
    static_assert(std::is_same_v<decltype(PUD::getValue(std::string(), "x")), std::string>);
    FreshStore store;
    EXPECT_EQ(PUD::getValue("Mirelund_Missing", "fallback"), "fallback");
    PUD::setValue("Mirelund_Literal", "stage_00_back.zip");
    // A single row also shows that reading the missing key did not save its fallback.
    EXPECT_EQ(store.rows(), (std::vector<RawDatabase::Row>{{"Mirelund_Literal", "text", "stage_00_back.zip"}}));
}

TEST_F(PrivateUserDefaultTest, ItemSlotsKeepIndexAndStatusAndIgnoreNull)
{
    FreshStore store;
    // One item becomes two rows, index 14 and status 24. The null that follows must leave both as
    // they are, and the null for slot 3 must create none.
    PUD::setCurrentItemInfo(1, ItemInfo::create(14, 24));
    PUD::setCurrentItemInfo(1, nullptr);
    PUD::setCurrentItemInfo(3, nullptr);

    // Taken while the item passed to the setter is still in the pool. The getter then adds a
    // second one, and the drain frees both, which gives live - 1. `saved` must not be used after
    // that drain.
    std::size_t live = eng::Ref::liveCount();
    ItemInfo* saved = PUD::getCurrentItemInfo(1);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getIndex(), 14);
    EXPECT_EQ(saved->getStatus(), 24);
    EXPECT_FALSE(saved->hasAnimation());
    EXPECT_EQ(saved->getFrameTime(), 0.0f);
    EXPECT_EQ(saved->referenceCount(), 1);
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(eng::Ref::liveCount(), live - 1);  // nobody kept it

    // An empty slot gives an item with zeros rather than null, so index 0 with status 0 is what a
    // caller sees for a slot never filled.
    ItemInfo* empty = PUD::getCurrentItemInfo(3);
    EXPECT_EQ(empty->getIndex(), 0);
    EXPECT_EQ(empty->getStatus(), 0);
    EXPECT_EQ(store.rows(), (std::vector<RawDatabase::Row>{{"Mirelund_CurrentItem_Info_1_Id", "integer", "14"},
                                                           {"Mirelund_CurrentItem_Info_1_Status", "integer", "24"}}));
}

TEST_F(PrivateUserDefaultTest, BatchLandsAllItsSetsTogether)
{
    FreshStore store;
    // Saved before the batch opens, so the file already has one row to tell apart from the pending
    // ones.
    PUD::setSound(false);
    {
        PUD::Batch batch;
        PUD::setCurrentStageIndex(2);
        PUD::setCurrentStageItemFlag(5);
        // Within the batch the game reads its own new value, while the other client below still
        // sees the old file.
        EXPECT_EQ(PUD::getCurrentStageIndex(), 2);
        EXPECT_EQ(store.rows().size(), 1u);  // only the earlier Sound
    }
    EXPECT_EQ(store.rows(), (std::vector<RawDatabase::Row>{{"Mirelund_CurrentStage_Index", "integer", "2"},
                                                           {"Mirelund_CurrentStage_ItemFlag", "integer", "5"},
                                                           {"Mirelund_Sound", "integer", "0"}}));
}

// Leaves a typical save in the build tree, so it can be looked at with
// `sqlite3 UserDefault.sqlite "select key, value from user_default"`.
TEST_F(PrivateUserDefaultTest, SaveFileHoldsTheGameKeysForAnySqliteClient)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(SW_BINARY_DIR) / "tests" / "save";
    fs::create_directories(dir);
    // Rows left by an earlier run would break the exact comparison below. A file that isn't there
    // is no error for remove.
    fs::remove(dir / SettingsStore::kFileName);
    SettingsStore::instance().setDirectory(dir.string());

    // True is also the default, but the row is expected in the file: a setter writes even when the
    // value equals the default. The story flag 0 below is another such case.
    PUD::setSound(true);
    PUD::setStageClear(0, true);
    PUD::setStageSecretEvent(0, true);
    PUD::setStillRemoval(1, true);
    PUD::setZipResourceFileName(1, "chara.zip");
    PUD::setCountByStageNumber(0, 2);
    {
        // Progress and item go in together when this block closes, before the store is pointed
        // elsewhere.
        PUD::Batch stageSave;
        PUD::setCurrentStageIndex(1);
        PUD::setCurrentStageClearSecretEvent(false);
        PUD::setCurrentStageItemFlag(6);
        PUD::setCurrentStageEventFlag(1);
        PUD::setCurrentStageStoryFlag(0);
        for (int n = 0; n < 4; ++n) PUD::setCurrentStageBookFlag(n, n);
        PUD::setCurrentItemCount(1);
        PUD::setCurrentItemInfo(0, ItemInfo::create(3, 2));
    }
    SettingsStore::instance().setDirectory("");

    std::vector<RawDatabase::Row> rows =
        RawDatabase((dir / SettingsStore::kFileName).string()).query("SELECT key, value FROM user_default ORDER BY key");
    // The order is by character code, so "Z" sorts before the "p" of playCountStage. The 18 rows
    // are exactly the values set above; reporting the first results of day 0 adds no row of its
    // own.
    const std::vector<RawDatabase::Row> expected = {
        {"Mirelund_CurrentItem_Count", "1"},          {"Mirelund_CurrentItem_Info_0_Id", "3"},
        {"Mirelund_CurrentItem_Info_0_Status", "2"},  {"Mirelund_CurrentStage_BookFlag_0", "0"},
        {"Mirelund_CurrentStage_BookFlag_1", "1"},    {"Mirelund_CurrentStage_BookFlag_2", "2"},
        {"Mirelund_CurrentStage_BookFlag_3", "3"},    {"Mirelund_CurrentStage_ClearSecretEvent", "0"},
        {"Mirelund_CurrentStage_EventFlag", "1"},     {"Mirelund_CurrentStage_Index", "1"},
        {"Mirelund_CurrentStage_ItemFlag", "6"},      {"Mirelund_CurrentStage_StoryFlag", "0"},
        {"Mirelund_Sound", "1"},                      {"Mirelund_Stage0_SecretEvent", "1"},
        {"Mirelund_Stage0_StageClear", "1"},          {"Mirelund_Still1_Removal", "1"},
        {"Mirelund_ZipResourceFileName_1", "chara.zip"}, {"Mirelund_playCountStage0", "2"},
    };
    EXPECT_EQ(rows, expected);
}

}  // namespace
