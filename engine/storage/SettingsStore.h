// The engine's key-value settings store: one SQLite database,
// "UserDefault.sqlite" in the writable directory, table
// user_default(key TEXT PRIMARY KEY, value), bools as 0/1 integers, ints as
// integers, strings as text. Any SQLite client can read it.
//
// Sets go into an open transaction that flush() commits; a Batch holds the
// commit back until the outermost batch ends, so its sets land together or
// not at all. The write-ahead log (synchronous=FULL) makes a commit atomic
// and durable with one sync: a process killed mid-batch leaves the store as
// it was before the batch, its log beside it for the next open to replay.
// In a browser it keeps a rollback journal instead (see useWriteAheadLog).
//
// The file is opened on first use. A file that is not a usable store
// (not a database, failing SQLite's integrity check, or with a user_default
// table we cannot use) is moved aside to "UserDefault.sqlite.damaged-<time>"
// with an E/SettingsStore line, and the game starts on a fresh store.
// Main thread only.
#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SettingsStore {
public:
    static constexpr const char* kFileName = "UserDefault.sqlite";
    // Beside the file: its identity as this store last left it (see
    // checkedAtOpen()).
    static constexpr const char* kCheckedSuffix = ".checked";

    // The game's store, in FileUtils' writable directory.
    static SettingsStore& instance();

    // A store in `directory`; empty means FileUtils' writable directory,
    // asked when the file is opened.
    explicit SettingsStore(std::string directory = "");
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Commits, closes, and opens in `directory` on the next access.
    void setDirectory(const std::string& directory);
    // Commits and closes; the next access opens the file again.
    void close();
    // The database file (opening the store if needed).
    std::string path();

    // Missing keys, and values of another type, give the default.
    bool getBool(const std::string& key, bool defaultValue);
    int getInt(const std::string& key, int defaultValue);
    std::string getString(const std::string& key, const std::string& defaultValue);

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);

    // Commits every set so far. Inside a batch it does nothing: the
    // outermost batch commits when it ends. False when the commit failed.
    bool flush();

    bool isInBatch() const { return batchDepth_ > 0; }

    // Whether the last open ran SQLite's integrity check. It is skipped when
    // the file's identity (device, inode, size, modification time) is the
    // one the store wrote down after its last checkpoint or close, or after
    // the check passed: its bytes are then the ones SQLite wrote.
    bool checkedAtOpen() const { return checkedAtOpen_; }

    // Sets made while a Batch lives are committed as one transaction when
    // the outermost Batch ends. Batches nest.
    class Batch {
    public:
        explicit Batch(SettingsStore& store = SettingsStore::instance());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore& store_;
    };

private:
    enum class OpenResult { Ok, Damaged, Unavailable };
    // SQLite's own default for a checkpoint.
    static constexpr int kCheckpointFrames = 1000;
    // Milliseconds a close waits at most for a clock tick to stamp the file.
    static constexpr int kStampAttempts = 50;

    bool ensureOpen();
    OpenResult openFile(const std::string& file, std::string& reason);
    // False when SQLite could not close the file.
    bool closeHandle();
    // Writes the file's identity beside it; false (and due again) while the
    // clock has not moved on since the file's last change.
    bool writeStamp();
    // SQLite's call after each commit in WAL mode: checkpoints a long log.
    static int afterCommit(void* self, sqlite3* db, const char* name, int frames);
    bool prepareStatements(std::string& reason);
    // Switches to WAL mode (or, where it cannot be, a rollback journal); an SQLite result code.
    int useWriteAheadLog(const std::string& file);
    bool beginIfNeeded();
    bool commit();
    // A write inside a batch failed: roll the batch back and refuse the
    // rest of it, so it stays all or nothing.
    void abandonBatch();
    // Prepared "SELECT value ... WHERE key = ?", stepped to its row; null
    // when the key is absent or the store cannot be read.
    sqlite3_stmt* findValue(const std::string& key);
    void finishWrite(const std::string& key);

    std::string directory_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    bool inTransaction_ = false;
    bool stamps_ = false;  // a usable store on disk: its closes and checkpoints are stamped
    bool checkedAtOpen_ = false;
    bool stampDue_ = false;
    int batchDepth_ = 0;
    bool batchBroken_ = false;
};

}  // namespace eng
