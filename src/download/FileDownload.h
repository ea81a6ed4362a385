// One HTTP transfer into a local file on a detached background thread.
//
// The main thread starts a transfer with download() and polls it once a
// frame: while isWorkThread() is true it reads getProgress(); once it is
// false, isWorkSuccess() tells the outcome. Only one worker exists at a time,
// so the running and success flags are process-wide. An object whose
// download() found another worker running started nothing: hasStarted()
// says so, and its own isRunning() / isSucceeded() never report that other
// worker's transfer.
#pragma once

#include <atomic>
#include <memory>

class FileDownload {
public:
    // Values the worker uses unless a test sets others.
    static constexpr long kDefaultLowSpeedLimit = 1000;  // bytes per second
    static constexpr long kDefaultLowSpeedTime = 10;     // seconds

    static std::unique_ptr<FileDownload> create();

    FileDownload(const FileDownload&) = delete;
    FileDownload& operator=(const FileDownload&) = delete;
    ~FileDownload() = default;

    // Fetches url into path (truncating it), expecting size bytes. Does
    // nothing at all while a worker runs (and returns false). Returns at once.
    bool download(const char* path, const char* url, double size);
    // The same with HTTP credentials; they are sent only when both are
    // non-empty.
    bool download(const char* path, const char* url, double size, const char* user,
                  const char* password);

    // Percent of the expected size received so far; may pass 100 when the
    // file is larger than expected.
    int getProgress() const { return state_->progress.load(std::memory_order_relaxed); }

    // This object's own transfer: started, still running, and its outcome.
    bool hasStarted() const { return started_; }
    bool isRunning() const { return started_ && state_->running.load(); }
    bool isSucceeded() const { return started_ && !state_->running.load() && state_->success.load(); }

    static bool isWorkThread();
    static bool isWorkSuccess();

    // A transfer slower than bytesPerSecond for seconds in a row fails.
    // Read when a download starts.
    static void setLowSpeedLimit(long bytesPerSecond, long seconds);
    static void resetLowSpeedLimit();

    // received / expected * 100, truncated toward zero; 0 without a
    // positive expected size, clamped to the int range.
    static int percentOf(double received, double expected);

    // What the worker reports; shared with it, so the worker never writes
    // into a dead object even if the caller drops this one early.
    struct State {
        std::atomic<int> progress{0};
        std::atomic<bool> running{false};
        std::atomic<bool> success{false};
    };

private:
    FileDownload() = default;

    std::shared_ptr<State> state_ = std::make_shared<State>();
    bool started_ = false;
};
