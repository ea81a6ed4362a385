/*
 * Keeps the single download slot in process-wide atomics, with the transfer arithmetic beside it.
 * A transport calls claim() first and gives the slot back through finish(), or release() if
 * nothing started; until then further claims are refused. Polls read the same flags without a
 * lock.
 */
#include "download/FileDownloadShared.h"

#include "engine/base/Log.h"

#include <atomic>
#include <climits>

namespace {

std::atomic<bool> g_running{false};
std::atomic<bool> g_success{false};
std::atomic<long> g_lowSpeedLimit{FileDownload::kDefaultLowSpeedLimit};
std::atomic<long> g_lowSpeedTime{FileDownload::kDefaultLowSpeedTime};

}  // namespace

namespace file_download {

bool claim(const char* path, const char* url)
{
    bool idle = false;
    // Test and set are one atomic step, so two callers cannot both win; the loser leaves the
    // running transfer's flags untouched.
    if (!g_running.compare_exchange_strong(idle, true)) return false;
    g_success.store(false);
    if (path && url) return true;
    ENG_LOGW("FileDownload", "download needs a path and an address");
    g_running.store(false);
    return false;
}

void release()
{
    g_running.store(false);
}

void finish(FileDownload::State& state, bool ok)
{
    // A failure needs no store here, because claim() already cleared the flag.
    if (ok) g_success.store(true);
    state.success.store(ok);
    state.running.store(false);
    g_running.store(false);
}

long lowSpeedLimit()
{
    return g_lowSpeedLimit.load();
}

long lowSpeedTime()
{
    return g_lowSpeedTime.load();
}

}  // namespace file_download

std::unique_ptr<FileDownload> FileDownload::create()
{
    return std::unique_ptr<FileDownload>(new FileDownload());
}

bool FileDownload::download(const char* path, const char* url, double size)
{
    return download(path, url, size, "", "");
}

bool FileDownload::isWorkThread()
{
    return g_running.load();
}

bool FileDownload::isWorkSuccess()
{
    return g_success.load();
}

void FileDownload::setLowSpeedLimit(long bytesPerSecond, long seconds)
{
    g_lowSpeedLimit.store(bytesPerSecond);
    g_lowSpeedTime.store(seconds);
}

void FileDownload::resetLowSpeedLimit()
{
    setLowSpeedLimit(kDefaultLowSpeedLimit, kDefaultLowSpeedTime);
}

int FileDownload::percentOf(double received, double expected)
{
    // The negated tests also turn NaN into 0; 300 of 400 bytes gives 75.
    if (!(expected > 0) || !(received > 0)) return 0;
    const double percent = received / expected * 100.0;
    // Converting a double beyond the int range is undefined, so the clamp comes before the cast.
    if (!(percent < static_cast<double>(INT_MAX))) return INT_MAX;
    return static_cast<int>(percent);
}
