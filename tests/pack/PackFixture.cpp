/*
 * Gives each test a fresh writable directory, points the process-wide file utilities and settings
 * store at it, and puts the earlier paths back afterwards. A launched test goes through SetUp,
 * then unpacking, then launch, and each step relies on the one before. Missing pictures are not
 * counted by the game: they are read back from the captured log, by the wording of its warning
 * line.
 */
#include "pack/PackFixture.h"

#include <cstdlib>

#include "app/GameApplication.h"
#include "download/PrivateFileUtil.h"
#include "engine/director/Director.h"
#include "engine/scene/Pictures.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "save/PrivateUserDefault.h"

namespace pack_test {

namespace {
constexpr const char* kMissingPicture = "W/Assets: missing picture ";

std::string quoted(const std::string& text)
{
    // Inside single quotes the shell takes everything literally except the quote itself, so each
    // one closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
}  // namespace

const std::string& packRoot()
{
    // A function-local static, so the script runs once per process; a failure is kept too, and
    // later fixtures get the same empty string.
    static const std::string root = [] {
        const std::string pack = SW_BINARY_DIR "/assets";
        const std::string command = quoted(SW_SOURCE_DIR "/scripts/generate-assets.sh") + " " + quoted(pack);
        return std::system(command.c_str()) == 0 ? pack : std::string();
    }();
    return root;
}

std::string serverArchive(const _ZipResourceInfo& info)
{
    return packRoot() + "/server/zipgames/" + info.fileName;
}

PackFixture::PackFixture() = default;
PackFixture::~PackFixture() = default;

void PackFixture::SetUp()
{
    HeadlessFixture::SetUp();
    ASSERT_FALSE(packRoot().empty()) << "scripts/generate-assets.sh failed";
    ASSERT_FALSE(writable().empty());
    eng::FileUtils& files = eng::FileUtils::instance();
    savedSearchPaths_ = files.searchPaths();
    savedWritablePath_ = files.getWritablePath();
    savedAssetRoot_ = files.assetRoot();
    files.setWritablePath(writable() + "/");
    eng::SettingsStore::instance().setDirectory(writable());
    eng::Pictures::resetMissingLog();
}

void PackFixture::TearDown()
{
    eng::Director::instance().end();
    application_.reset();
    HeadlessFixture::TearDown();
    eng::FileUtils& files = eng::FileUtils::instance();
    files.setAssetRoot(savedAssetRoot_);
    files.setSearchPaths(savedSearchPaths_);
    files.setWritablePath(savedWritablePath_);
    eng::SettingsStore::instance().close();
    eng::SettingsStore::instance().setDirectory("");
}

bool PackFixture::unpackAllArchives()
{
    const std::string resource = ResourceDownloadLayer::getResourcePath();
    for (const _ZipResourceInfo& info : kZipResourceTable) {
        // Stops at the first archive that fails; those before it stay unpacked and recorded.
        if (!PrivateFileUtil::unzipFileToDir(serverArchive(info).c_str(), resource.c_str(), false)) {
            ADD_FAILURE() << info.fileName << " does not unpack";
            return false;
        }
        // Recorded only after unpacking succeeded, so a name never stands for a failed archive.
        PrivateUserDefault::setZipResourceFileName(info.index, info.fileName);
    }
    return true;
}

void PackFixture::launch()
{
    eng::FileUtils::instance().setAssetRoot(packRoot() + "/app");
    application_ = std::make_unique<GameApplication>();
    ASSERT_TRUE(application_->applicationDidFinishLaunching());
    advanceFrames(1);
}

void LaunchedPackFixture::SetUp()
{
    PackFixture::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the failure has to be
    // checked here before going on.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(unpackAllArchives());
    launch();
}

std::vector<std::string> PackFixture::missingPictures() const
{
    const std::string prefix = kMissingPicture;
    std::vector<std::string> names;
    // Searching back from position 0 matches only at the start of a line, so a line quoting the
    // warning further in is not counted.
    for (const std::string& line : log_.lines())
        if (line.rfind(prefix, 0) == 0) names.push_back(line.substr(prefix.size()));
    return names;
}

void PackFixture::forgetMissingPictures()
{
    log_.clear();
    eng::Pictures::resetMissingLog();
}

}  // namespace pack_test
