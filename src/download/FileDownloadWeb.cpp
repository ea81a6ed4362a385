// Placeholder for the browser build's download (the browser's fetch):
// every transfer fails at once with a logged error, as when libcurl cannot
// be loaded natively, so the download screen shows its failure. The fetch
// download replaces this file.
#include "download/FileDownload.h"

#include <climits>

#include "engine/base/Log.h"

namespace {
constexpr const char* kTag = "FileDownload";
}  // namespace

std::unique_ptr<FileDownload> FileDownload::create()
{
    return std::unique_ptr<FileDownload>(new FileDownload());
}

bool FileDownload::download(const char* path, const char* url, double size)
{
    return download(path, url, size, "", "");
}

bool FileDownload::download(const char*, const char* url, double, const char*, const char*)
{
    ENG_LOGE(kTag, "no download in this build yet: %s", url ? url : "(no address)");
    return false;
}

bool FileDownload::isWorkThread()
{
    return false;
}

bool FileDownload::isWorkSuccess()
{
    return false;
}

void FileDownload::setLowSpeedLimit(long, long) {}

void FileDownload::resetLowSpeedLimit() {}

int FileDownload::percentOf(double received, double expected)
{
    if (!(expected > 0) || !(received > 0)) return 0;
    const double percent = received / expected * 100.0;
    if (!(percent < static_cast<double>(INT_MAX))) return INT_MAX;
    return static_cast<int>(percent);
}
