// A process killed with SIGKILL in the middle of a batch leaves the store
// with all of the batch or none of it, and the store opens cleanly after.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/storage/SettingsStore.h"
#include "objects/LogCapture.h"
#include "storage/RawDatabase.h"
#include "storage/TempDirectory.h"

namespace {

using eng::SettingsStore;

// Large enough that SQLite spills uncommitted pages into its write-ahead
// log before the commit: the log the kill leaves holds frames of a
// transaction that never committed, which the next open must ignore.
constexpr int kBatchKeys = 5000;
const std::string kBatchValue(1000, 'p');

enum class KillPoint { InsideBatch, AfterInnerBatch, AfterOuterBatch };

[[noreturn]] void reportReadyAndWait(int readyFd)
{
    char ready = 'r';
    if (::write(readyFd, &ready, 1) != 1) ::_exit(3);
    for (;;) ::pause();
}

// The child's life: one batch (an inner one inside an outer one), killed
// by the parent at `point`.
[[noreturn]] void runChild(const std::string& directory, KillPoint point, int readyFd)
{
    SettingsStore store(directory);
    {
        SettingsStore::Batch outer(store);
        {
            SettingsStore::Batch inner(store);
            store.setInt("existing", 2);
            for (int i = 0; i < kBatchKeys; ++i) store.setString("batch_" + std::to_string(i), kBatchValue);
            if (point == KillPoint::InsideBatch) reportReadyAndWait(readyFd);
        }
        store.flush();
        if (point == KillPoint::AfterInnerBatch) reportReadyAndWait(readyFd);
    }
    reportReadyAndWait(readyFd);
}

// Kills and reaps the child however the test leaves.
class ChildProcess {
public:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    ~ChildProcess() { killAndReap(); }
    int killAndReap()
    {
        int status = 0;
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        return status;
    }

private:
    pid_t pid_;
};

struct KillCase {
    const char* name;
    KillPoint point;
    bool batchKept;
};

TEST(SettingsStoreKillTest, SigkillMidBatchLeavesAllOrNothing)
{
    const KillCase cases[] = {
        {"inside the batch", KillPoint::InsideBatch, false},
        {"after the inner batch, inside the outer", KillPoint::AfterInnerBatch, false},
        {"after the outermost batch", KillPoint::AfterOuterBatch, true},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        {
            SettingsStore before(dir.path());
            before.setInt("existing", 1);
            before.setString("untouched", "u");
            ASSERT_TRUE(before.flush());
        }

        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFds[0]);
            runChild(dir.path(), c.point, pipeFds[1]);
        }
        ChildProcess child(pid);
        ::close(pipeFds[1]);
        char ready = 0;
        ASSERT_EQ(::read(pipeFds[0], &ready, 1), 1) << "the child died before its kill point";
        ::close(pipeFds[0]);
        int status = child.killAndReap();
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);

        std::string file = dir.file(SettingsStore::kFileName);
        // The killed run leaves its log, holding the batch's pages, for the
        // next open to replay or ignore.
        std::error_code error;
        EXPECT_GT(std::filesystem::file_size(file + "-wal", error), kBatchValue.size() * kBatchKeys / 2) << error.message();

        LogCapture log;
        SettingsStore after(dir.path());
        EXPECT_EQ(after.getInt("existing", 0), c.batchKept ? 2 : 1);
        EXPECT_EQ(after.getString("untouched", ""), "u");
        EXPECT_EQ(after.getString("batch_" + std::to_string(kBatchKeys - 1), ""), c.batchKept ? kBatchValue : "");
        EXPECT_EQ(log.count("E/"), 0u);
        after.close();

        // A clean close folds the log into the file and removes it.
        EXPECT_TRUE(dir.filesStartingWith("UserDefault.sqlite-").empty());
        EXPECT_TRUE(dir.filesStartingWith("UserDefault.sqlite.damaged").empty());
        RawDatabase raw(file);
        EXPECT_EQ(raw.scalar("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(raw.scalar("SELECT count(*) FROM user_default WHERE key LIKE 'batch_%'"),
                  std::to_string(c.batchKept ? kBatchKeys : 0));
    }
}

}  // namespace
