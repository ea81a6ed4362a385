// What every transport of FileDownload shares (the curl worker natively,
// the page's fetch in a browser): the process-wide flags, the slow-transfer
// setting, and how a transfer claims and gives back the one slot.
#pragma once

#include <memory>

#include "download/FileDownload.h"

namespace file_download {

// The slot for a transfer to path from url: false while another transfer
// runs, or (with a warning) when either is missing.
bool claim(const char* path, const char* url);
// The claim undone when the transfer could not start at all.
void release();
// The end of a transfer: its object's outcome and flags first, then the
// process-wide ones, so that a poll that sees the slot free sees both.
void finish(FileDownload::State& state, bool ok);

long lowSpeedLimit();
long lowSpeedTime();

}  // namespace file_download
