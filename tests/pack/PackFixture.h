// The generated placeholder pack as the game meets it on a device: the
// archives as the resource server holds them, and, once unpacked, a
// writable directory W whose "resource" folder the download screen has
// filled (names recorded), beside the packaged "app" folder as asset root.
//
// The pack lives in SW_BINARY_DIR "/assets"; the first fixture of a process
// runs scripts/generate-assets.sh on it, which makes it when it is missing
// or out of date and otherwise returns at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "download/ResourceDownloadLayer.h"
#include "objects/LogCapture.h"
#include "storage/TempDirectory.h"
#include "support/HeadlessFixture.h"

class GameApplication;

namespace pack_test {

// The pack folder ("" when generating it failed).
const std::string& packRoot();
// An archive of the table where the resource server keeps it.
std::string serverArchive(const _ZipResourceInfo& info);

// The headless platform, a fresh W (settings store inside) and the log.
class PackFixture : public swtest::HeadlessFixture {
protected:
    PackFixture();
    ~PackFixture() override;
    void SetUp() override;
    void TearDown() override;

    const std::string& writable() const { return writable_.path(); }
    // Unpacks every archive of the table as the download screen does and
    // records its name; false (with a failure) when one does not unpack.
    bool unpackAllArchives();
    // GameApplication's launch over the pack (search paths, preloads,
    // sheets, the title), then one frame.
    void launch();

    // Pictures some look-up could not find since SetUp or the last forget.
    std::vector<std::string> missingPictures() const;
    void forgetMissingPictures();
    // Everything logged since SetUp.
    const LogCapture& log() const { return log_; }

private:
    TempDirectory writable_;
    LogCapture log_;
    std::unique_ptr<GameApplication> application_;
    std::vector<std::string> savedSearchPaths_;
    std::string savedWritablePath_;
    std::string savedAssetRoot_;
};

// Every archive unpacked, then the game launched over the pack.
class LaunchedPackFixture : public PackFixture {
protected:
    void SetUp() override;
};

}  // namespace pack_test
