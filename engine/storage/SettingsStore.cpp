#include "engine/storage/SettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <thread>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/StorageSync.h"

namespace eng {

namespace {
constexpr const char* kTag = "SettingsStore";
constexpr int kBusyTimeoutMs = 1000;
constexpr const char* kInMemory = ":memory:";

// SQLite's extended codes keep the primary one in the low byte: 517, SQLITE_BUSY_SNAPSHOT, gives
// 5, SQLITE_BUSY.
int primaryCode(int rc)
{
    return rc & 0xff;
}

// Errors that say nothing about the file itself: try again another time
// rather than move a healthy store aside. A write-ahead log that cannot be
// opened beside the file is one of them.
bool isTransient(int rc)
{
    int code = primaryCode(rc);
    return code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_NOMEM || code == SQLITE_INTERRUPT ||
           code == SQLITE_CANTOPEN;
}

// Runs a statement that takes no parameters to its end; the first column
// of its first row goes to firstColumn.
int runOnce(sqlite3* db, const char* sql, std::string* firstColumn = nullptr)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW && firstColumn) {
        // Copied at once: the text belongs to SQLite and is gone after the next step.
        const unsigned char* text = sqlite3_column_text(statement, 0);
        *firstColumn = text ? reinterpret_cast<const char*>(text) : "";
    }
    while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int stepAndReset(sqlite3_stmt* statement)
{
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
}

bool pathExists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

std::string timestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream text;
    text << std::put_time(&local, "%Y%m%d-%H%M%S");
    return text.str();
}

// Moves the store file and its journal out of the way, keeping them for a
// post-mortem. Returns the new name of the file, or "" when it stays.
std::string moveAside(const std::string& path)
{
    std::string base = path + ".damaged-" + timestamp();
    std::string target = base;
    for (int n = 2; pathExists(target); ++n) target = base + "-" + std::to_string(n);
    if (std::rename(path.c_str(), target.c_str()) != 0) return "";
    // A journal left beside the new store would be played back into it.
    for (const char* suffix : {"-journal", "-wal"}) {
        if (pathExists(path + suffix)) std::rename((path + suffix).c_str(), (target + suffix).c_str());
    }
    ::unlink((path + "-shm").c_str());
    ::unlink((path + SettingsStore::kCheckedSuffix).c_str());
    return target;
}

std::string readSmallFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "";
    char buffer[256];
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    return std::string(buffer, got);
}

// What tells a file's bytes changed without reading them: device, inode,
// size and modification time.
struct FileIdentity {
    std::string text;  // "" when the file is not there
    timespec modified{};
};

FileIdentity identityOf(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return {};
    std::ostringstream text;
    text << info.st_dev << ' ' << info.st_ino << ' ' << info.st_size << ' ' << info.st_mtim.tv_sec << '.'
         << std::setw(9) << std::setfill('0') << info.st_mtim.tv_nsec << '\n';
    return {text.str(), info.st_mtim};
}

bool isLater(const timespec& a, const timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// The stamp beside a file holds the file's identity and is trusted only
// when it was written after the file's last change, a clock tick later: a
// write in the tick of the file's own change would leave its time as it was.
bool stampMatches(const std::string& stampPath, const FileIdentity& file)
{
    struct stat stamp;
    return !file.text.empty() && ::stat(stampPath.c_str(), &stamp) == 0 && isLater(stamp.st_mtim, file.modified) &&
           readSmallFile(stampPath) == file.text;
}

std::string withTrailingSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Resets the select statement when a read is done, so no read transaction
// stays open between calls.
class RowReader {
public:
    explicit RowReader(sqlite3_stmt* row) : row_(row) {}
    ~RowReader()
    {
        if (row_) {
            sqlite3_reset(row_);
            sqlite3_clear_bindings(row_);
        }
    }
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    explicit operator bool() const { return row_ != nullptr; }
    int type() const { return sqlite3_column_type(row_, 0); }
    sqlite3_int64 integer() const { return sqlite3_column_int64(row_, 0); }
    double real() const { return sqlite3_column_double(row_, 0); }
    std::string text() const
    {
        // Text before bytes: the first call may convert the value, and the second then gives the
        // length of the converted text. Using the length keeps zero bytes inside a string.
        const unsigned char* text = sqlite3_column_text(row_, 0);
        int size = sqlite3_column_bytes(row_, 0);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : "";
    }

private:
    sqlite3_stmt* row_;
};

const char* typeName(int type)
{
    switch (type) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a real";
    case SQLITE_TEXT: return "a text";
    case SQLITE_BLOB: return "a blob";
    default: return "a null";
    }
}

