// The archives against the download screen's table: the byte sizes it
// counts progress and free space with, and the file counts its archive
// check asks of each unpacked folder, unpacked by the game's own unpacker.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "download/PrivateFileUtil.h"
#include "pack/PackFixture.h"
#include "stage/StageLayer.h"

// Table rows print as their folder in failure messages.
static void PrintTo(const _ZipResourceInfo& info, std::ostream* out)
{
    *out << info.dirName;
}

namespace pack_test {
namespace {

namespace fs = std::filesystem;

class ArchiveTest : public PackFixture, public ::testing::WithParamInterface<_ZipResourceInfo> {};

TEST_P(ArchiveTest, HasTheTableSizeAndUnpacksIntoItsFolderWithTheCountedFiles)
{
    const _ZipResourceInfo& info = GetParam();
    const std::string archive = serverArchive(info);
    std::error_code error;
    EXPECT_EQ(fs::file_size(archive, error), static_cast<std::uintmax_t>(info.fileSize)) << archive;

    const std::string resource = ResourceDownloadLayer::getResourcePath();
    ASSERT_TRUE(PrivateFileUtil::unzipFileToDir(archive.c_str(), resource.c_str(), false));
    std::vector<std::string> top;
    for (const fs::directory_entry& entry : fs::directory_iterator(resource)) top.push_back(entry.path().filename());
    EXPECT_EQ(top, std::vector<std::string>{info.dirName});
    EXPECT_EQ(PrivateFileUtil::countFile(ResourceDownloadLayer::getUnpackedPath(info).c_str()), info.fileCount);
    EXPECT_TRUE(fs::exists(archive)) << "kept: the unpacker was told not to delete it";
}

INSTANTIATE_TEST_SUITE_P(Table, ArchiveTest, ::testing::ValuesIn(kZipResourceTable),
                         [](const ::testing::TestParamInfo<_ZipResourceInfo>& param) {
                             return std::string(param.param.dirName);
                         });

class ArchiveCheckTest : public PackFixture {};

TEST_F(ArchiveCheckTest, NeedsNothingForAnyDayOnceEveryArchiveIsUnpacked)
{
    for (int day = StageLayer::kMonday; day <= StageLayer::kFriday; ++day)
        EXPECT_TRUE(ResourceDownloadLayer::checkZipResources(day).any()) << "day " << day << " before";
    ASSERT_TRUE(unpackAllArchives());
    for (int day = StageLayer::kMonday; day <= StageLayer::kFriday; ++day) {
        const ZipResourceNeeds needs = ResourceDownloadLayer::checkZipResources(day);
        EXPECT_EQ(needs.tasks, 0) << "day " << day;
    }
}

}  // namespace
}  // namespace pack_test
