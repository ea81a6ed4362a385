/*
 * Checks SettingsStore against real SQLite files in a temporary directory, with RawDatabase as a
 * second client that sees what has been committed. Tests write through a store, flush or close it,
 * then read the result back through a new store, plain SQL or the file's bytes. Others prepare the
 * file first, as a foreign, damaged or altered database, and look at the values served, the files
 * left in the directory and the lines caught by the log capture. Stores sit in inner scopes or
 * temporaries where the next step needs them gone from the file.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "objects/LogCapture.h"
#include "storage/RawDatabase.h"
#include "storage/TempDirectory.h"

namespace {

using eng::SettingsStore;

// A file that cannot be opened gives an empty string rather than an error, so a missing file shows
// up as a failed comparison in the caller.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the bytes can
// be read back at once. An existing file is emptied first.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    std::string storeFile() const { return dir_.file(SettingsStore::kFileName); }

    TempDirectory dir_;
    LogCapture log_;
};

// One key with the value to set and what a plain client should find for it. Bool and Int cases use
// number, String cases use text; the other field is ignored.
struct TypeCase {
    std::string key;
    enum Kind { Bool, Int, String } kind;
    int number;
    std::string text;
    const char* sqlType;
    std::string storedText;
};

TEST_F(SettingsStoreTest, ValuesSurviveReopenAsPlainSqliteTypes)
{
    // The length is passed because a string built from the literal alone would stop at the NUL and
    // hold just "a".
    const std::string withNul("a\0b", 3);
    const TypeCase cases[] = {
        {"on", TypeCase::Bool, 1, "", "integer", "1"},
        {"off", TypeCase::Bool, 0, "", "integer", "0"},
        {"min", TypeCase::Int, INT_MIN, "", "integer", "-2147483648"},
        {"max", TypeCase::Int, INT_MAX, "", "integer", "2147483647"},
        {"empty", TypeCase::String, 0, "", "text", ""},
        {"utf8", TypeCase::String, 0, "？？？ 门", "text", "？？？ 门"},
        {"nul", TypeCase::String, 0, withNul, "text", withNul},
        {"x'); DROP TABLE user_default; --", TypeCase::String, 0, "it's", "text", "it's"},
        {"", TypeCase::Int, 7, "", "integer", "7"},
    };
    {
        // The scope ends this store before the next one opens, so the values checked below come
        // from the file and not from memory.
        SettingsStore store(dir_.path());
        for (const TypeCase& c : cases) {
            switch (c.kind) {
            case TypeCase::Bool: store.setBool(c.key, c.number != 0); break;
            case TypeCase::Int: store.setInt(c.key, c.number); break;
            case TypeCase::String: store.setString(c.key, c.text); break;
            }
        }
        EXPECT_TRUE(store.flush());
    }

    SettingsStore reopened(dir_.path());
    RawDatabase raw(storeFile());
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.key);
        switch (c.kind) {
        // The default is the opposite of the expected value, so a lost key cannot pass: for "on"
        // the default is false and true is expected.
        case TypeCase::Bool: EXPECT_EQ(reopened.getBool(c.key, c.number == 0), c.number != 0); break;
        case TypeCase::Int: EXPECT_EQ(reopened.getInt(c.key, 0), c.number); break;
        case TypeCase::String: EXPECT_EQ(reopened.getString(c.key, "default"), c.text); break;
        }
        std::string escaped;
        // Doubles single quotes for the SQL literal: the key starting x') becomes x'') and stays
        // one string.
        for (char ch : c.key) escaped += ch == '\'' ? std::string("''") : std::string(1, ch);
        std::vector<RawDatabase::Row> rows = raw.query("SELECT typeof(value), CAST(value AS TEXT) FROM user_default WHERE key = '" + escaped + "'");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], c.sqlType);
        EXPECT_EQ(rows[0][1], c.storedText);
    }
    // One row per case, nine in all. This also shows that the key holding SQL was stored as data
    // and did not drop the table.
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM user_default"), std::to_string(std::size(cases)));
    EXPECT_TRUE(dir_.filesStartingWith("UserDefault.sqlite.damaged").empty());
    EXPECT_EQ(log_.count("E/"), 0u);
}

TEST_F(SettingsStoreTest, CommitsGoToALogThatAnotherClientReadsAndACloseFoldsIn)
{
    SettingsStore store(dir_.path());
    store.setInt("level", 3);
    ASSERT_TRUE(store.flush());
    // These raw connections are temporaries that close with their statement. SQLite folds in and
    // removes the log when the last connection closes, so one kept open here would leave the log
    // in place after store.close().
    EXPECT_EQ(RawDatabase(storeFile()).scalar("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(RawDatabase(storeFile()).scalar("SELECT value FROM user_default WHERE key = 'level'"), "3");
    EXPECT_EQ(dir_.filesStartingWith("UserDefault.sqlite-").size(), 2u) << "the log and its index while open";

    store.close();
    EXPECT_TRUE(dir_.filesStartingWith("UserDefault.sqlite-").empty());
    // The file alone, copied elsewhere, holds every commit.
    const std::string copy = dir_.file("copy.sqlite");
    // Copies the main file without any log, so the value can be found in the copy only if the
    // close moved the commit into it.
    writeBytes(copy, readBytes(storeFile()));
    EXPECT_EQ(RawDatabase(copy).scalar("SELECT value FROM user_default WHERE key = 'level'"), "3");
}

TEST_F(SettingsStoreTest, MissingKeysAndValuesOfAnotherTypeGiveTheDefault)
{
    {
        // The value column has no declared type, so SQLite keeps each value in the type it was
        // inserted with. The scope closes this client before the store opens the file.
        RawDatabase raw(storeFile());
        ASSERT_TRUE(raw.exec("CREATE TABLE user_default(key TEXT PRIMARY KEY, value);"
                             "INSERT INTO user_default VALUES('text', 'abc'), ('huge', 1099511627776),"
                             " ('real', 2.0), ('null', NULL), ('blob', x'0102')"));
    }
    SettingsStore store(dir_.path());
    EXPECT_TRUE(store.getBool("missing", true));
    EXPECT_EQ(store.getInt("missing", -1), -1);
    EXPECT_EQ(store.getString("missing", "fallback"), "fallback");

    EXPECT_EQ(store.getInt("text", 5), 5);
    EXPECT_TRUE(store.getBool("text", true));
    // 1099511627776 is 2 to the 40th, above INT_MAX (2147483647). The default is expected, not a
    // truncated number; read as a string below, the same value comes back in full.
    EXPECT_EQ(store.getInt("huge", 5), 5);
    EXPECT_EQ(store.getInt("real", 5), 2);
    EXPECT_EQ(store.getString("null", "fallback"), "fallback");
    EXPECT_EQ(store.getString("blob", "fallback"), "fallback");
    EXPECT_EQ(store.getString("huge", ""), "1099511627776");
    // The key is read by both getInt and getBool, but a single line with the int wording is
    // expected.
    EXPECT_EQ(log_.count("W/SettingsStore: key \"text\" holds a text value, not an int"), 1u);
    EXPECT_EQ(log_.count("W/SettingsStore: key \"huge\" holds 1099511627776, out of the int range"), 1u);
    EXPECT_EQ(log_.count("E/"), 0u);
}

TEST_F(SettingsStoreTest, SetsBecomeVisibleToOtherClientsOnFlush)
{
    SettingsStore store(dir_.path());
    store.setInt("kept", 1);
    EXPECT_TRUE(store.flush());
    store.setInt("pending", 2);
    EXPECT_EQ(store.getInt("pending", 0), 2);  // the store sees its own sets at once

    RawDatabase other(storeFile());
    EXPECT_EQ(other.scalar("SELECT group_concat(key) FROM user_default"), "kept");
    EXPECT_TRUE(store.flush());
    // The inner query sorts the keys because group_concat promises no order of its own.
    EXPECT_EQ(other.scalar("SELECT group_concat(key) FROM (SELECT key FROM user_default ORDER BY key)"),
              "kept,pending");
}

TEST_F(SettingsStoreTest, BatchCommitsOnceWhenTheOutermostBatchEnds)
{
    SettingsStore store(dir_.path());
    RawDatabase other(storeFile());
    // Lists the committed keys as the second client sees them, sorted. group_concat over no rows
    // is NULL, which coalesce turns into an empty string.
    auto committedKeys = [&] {
        return other.scalar("SELECT coalesce(group_concat(key), '') FROM (SELECT key FROM user_default ORDER BY key)");
    };

    store.setInt("before", 1);  // not flushed: not part of the batch
    {
        SettingsStore::Batch outer(store);
        EXPECT_TRUE(store.isInBatch());
        // Opening the outer batch has committed the set that was still pending, so it does not
        // depend on how the batch ends.
        EXPECT_EQ(committedKeys(), "before");
        store.setInt("a", 1);
        {
            SettingsStore::Batch inner(store);
            store.setString("b", "x");
            // Inside a batch flush reports success without committing. The other client still sees
            // just "before" after the inner batch has ended and flush has been called again.
            EXPECT_TRUE(store.flush());
        }
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(committedKeys(), "before");
        EXPECT_EQ(store.getString("b", ""), "x");
    }
    EXPECT_FALSE(store.isInBatch());
    EXPECT_EQ(committedKeys(), "a,b,before");
}

TEST_F(SettingsStoreTest, ReopensWhereItIsPointed)
{
    TempDirectory second;
    SettingsStore store(dir_.path());
    store.setInt("where", 1);
    store.flush();
    EXPECT_EQ(store.path(), dir_.path() + "/" + SettingsStore::kFileName);

    store.setDirectory(second.path());
    // The new directory has no such key, so the default shows that no value was carried over from
    // the first file.
    EXPECT_EQ(store.getInt("where", 0), 0);
    store.setInt("where", 2);  // committed by the next move
    // Moving away commits the pending 2 to the second directory's file, which is read back from
    // there below, while the first file still holds 1.
    store.setDirectory(dir_.path());
    EXPECT_EQ(store.getInt("where", 0), 1);
    store.close();
    EXPECT_EQ(store.getInt("where", 0), 1);  // opens again on use
    EXPECT_EQ(SettingsStore(second.path()).getInt("where", 0), 2);

    // Without a directory the store lives in the writable path.
    eng::FileUtils& files = eng::FileUtils::instance();
    // The writable path belongs to the whole process, so it is saved here and put back below. The
    // checks in between are EXPECTs, which do not leave the test early.
    std::string savedWritable = files.getWritablePath();
    files.setWritablePath(second.path());
    SettingsStore defaultPlace;
    EXPECT_EQ(defaultPlace.path(), second.path() + "/" + SettingsStore::kFileName);
    EXPECT_EQ(defaultPlace.getInt("where", 0), 2);
    defaultPlace.close();
    files.setWritablePath(savedWritable);

    SettingsStore& shared = SettingsStore::instance();
    shared.setDirectory(dir_.path());
    EXPECT_EQ(shared.getInt("where", 0), 1);
    // The shared store outlives this test, so it must not go on pointing at the test's directory.
    shared.setDirectory("");
    EXPECT_EQ(log_.count("E/"), 0u);
}

// Builds a real database at path with SQL.
void makeDatabase(const std::string& path, const std::string& sql)
{
    RawDatabase raw(path);
    // A fatal failure leaves this helper only; the caller carries on with whatever is in the file.
    ASSERT_TRUE(raw.exec(sql)) << raw.error();
}

// Returns the bytes of a well-formed store with 400 rows of 300 characters. That is about 120000
// bytes of values, so the table spreads over many pages and a single page can be spoiled.
std::string validStoreBytes(const std::string& scratch)
{
    std::string sql = "CREATE TABLE user_default(key TEXT PRIMARY KEY, value);";
    for (int i = 0; i < 400; ++i) sql += "INSERT INTO user_default VALUES('k" + std::to_string(i) + "', '" + std::string(300, 'v') + "');";
    makeDatabase(scratch, sql);
    return readBytes(scratch);
}

// Bytes to place where the store expects its database. withJournal also puts a journal file with
// foreign content beside it.
struct DamageCase {
    const char* name;
    std::string bytes;
    bool withJournal;
};

TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideAndDefaultsServed)
{
    TempDirectory scratch;
    std::string valid = validStoreBytes(scratch.file("valid.sqlite"));
    // Makes sure that the page overwritten below, bytes 4096 to 8191, lies well inside the file.
    ASSERT_GT(valid.size(), 3u * 4096);
    std::string badHeader = valid;
    // Replaces the 16-byte magic string at the start of an SQLite file with text of the same
    // length, so the rest of the file keeps its offsets.
    badHeader.replace(0, 16, "NotSQLite format");
    std::string badPage = valid;
    badPage.replace(4096, 4096, std::string(4096, '\xa5'));  // the table's root page
    std::string randomBytes(8192, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (char& c : randomBytes) c = static_cast<char>(random());
    // This database and the next two are sound SQLite files whose user_default has the wrong
    // shape. They are expected to be moved aside just like unreadable ones.
    makeDatabase(scratch.file("schema.sqlite"), "CREATE TABLE user_default(name TEXT, data)");
    makeDatabase(scratch.file("view.sqlite"),
                 "CREATE TABLE other(a); CREATE VIEW user_default AS SELECT a AS key, a AS value FROM other");
    makeDatabase(scratch.file("nokey.sqlite"), "CREATE TABLE user_default(key TEXT, value)");

    const DamageCase cases[] = {
        {"text", "this is not a database, only a few words of text\n", false},
        {"random bytes", randomBytes, false},
        {"broken header", badHeader, false},
        {"broken table page", badPage, false},
        {"table without the columns", readBytes(scratch.file("schema.sqlite")), false},
        {"view instead of table", readBytes(scratch.file("view.sqlite")), false},
        {"key that is not a primary key", readBytes(scratch.file("nokey.sqlite")), false},
        {"text with a stray journal", "not a database\n", true},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        writeBytes(dir.file("UserDefault.sqlite"), c.bytes);
        if (c.withJournal) writeBytes(dir.file("UserDefault.sqlite-journal"), "journal of something else");
        log_.clear();
        {
            SettingsStore store(dir.path());
            EXPECT_EQ(store.getInt("Mirelund_CurrentStage_Index", -1), -1);
            EXPECT_TRUE(store.getBool("Mirelund_Sound", true));
            store.setInt("Mirelund_CurrentStage_Index", 2);
            EXPECT_TRUE(store.flush());
        }
        // Counts all errors of the store, then the one with the expected wording, so together they
        // allow the damage report and no other error.
        EXPECT_EQ(log_.count("E/SettingsStore: "), 1u);
        EXPECT_EQ(log_.count("E/SettingsStore: " + dir.file("UserDefault.sqlite") + " is damaged (",
                             "moved it aside to " + dir.file("UserDefault.sqlite.damaged-")),
                  1u)
            << (log_.lines().empty() ? "" : log_.lines()[0]);

        // No journal is left beside the fresh store to be played into it
        // (SQLite drops one that is not valid, we move a valid one along).
        EXPECT_TRUE(dir.filesStartingWith("UserDefault.sqlite-").empty());
        std::vector<std::string> kept = dir.filesStartingWith("UserDefault.sqlite.damaged-");
        // A name sorts before a longer name that begins with it, so the database comes first and
        // its "-journal" second.
        std::sort(kept.begin(), kept.end());
        ASSERT_GE(kept.size(), 1u);
        EXPECT_EQ(readBytes(dir.file(kept[0])), c.bytes);
        if (kept.size() > 1) {
            EXPECT_EQ(kept.size(), 2u);
            EXPECT_EQ(kept[1], kept[0] + "-journal");
        }

        // The fresh store is a healthy one.
        log_.clear();
        EXPECT_EQ(SettingsStore(dir.path()).getInt("Mirelund_CurrentStage_Index", -1), 2);
        EXPECT_EQ(log_.count("E/"), 0u);
        EXPECT_EQ(RawDatabase(dir.file("UserDefault.sqlite")).scalar("PRAGMA quick_check"), "ok");
    }
}

// A change made to a closed store's file, with what the next open should do: run the full check or
// not, and find damage or not.
struct ReopenCase {
    const char* name;
    std::function<void(const std::string& file)> change;
    bool checked;
    bool damaged;
};

TEST_F(SettingsStoreTest, TheFullCheckRunsWhenTheFileIsNotAsTheStoreLeftIt)
{
    const ReopenCase cases[] = {
        {"closed by the store, untouched", [](const std::string&) {}, false, false},
        {"written by another client",
         [](const std::string& file) { ASSERT_TRUE(RawDatabase(file).exec("UPDATE user_default SET value = 5 WHERE key = 'k1'")); },
         true, false},
        {"its stamp gone", [](const std::string& file) { std::filesystem::remove(file + SettingsStore::kCheckedSuffix); },
         true, false},
        {"a page damaged in place", [](const std::string& file) {
             // Opening for both reading and writing keeps the existing content, so just the second
             // 4096 bytes change and the file keeps its size.
             std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
             out.seekp(4096);
             out << std::string(4096, '\xa5');
         }, true, true},
        {"replaced by a copy of itself", [](const std::string& file) {
             // The content is identical but the file is another one, and the check is still
             // expected: equal bytes alone are not enough to skip it.
             writeBytes(file + ".copy", readBytes(file));
             std::filesystem::rename(file + ".copy", file);
         }, true, false},
    };
    for (const ReopenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        const std::string file = dir.file(SettingsStore::kFileName);
        {
            SettingsStore first(dir.path());
            for (int i = 0; i < 400; ++i) first.setString("k" + std::to_string(i), std::string(300, 'v'));
            ASSERT_TRUE(first.flush());
            EXPECT_TRUE(first.getBool("fresh", true));
            // A store that has just created its file also counts as checked.
            EXPECT_TRUE(first.checkedAtOpen());
        }
        c.change(file);
        log_.clear();
        SettingsStore again(dir.path());
        // The last key written is read. After damage a fresh store has taken the file's place, so
        // the default comes back.
        EXPECT_EQ(again.getString("k399", ""), c.damaged ? "" : std::string(300, 'v'));
        EXPECT_EQ(again.checkedAtOpen(), c.checked);
        EXPECT_EQ(dir.filesStartingWith("UserDefault.sqlite.damaged-").size(), c.damaged ? 1u : 0u);
        EXPECT_EQ(log_.count("E/"), c.damaged ? 1u : 0u);
    }
}

TEST_F(SettingsStoreTest, AKilledRunCostsNoCheckAndItsCommitsAreThere)
{
    {
        SettingsStore before(dir_.path());
        before.setInt("level", 1);
        ASSERT_TRUE(before.flush());
    }
    // The first store is already gone here, because an SQLite connection must not be carried
    // across a fork.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsStore store(dir_.path());
        // The child reports through its exit status, as its own test failures would not reach the
        // parent. _exit runs no destructors, so the store is never closed, as in a killed process.
        store.setInt("level", 2);
        ::_exit(store.flush() && !store.checkedAtOpen() ? 0 : 1);  // no close: the log stays
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The leftover log shows that the child's commit was not folded in by a close, so the next
    // store has to recover it.
    ASSERT_TRUE(std::filesystem::exists(storeFile() + "-wal"));

    SettingsStore after(dir_.path());
    EXPECT_EQ(after.getInt("level", 0), 2);
    EXPECT_FALSE(after.checkedAtOpen());
    EXPECT_EQ(log_.count("E/"), 0u);
}

TEST_F(SettingsStoreTest, UnusablePlaceFallsBackToThisRunOnly)
{
    writeBytes(dir_.file("plain-file"), "x");
    SettingsStore store(dir_.file("plain-file"));  // a directory that is a file
    store.setInt("value", 3);
    // flush succeeds although nothing can be written: the value is kept for this run, and the file
    // standing in the directory's place stays as it was.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.getInt("value", 0), 3);
    EXPECT_EQ(log_.count("E/SettingsStore: cannot open " + dir_.file("plain-file/UserDefault.sqlite")), 1u);
    EXPECT_EQ(readBytes(dir_.file("plain-file")), "x");
}

}  // namespace