void warnType(const std::string& key, int type, const char* wanted)
{
    ENG_LOGW(kTag, "key \"%s\" holds %s value, not %s; using the default", key.c_str(), typeName(type), wanted);
}
}  // namespace

SettingsStore& SettingsStore::instance()
{
    static SettingsStore store;
    return store;
}

SettingsStore::SettingsStore(std::string directory) : directory_(std::move(directory)) {}

SettingsStore::~SettingsStore()
{
    close();
}

void SettingsStore::setDirectory(const std::string& directory)
{
    // Commits pending sets to the old place first; the new one is opened at the next use.
    close();
    directory_ = directory;
}

void SettingsStore::close()
{
    if (db_ && inTransaction_) {
        if (batchDepth_ > 0) ENG_LOGW(kTag, "closing inside a batch; committing what it holds so far");
        commit();
    }
    const bool usable = stamps_;
    // The last close copies the log into the file: the file as it is then
    // is ours. A stamp needs a clock tick after the file's change: wait
    // for it here, once, on the way out.
    if (!closeHandle() || !usable) return;
    for (int attempt = 0; attempt < kStampAttempts && !writeStamp(); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string SettingsStore::path()
{
    ensureOpen();
    return path_;
}

bool SettingsStore::closeHandle()
{
    for (sqlite3_stmt** statement : {&select_, &upsert_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    const bool closed = !db_ || sqlite3_close(db_) == SQLITE_OK;
    db_ = nullptr;
    inTransaction_ = false;
    stamps_ = false;
    return closed;
}

bool SettingsStore::writeStamp()
{
    const FileIdentity identity = identityOf(path_);
    const std::string stampPath = path_ + kCheckedSuffix;
    stampDue_ = true;
    if (identity.text.empty()) return false;
    // Unsynced: a stamp lost or torn only costs the next open a check.
    std::FILE* stamp = std::fopen(stampPath.c_str(), "wb");
    if (!stamp) return false;
    std::fwrite(identity.text.data(), 1, identity.text.size(), stamp);
    if (std::fclose(stamp) != 0) return false;
    stampDue_ = !stampMatches(stampPath, identity);
    return !stampDue_;
}

int SettingsStore::afterCommit(void* self, sqlite3* db, const char* name, int frames)
{
    if (frames < kCheckpointFrames) return SQLITE_OK;
    // The file changes only here while the game runs: stamp it again (or
    // at a later commit, once the clock has moved on).
    sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    static_cast<SettingsStore*>(self)->writeStamp();
    return SQLITE_OK;
}

bool SettingsStore::ensureOpen()
{
    if (db_) return true;
    std::string directory =
        directory_.empty() ? FileUtils::instance().getWritablePath() : withTrailingSlash(directory_);
    path_ = directory + kFileName;

    std::string reason;
    OpenResult result = openFile(path_, reason);
    // Only a file that is there can be damaged; a place where none can be
    // made is merely unusable.
    if (result == OpenResult::Damaged && !pathExists(path_)) result = OpenResult::Unavailable;
    if (result == OpenResult::Damaged) {
        std::string movedTo = moveAside(path_);
        if (movedTo.empty()) {
            ENG_LOGE(kTag, "%s is damaged (%s) and cannot be moved aside (%s)", path_.c_str(), reason.c_str(),
                     std::strerror(errno));
        } else {
            ENG_LOGE(kTag, "%s is damaged (%s); moved it aside to %s and starting a fresh store with defaults",
                     path_.c_str(), reason.c_str(), movedTo.c_str());
            result = openFile(path_, reason);
        }
    }
    if (result != OpenResult::Ok) {
        ENG_LOGE(kTag, "cannot open %s (%s); settings changed in this run will not be kept", path_.c_str(),
                 reason.c_str());
        // Once this succeeds db_ is set, so later calls return at the top and the file is not
        // tried again until the store is closed. path_ still names the file.
        if (openFile(kInMemory, reason) != OpenResult::Ok) {
            ENG_LOGE(kTag, "no settings store at all (%s)", reason.c_str());
            return false;
        }
    }
    return true;
}

SettingsStore::OpenResult SettingsStore::openFile(const std::string& file, std::string& reason)
{
    closeHandle();
    auto failure = [this, &reason](int rc, const char* step) {
        reason = std::string(step) + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        closeHandle();
        return isTransient(rc) ? OpenResult::Unavailable : OpenResult::Damaged;
    };

    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return failure(rc, "open");
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // The full check reads every page (23 ms for 100,000 keys), so it runs
    // only when the file is not as this store last left it: the quick one
    // misses an index out of step with its table, through which writes
    // then go astray. A file whose bytes changed since (another program,
    // a copy, a restore, a run killed while it copied its log in) changes
    // its identity; what a killed run left in the log is SQLite's to replay.
    const bool onDisk = file != kInMemory;
    checkedAtOpen_ = !onDisk || !stampMatches(file + kCheckedSuffix, identityOf(file));
    std::string verdict = "ok";
    rc = checkedAtOpen_ ? runOnce(db_, "PRAGMA integrity_check(1)", &verdict) : SQLITE_OK;
    if (rc != SQLITE_OK) return failure(rc, "integrity check");
    if (verdict != "ok") {
        // Its report spans lines; the log line must not.
        for (char& c : verdict) {
            if (c == '\n') c = ' ';
        }
        reason = "integrity check: " + verdict;
        closeHandle();
        return OpenResult::Damaged;
    }
    // A new file is made in WAL mode from the start, unsynced: it holds
    // nothing to lose, and the first commit's sync of the log carries the
    // table's pages too. Made with a rollback journal, synced and switched,
    // it would cost seven syncs on the way to the first frame.
    std::string tables;
    rc = runOnce(db_, "SELECT count(*) FROM sqlite_schema", &tables);
    const bool fresh = rc == SQLITE_OK && tables == "0";
    if (fresh) rc = runOnce(db_, "PRAGMA synchronous=OFF");
    if (rc == SQLITE_OK && fresh) rc = useWriteAheadLog(file);
    if (rc != SQLITE_OK) return failure(rc, "journal set-up");
    rc = runOnce(db_, "CREATE TABLE IF NOT EXISTS user_default(key TEXT PRIMARY KEY, value)");
    if (rc != SQLITE_OK) return failure(rc, "table user_default");
    if (!prepareStatements(reason)) {
        closeHandle();
        return OpenResult::Damaged;
    }
    // An older file only once it is known to be a usable store (a file
    // moved aside stays as it was found).
    if (!fresh) rc = useWriteAheadLog(file);
    if (rc == SQLITE_OK) rc = runOnce(db_, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return failure(rc, "journal set-up");
    if (onDisk) {
        // Checkpoints are ours, so that each is followed by a fresh stamp.
        sqlite3_wal_hook(db_, &SettingsStore::afterCommit, this);
        stamps_ = true;
        if (checkedAtOpen_) writeStamp();
        else stampDue_ = false;
    }
    return OpenResult::Ok;
}

int SettingsStore::useWriteAheadLog(const std::string& file)
{
#ifdef __EMSCRIPTEN__
    // In a browser the folder is written back to the page's database whole
    // file by whole file, and a sync costs nothing: a log of up to a
    // checkpoint's 1000 pages would be copied at every save, the store's
    // own file alone is. A rollback journal lives only inside a commit.
    (void)file;
    return runOnce(db_, "PRAGMA journal_mode=DELETE");
#else
    // A write-ahead log makes a commit one append and one sync; a rollback
    // journal takes four syncs. Where the log cannot live (no shared
    // memory), the rollback journal stays.
    std::string mode;
    int rc = runOnce(db_, "PRAGMA journal_mode=WAL", &mode);
    if (rc == SQLITE_OK && mode != "wal" && file != kInMemory) {
        ENG_LOGW(kTag, "%s cannot keep a write-ahead log; using a rollback journal", file.c_str());
        rc = runOnce(db_, "PRAGMA journal_mode=DELETE");
    }
    return rc;
#endif
}

bool SettingsStore::prepareStatements(std::string& reason)
{
    struct Wanted {
        sqlite3_stmt** statement;
        const char* sql;
    };
    // BEGIN IMMEDIATE takes the write lock at once, so a rival writer shows up at the start of the
    // transaction and not in the middle of it.
    const Wanted wanted[] = {
        {&select_, "SELECT value FROM user_default WHERE key = ?1"},
        {&upsert_,
         "INSERT INTO user_default(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const Wanted& w : wanted) {
        if (sqlite3_prepare_v2(db_, w.sql, -1, w.statement, nullptr) != SQLITE_OK) {
            reason = std::string("table user_default unusable: ") + sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

// False tells a setter to drop its value. After a failure in a batch it stays false until the
// outermost Batch ends, so that no later set is kept without the earlier ones.
bool SettingsStore::beginIfNeeded()
{
    if (batchBroken_) return false;
    if (inTransaction_) return true;
    int rc = stepAndReset(begin_);
    if (rc != SQLITE_DONE) {
        ENG_LOGE(kTag, "cannot start a transaction on %s: %s", path_.c_str(), sqlite3_errmsg(db_));
        if (batchDepth_ > 0) abandonBatch();
        return false;
    }
    inTransaction_ = true;
    return true;
}

bool SettingsStore::commit()
{
    int rc = stepAndReset(commit_);
    if (rc == SQLITE_DONE) {
        inTransaction_ = false;
        if (stampDue_ && stamps_) writeStamp();
        // Every save passes here; in a browser it is kept only once written back.
        StorageSync::request();
        return true;
    }
    if (sqlite3_get_autocommit(db_)) {
        ENG_LOGE(kTag, "commit to %s failed (%s); its changes are lost", path_.c_str(), sqlite3_errmsg(db_));
        inTransaction_ = false;
        return false;
    }
    if (primaryCode(rc) == SQLITE_BUSY) {
        ENG_LOGW(kTag, "%s is busy; the commit waits for the next flush", path_.c_str());
        return false;
    }
    ENG_LOGE(kTag, "commit to %s failed (%s); its changes are rolled back", path_.c_str(), sqlite3_errmsg(db_));
    stepAndReset(rollback_);
    inTransaction_ = false;
    return false;
}

void SettingsStore::abandonBatch()
{
    if (inTransaction_ && !sqlite3_get_autocommit(db_)) stepAndReset(rollback_);
    inTransaction_ = false;
    batchBroken_ = true;
    ENG_LOGE(kTag, "a write of the current batch failed; none of the batch is kept");
}

// On a hit the statement is left standing on its row, and the caller must reset it, which
// RowReader does. Null stands for a missing key, a failed read and no store alike, so the getters
// give the default in those cases.
sqlite3_stmt* SettingsStore::findValue(const std::string& key)
{
    if (!ensureOpen()) return nullptr;
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return select_;
    if (rc != SQLITE_DONE) ENG_LOGW(kTag, "cannot read key \"%s\": %s", key.c_str(), sqlite3_errmsg(db_));
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return nullptr;
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue)
{
    RowReader row(findValue(key));
    if (!row) return defaultValue;
    switch (row.type()) {
    // A nonzero number is true, so 2 reads as true, while the text 1 gives the default.
    case SQLITE_INTEGER: return row.integer() != 0;
    case SQLITE_FLOAT: return row.real() != 0.0;
    default: warnType(key, row.type(), "a bool"); return defaultValue;
    }
}

int SettingsStore::getInt(const std::string& key, int defaultValue)
{
    RowReader row(findValue(key));
    if (!row) return defaultValue;
    if (row.type() == SQLITE_INTEGER) {
        sqlite3_int64 value = row.integer();
        if (value >= INT_MIN && value <= INT_MAX) return static_cast<int>(value);
        ENG_LOGW(kTag, "key \"%s\" holds %lld, out of the int range; using the default", key.c_str(),
                 static_cast<long long>(value));
        return defaultValue;
    }
    if (row.type() == SQLITE_FLOAT) {
        double value = row.real();
        // The range is checked before the cast, which is undefined beyond int. 3.7 gives 3 and
        // -3.7 gives -3; 1e10 falls through to the warning.
        if (value >= INT_MIN && value <= INT_MAX) return static_cast<int>(value);
    }
    warnType(key, row.type(), "an int");
    return defaultValue;
}

std::string SettingsStore::getString(const std::string& key, const std::string& defaultValue)
{
    RowReader row(findValue(key));
    if (!row) return defaultValue;
    if (row.type() == SQLITE_NULL) return defaultValue;
    if (row.type() == SQLITE_BLOB) {
        warnType(key, row.type(), "a string");
        return defaultValue;
    }
    // SQLite converts a number here, so a key set to 42 with setInt reads as the text 42.
    return row.text();
}

void SettingsStore::setBool(const std::string& key, bool value)
{
    setInt(key, value ? 1 : 0);
}

void SettingsStore::setInt(const std::string& key, int value)
{
    if (!ensureOpen() || !beginIfNeeded()) return;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, value);
    finishWrite(key);
}

void SettingsStore::setString(const std::string& key, const std::string& value)
{
    if (!ensureOpen() || !beginIfNeeded()) return;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    finishWrite(key);
}

void SettingsStore::finishWrite(const std::string& key)
{
    int rc = stepAndReset(upsert_);
    if (rc == SQLITE_DONE) return;
    ENG_LOGE(kTag, "cannot store key \"%s\" in %s: %s", key.c_str(), path_.c_str(), sqlite3_errmsg(db_));
    // Outside a batch a failed write usually undoes just itself and the earlier sets stay pending;
    // autocommit back on means SQLite rolled those back too.
    if (batchDepth_ > 0) {
        abandonBatch();
    } else if (sqlite3_get_autocommit(db_)) {
        ENG_LOGE(kTag, "unflushed settings before \"%s\" are lost", key.c_str());
        inTransaction_ = false;
    }
}

bool SettingsStore::flush()
{
    // True here does not mean saved: the commit comes when the outermost Batch is destroyed.
    if (batchDepth_ > 0) return true;
    if (!db_ || !inTransaction_) return true;
    return commit();
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store)
{
    // Earlier unflushed sets are not the batch's: commit them on their own.
    if (store_.batchDepth_ == 0) store_.flush();
    ++store_.batchDepth_;
}

SettingsStore::Batch::~Batch()
{
    // Lowered before flush, which does nothing while the depth is above 0. After an abandoned
    // batch inTransaction_ is false, so that flush has nothing to commit.
    if (--store_.batchDepth_ > 0) return;
    store_.batchBroken_ = false;
    store_.flush();
}

}  // namespace eng
