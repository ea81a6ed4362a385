// unpackFolderArchive: an archive of one top folder replaces that folder
// all or nothing; hostile archives of every kind are refused and change
// nothing, after which the good archive unpacks.
#include "download/PrivateFileUtil.h"

#include "TempTree.h"
#include "support/PngBytes.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using swtest::patternBytes;
using swtest::readFile;
using swtest::TempDir;
using swtest::TreePicture;
using swtest::ZipBuilder;

namespace {

// Runs PrivateFileUtil::unpackFolderArchive on zip archives built by the tests and judges it by
// what is on disk afterwards. A test prepares the resource folder, builds a ZipBuilder, and passes
// it to unpack(), which writes archive.zip in the scratch tree and unpacks from there. Refusals
// are checked by comparing a picture of the tree taken before the call with one taken after it, so
// a stray file beside the folder shows up as well as a changed one. Successes are checked against
// the contents or the number of entries the resource folder should then have.
constexpr const char* kTop = "stage_01_mon";
constexpr int kStoredMethod = 0;
constexpr int kBzip2Method = 12;
constexpr int kEncryptedFlag = 1;

class FolderArchiveTest : public ::testing::Test {
protected:
    // An ASSERT inside the helper only returns from the helper. The wrapper turns that into a stop
    // here, so no test runs on a half-built tree.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(swtest::makeWritableBesideOutside(temp)); }

    // SetUp makes only "w", so the resource folder does not exist until a test or the unpack
    // creates it. The trailing slash lets callers append kTop directly.
    std::string resource() const { return temp / "w/resource/"; }
    std::string archive() const { return temp / "archive.zip"; }
    // Covers the outside folder too, so a write that escapes the resource folder is noticed. The
    // archive is dropped because unpack() writes it between the two pictures being compared, and
    // it would make them differ.
    TreePicture everything() const
    {
        TreePicture picture = swtest::pictureOf(temp.path());
        picture.erase("archive.zip");
        return picture;
    }

    // Limits a good archive of this test keeps well within.
    static UnzipLimits testLimits() { return {.topFolder = kTop, .maxBytes = 64 * 1024, .maxEntries = 8}; }

    // Three entries in all, the folder and two small files. Tests that expect success rely on that
    // count when they check the size of the resulting tree.
    static ZipBuilder good()
    {
        ZipBuilder zip;
        zip.folder(kTop).file(std::string(kTop) + "/a.png", "new a").file(std::string(kTop) + "/b.png", "new b");
        return zip;
    }

    // A resource folder holding an old kTop; the whole tree as it then is.
    TreePicture withOldFolder()
    {
        // Removing the folder first gives the same start in each round of a loop, whatever the
        // round before unpacked there.
        PrivateFileUtil::removeDir(resource().c_str());
        EXPECT_TRUE(PrivateFileUtil::createDirectory(resource().c_str()));
        EXPECT_TRUE(PrivateFileUtil::createDirectory((resource() + kTop).c_str()));
        EXPECT_TRUE(swtest::writeFile(resource() + kTop + "/old.png", "old"));
        return everything();
    }

    bool unpack(const ZipBuilder& zip, const UnzipLimits& limits)
    {
        // A failed write is recorded here, so that a refusal caused by a missing archive is not
        // mistaken for the expected one.
        EXPECT_TRUE(zip.writeTo(archive()));
        return PrivateFileUtil::unpackFolderArchive(archive().c_str(), resource().c_str(), limits);
    }

