// FileDownload in the browser: no threads and no libcurl there, so the
// transfer is the page's own fetch (src/download/FileDownloadWeb.js), run by
// the browser's event loop between frames. It reports into the same shared
// state the worker thread does, so the screen polls it the same way.
// Native builds compile FileDownload.cpp instead.
#ifdef __EMSCRIPTEN__

#include "download/FileDownload.h"
#include "download/FileDownloadShared.h"

#include "engine/base/Log.h"

#include <array>
#include <string>

extern "C" {
void sw_fetch_start(const char* path, const char* url, const char* user, const char* password, double lowSpeedLimit,
                    double lowSpeedTime, void (*report)(int kind, double value));
void sw_fetch_text(char* buffer, int size);
}

namespace {

constexpr const char* kTag = "FileDownload";
// A line at every quarter of the expected size.
constexpr int kProgressLogStep = 25;

enum Report { kProgress = 0, kInfo = 1, kWarning = 2, kSucceeded = 3, kFailed = 4 };

// The one transfer running: what its reports go to.
struct Transfer {
    std::shared_ptr<FileDownload::State> state;
    double expectedSize = 0;
    int loggedPercent = 0;
};
Transfer g_transfer;

std::string reportText()
{
    std::array<char, 1024> text{};
    sw_fetch_text(text.data(), static_cast<int>(text.size()));
    return text.data();
}

void onReport(int kind, double value)
{
    Transfer& transfer = g_transfer;
    if (!transfer.state) return;
    switch (kind) {
    case kProgress: {
        const int percent = FileDownload::percentOf(value, transfer.expectedSize);
        transfer.state->progress.store(percent, std::memory_order_relaxed);
        if (percent >= transfer.loggedPercent + kProgressLogStep) {
            transfer.loggedPercent = percent - percent % kProgressLogStep;
            ENG_LOGI(kTag, "%d%% (%.0f bytes)", percent, value);
        }
        return;
    }
    case kInfo: ENG_LOGI(kTag, "%s", reportText().c_str()); return;
    case kWarning: ENG_LOGW(kTag, "%s", reportText().c_str()); return;
    case kSucceeded:
    case kFailed: {
        const bool ok = kind == kSucceeded;
        if (ok)
            ENG_LOGI(kTag, "%s", reportText().c_str());
        else
            ENG_LOGW(kTag, "%s", reportText().c_str());
        // Let go first: the slot freed, a new transfer may start at once.
        const std::shared_ptr<FileDownload::State> state = std::move(transfer.state);
        file_download::finish(*state, ok);
        return;
    }
    default: return;
    }
}

}  // namespace

bool FileDownload::download(const char* path, const char* url, double size, const char* user,
                            const char* password)
{
    if (!file_download::claim(path, url)) return false;
    state_->success.store(false);
    state_->running.store(true);
    started_ = true;
    g_transfer = {state_, size, 0};
    // Its reports may come at once (a file that cannot be opened).
    sw_fetch_start(path, url, user ? user : "", password ? password : "",
                   static_cast<double>(file_download::lowSpeedLimit()),
                   static_cast<double>(file_download::lowSpeedTime()), onReport);
    return true;
}

#endif