    TempDir temp;
};

TEST_F(FolderArchiveTest, HostileArchivesChangeNothingAndTheGoodOneThenUnpacks)
{
    const std::string top = std::string(kTop) + "/";
    struct Case {
        const char* what;
        std::function<void(ZipBuilder&)> add;  // after a good folder entry and one good file
        // Initialised by default so that a case may leave it out, as those below do.
        UnzipLimits limits = testLimits();
    };
    // Each addition follows two valid entries, so the refusal has to hold even when good ones come
    // first. For the entry limit, the folder, a.png and eight more make 10 against 8. For the byte
    // limit, 200 * 1024 is 204800 against 65536. The duplicates repeat the a.png that is already
    // in the archive.
    const Case cases[] = {
        {"entries adding up to more bytes than allowed",
         [&](ZipBuilder& z) { z.file(top + "bomb.png", std::string(200 * 1024, '\0')); }},
        {"one entry declaring more bytes than allowed",
         [&](ZipBuilder& z) { z.rawFile(top + "big.png", "small", kStoredMethod, 0, std::int64_t{1} << 40); }},
        {"more entries than allowed",
         [&](ZipBuilder& z) {
             for (int i = 0; i < 8; ++i) z.file(top + "many_" + std::to_string(i) + ".png", "x");
         }},
        {"a method other than stored or deflate", [&](ZipBuilder& z) { z.rawFile(top + "c.png", "data", kBzip2Method); }},
        {"an encrypted entry", [&](ZipBuilder& z) { z.rawFile(top + "c.png", "data", kStoredMethod, kEncryptedFlag); }},
        {"a control character in a name", [&](ZipBuilder& z) { z.file(top + "c\x1b[2J.png", "data"); }},
        {"a delete character in a name", [&](ZipBuilder& z) { z.file(top + "c\x7f.png", "data"); }},
        {"a duplicate name", [&](ZipBuilder& z) { z.file(top + "a.png", "again"); }},
        {"a duplicate spelled otherwise", [&](ZipBuilder& z) { z.file(top + "./a.png", "again"); }},
        {"an entry outside the top folder", [&](ZipBuilder& z) { z.file("stage_02_tue/c.png", "data"); }},
        {"a file at the top", [&](ZipBuilder& z) { z.file("c.png", "data"); }},
        {"declared size one byte larger",
         [&](ZipBuilder& z) { z.rawFile(top + "c.png", patternBytes(3000), kStoredMethod, 0, 1); }},
        {"declared size one byte smaller",
         [&](ZipBuilder& z) { z.rawFile(top + "c.png", patternBytes(3000), kStoredMethod, 0, -1); }},
        {"a damaged CRC", [&](ZipBuilder& z) { z.fileWithBadCrc(top + "c.png", patternBytes(3000)); }},
        {"a name that climbs", [&](ZipBuilder& z) { z.file(top + "../../outside/keep.png", "hostile"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the macro because the assignment runs in the macro's own block.
        TreePicture before;
        ASSERT_NO_FATAL_FAILURE(before = withOldFolder());

        ZipBuilder hostile;
        // Both the name and the contents differ from old.png, so even a partial replacement would
        // change the picture.
        hostile.folder(kTop).file(top + "a.png", "new a");
        c.add(hostile);
        EXPECT_FALSE(unpack(hostile, c.limits));
        EXPECT_EQ(everything(), before) << "the old folder stays, nothing is left beside it";

        // Run straight after the refusal and with the same limits, to show that nothing left
        // behind blocks a later unpack.
        ASSERT_TRUE(unpack(good(), c.limits));
        // The whole map is compared, so old.png must be gone: the folder is replaced, not merged
        // with the old one.
        EXPECT_EQ(swtest::pictureOf(resource()), (TreePicture{{kTop, "dir"},
                                                              {top + "a.png", "file:new a"},
                                                              {top + "b.png", "file:new b"}}));
    }
}

// Whole as zip archives but wrong inside: short of the files the folder
// should hold, or holding a damaged picture. Refused like a damaged
// archive; the old folder stays.
TEST_F(FolderArchiveTest, ArchivesWrongInsideChangeNothing)
{
    const std::string top = std::string(kTop) + "/";
    const std::string picture = swtest::pngBytes();
    UnzipLimits checked = testLimits();
    // Two is the least number accepted. The .DS_Store case has two files and is still refused, so
    // that name must not count towards it.
    checked.minFiles = 2;
    checked.checkPictures = true;
    std::string damaged = picture;
    // Counted from the end, IEND takes 12 bytes and IDAT's CRC 4, so the last data byte is at size
    // - 17 and this one is three before it.
    damaged[damaged.size() - 20] ^= 0x10;  // inside IDAT's data
    struct Case {
        const char* what;
        ZipBuilder zip;
    };
    // The upper-case b.PNG expects the picture check to ignore the case of the extension. Its 40
    // bytes are the signature (8), the whole IHDR chunk (25) and 7 bytes of the next chunk.
    Case cases[] = {
        {"only the folder", ZipBuilder().folder(kTop)},
        {"one file short", ZipBuilder().folder(kTop).file(top + "a.png", picture)},
        {"two files, one of them .DS_Store",
         ZipBuilder().folder(kTop).file(top + "a.png", picture).file(top + ".DS_Store", "finder")},
        {"a picture with a damaged chunk",
         ZipBuilder().folder(kTop).file(top + "a.png", picture).file(top + "b.png", damaged)},
        {"a picture cut short",
         ZipBuilder().folder(kTop).file(top + "a.png", picture).file(top + "b.PNG", picture.substr(0, 40))},
        {"a picture that is text", ZipBuilder().folder(kTop).file(top + "a.png", picture).file(top + "b.png", "b")},
        // The picture's own check gives the entry's CRC: still compared.
        {"a whole picture whose entry CRC is wrong",
         ZipBuilder().folder(kTop).file(top + "a.png", picture).fileWithBadCrc(top + "b.png", picture)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreePicture before;
        ASSERT_NO_FATAL_FAILURE(before = withOldFolder());
        EXPECT_FALSE(unpack(c.zip, checked));
        EXPECT_EQ(everything(), before);
    }
    // Three files satisfy the minimum of two, and c.txt shows that a file which is not named as a
    // picture passes with the picture check on.
    ZipBuilder whole;
    whole.folder(kTop).file(top + "a.png", picture).file(top + "b.png", swtest::pngBytes(5, 7)).file(top + "c.txt", "c");
    ASSERT_TRUE(unpack(whole, checked));
    EXPECT_EQ(PrivateFileUtil::countFile((resource() + kTop).c_str()), 3);
    EXPECT_EQ(readFile(resource() + kTop + "/a.png"), picture);
}

TEST_F(FolderArchiveTest, MacFolderBesideTheTopFolderIsAllowedAndRemoved)
{
    // Three good entries and three more make six, within the limit of eight, so the entry limit
    // plays no part.
    ZipBuilder zip = good();
    zip.folder("__MACOSX").folder(std::string("__MACOSX/") + kTop).file(std::string("__MACOSX/") + kTop + "/._a.png",
                                                                         "fork");
    ASSERT_TRUE(unpack(zip, testLimits()));
    EXPECT_EQ(swtest::pictureOf(resource()).size(), 3u) << "the folder and its two files";
}

TEST_F(FolderArchiveTest, AFileOrALinkInTheFoldersPlaceIsReplacedWithoutFollowingIt)
{
    struct Case {
        const char* what;
        std::function<void()> makeObstacle;
    };
    const Case cases[] = {
        {"a regular file", [&] { ASSERT_TRUE(swtest::writeFile(resource() + kTop, "in the way")); }},
        {"a link to a folder outside",
         [&] { ASSERT_EQ(::symlink((temp / "outside").c_str(), (resource() + kTop).c_str()), 0); }},
        {"a dangling link", [&] { ASSERT_EQ(::symlink("/nowhere", (resource() + kTop).c_str()), 0); }},
        {"a regular file for the resource folder itself",
         [&] {
             PrivateFileUtil::removeDir(resource().c_str());
             // Written without the trailing slash of resource(), since a path ending in a slash
             // cannot name a regular file.
             ASSERT_TRUE(swtest::writeFile(temp / "w/resource", "in the way"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous round left, so that each obstacle is put into an empty resource
        // folder.
        PrivateFileUtil::clearFolderPlace(resource().c_str());
        ASSERT_TRUE(PrivateFileUtil::createDirectory(resource().c_str()));
        c.makeObstacle();
        ASSERT_TRUE(unpack(good(), testLimits()));
        EXPECT_EQ(readFile(resource() + kTop + "/a.png"), "new a");
        // Had the link been followed, the outside folder would have lost keep.png or gained the
        // unpacked files. The contents and the count together rule out both.
        EXPECT_EQ(readFile(temp / "outside/keep.png"), "outside data");
        EXPECT_EQ(swtest::pictureOf(temp / "outside").size(), 1u);
    }
}

TEST_F(FolderArchiveTest, UnpackFoldersLeftByAKilledRunAreRemoved)
{
    ASSERT_TRUE(PrivateFileUtil::createDirectory(resource().c_str()));
    // The leftover carries the name of the same top folder plus a suffix. Its leading dot does not
    // hide it from pictureOf, so the count of 3 below fails if it stays.
    const std::string stale = resource() + ".unpack-" + kTop + "-AbC123";
    ASSERT_TRUE(PrivateFileUtil::createDirectory(stale.c_str()));
    ASSERT_TRUE(swtest::writeFile(stale + "/partial.png", patternBytes(1000)));
    ASSERT_TRUE(unpack(good(), testLimits()));
    EXPECT_EQ(swtest::pictureOf(resource()).size(), 3u) << "only the folder and its two files";
}

TEST_F(FolderArchiveTest, AnArchiveWithoutItsTopFolderFails)
{
    ZipBuilder empty;
    EXPECT_FALSE(unpack(empty, testLimits()));
    // pictureOf gives an empty map for a missing folder as well, so this holds whether or not the
    // resource folder was created.
    EXPECT_TRUE(swtest::pictureOf(resource()).empty());
}

}  // namespace
