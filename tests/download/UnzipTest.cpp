/*
 * Unpacks archives made by ZipBuilder into a temporary folder and checks the result, what is left
 * after a failure, and that nothing outside the destination changes. Most tests go through unpack,
 * which writes the archive and hands over to unpackExisting; that one compares pictures of the
 * surroundings before and after the call. Tests that damage or remove the archive first call
 * unpackExisting themselves. The destination is not made by the fixture: unzipFileToDir creates
 * it, but its parent must exist.
 */
#include "download/PrivateFileUtil.h"

#include "TempTree.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using swtest::pathExists;
using swtest::patternBytes;
using swtest::readFile;
using swtest::TempDir;
using swtest::TreePicture;
using swtest::ZipBuilder;

namespace {

// The unpack target sits two levels down, so names that climb one or two
// levels still land inside the checked temporary tree.
constexpr const char* kDest = "w/resource";

// Sets up a writable folder w with outside/keep.png beside it, new for each test. The destination
// is made by the unpack, or by the test when something must already lie in it.
class UnzipTest : public ::testing::Test {
protected:
    // A fatal failure in a called function does not stop its caller; the macro turns it into one
    // here, and GoogleTest then skips the test body.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(swtest::makeWritableBesideOutside(temp)); }

    // With no argument the result ends in a slash, as in "w/resource/", and that form is what the
    // unpack is given.
    std::string dest(const std::string& relative = "") const { return temp / (std::string(kDest) + "/" + relative); }
    std::string archive() const { return temp / "archive.zip"; }

    // Writes the archive and unpacks it into dest(), checking that not one
    // byte outside dest() changed.
    bool unpack(const ZipBuilder& zip, bool deleteZip = false)
    {
        // EXPECT, since ASSERT returns without a value and cannot be used in a function returning
        // bool.
        EXPECT_TRUE(zip.writeTo(archive()));
        return unpackExisting(deleteZip);
    }
    bool unpackExisting(bool deleteZip = false)
    {
        // Taken after the archive is written and just before the call, so the comparison covers
        // the unpack alone.
        const TreePicture before = outsideDest();
        const bool ok = PrivateFileUtil::unzipFileToDir(archive().c_str(), dest().c_str(), deleteZip);
        EXPECT_EQ(outsideDest(), before) << "something outside the destination changed";
        return ok;
    }

    // The archive is left out because deleteZip may rightly remove it. The folder w stays in, so a
    // name such as "../escape.txt", which would land in w, is noticed.
    TreePicture outsideDest() const
    {
        TreePicture picture = swtest::outsideOf(swtest::pictureOf(temp.path()), kDest);
        picture.erase("archive.zip");
        return picture;
    }
    // A missing destination also gives an empty picture, so tests that need the folder to exist
    // check that separately.
    TreePicture destPicture() const { return swtest::pictureOf(dest()); }

    void makeLink(const std::string& target, const std::string& relativeToDest)
    {
        ASSERT_EQ(::symlink(target.c_str(), dest(relativeToDest).c_str()), 0);
    }

    TempDir temp;
};

TEST_F(UnzipTest, FolderEntriesThenFilesUnpackByteForByte)
{
    const std::string big = patternBytes(5000);  // several copy chunks
    ZipBuilder zip;
    // Folder names are given both with and without a trailing slash, and each folder comes before
    // the files in it. top.txt is empty and must still be created.
    zip.folder("chara").file("chara/a.png", big).folder("chara/sub/").file("chara/sub/b.png", "b").file("top.txt",
                                                                                                       "");
    ASSERT_TRUE(unpack(zip));
    EXPECT_EQ(destPicture(), (TreePicture{{"chara", "dir"},
                                          {"chara/a.png", "file:" + big},
                                          {"chara/sub", "dir"},
                                          {"chara/sub/b.png", "file:b"},
                                          {"top.txt", "file:"}}));
    // Counts below chara only, so a.png and sub/b.png make 2 and top.txt is left out.
    EXPECT_EQ(PrivateFileUtil::countFile(dest("chara").c_str()), 2);
}

TEST_F(UnzipTest, NamesUpTo511BytesAreKept)
{
    const std::string first(200, 'x'), second(200, 'y');
    // 200 + 1 + 200 + 1 + 109 = 511. It is split into parts because common file systems limit a
    // single name to 255 bytes.
    const std::string name = first + "/" + second + "/" + std::string(109, 'z');
    ASSERT_EQ(name.size(), 511u);
    ZipBuilder zip;
    zip.folder(first).folder(first + "/" + second).file(name, "long");
    ASSERT_TRUE(unpack(zip));
    EXPECT_EQ(readFile(dest(name)), "long");
}

TEST_F(UnzipTest, UnpackingAgainReplacesFiles)
{
    ASSERT_TRUE(unpack(ZipBuilder().file("a.png", "old")));
    // The second archive has the same entry, so an existing plain file is no obstacle and its old
    // content must be gone.
    ASSERT_TRUE(unpack(ZipBuilder().file("a.png", "new")));
    EXPECT_EQ(readFile(dest("a.png")), "new");
}

// Each hostile entry comes after a good one and before another good one: the
// first stays, the hostile one and everything after it write nothing.
TEST_F(UnzipTest, HostileNamesAreRefusedAndStopTheUnpack)
{
    const std::string first(200, 'x'), second(200, 'y');
    // No single part exceeds 200 bytes, so the file system would accept them and the refusal has
    // to come from the total length.
    const std::string overlong = first + "/" + second + "/" + std::string(150, 'z');  // 552 bytes
    struct Case {
        const char* what;
        std::string name;
        bool isFolder;
    };
    const Case cases[] = {
        {"climbs one level", "../escape.txt", false},
        {"climbs two levels", "../../escape.txt", false},
        {"climbs through a folder", "chara/../../escape.txt", false},
        {"folder that climbs", "../escaped-folder/", true},
        {"ends in ..", "chara/..", false},
        {"absolute inside the temp tree", temp / "outside/abs.txt", false},
        {"absolute folder", temp / "outside/abs-folder/", true},
        {"longer than the name buffer", overlong, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the last case kept; on the first pass there is no destination yet and the
        // call does nothing.
        PrivateFileUtil::removeDir(dest().c_str());
        ZipBuilder zip;
        // Makes the parent folders of the overlong name, so a missing folder cannot be the reason
        // for its failure.
        zip.file("before.png", "kept").folder("chara").folder(first).folder(first + "/" + second);
        if (c.isFolder)
            zip.folder(c.name);
        else
            zip.file(c.name, "hostile");
        zip.file("after.png", "never");
        // unpack also compares the surroundings, which is where an escaped file or folder would
        // appear.
        EXPECT_FALSE(unpack(zip));
        EXPECT_EQ(readFile(dest("before.png")), "kept");
        EXPECT_FALSE(pathExists(dest("after.png")));
        // Counts the whole destination, so a hostile entry stored under some altered name inside
        // it would be found too.
        EXPECT_EQ(PrivateFileUtil::countFile(dest().c_str()), 1) << "only before.png";
    }
}

TEST_F(UnzipTest, LinksOnDiskInTheWayAreNeverWrittenThrough)
{
    // linkName is relative to the destination; target is absolute and lies in the outside folder,
    // which the picture comparison in unpack covers.
    struct Case {
        const char* what;
        const char* linkName;
        std::string target;
        ZipBuilder zip;
    };
    Case cases[] = {
        {"folder link, file below it", "chara", temp / "outside", ZipBuilder().file("chara/evil.png", "x")},
        {"folder link, folder entry", "chara", temp / "outside",
         ZipBuilder().folder("chara").file("chara/evil.png", "x")},
        {"folder link, deeper folder entry", "chara", temp / "outside", ZipBuilder().folder("chara/sub/")},
        {"file link", "keep.png", temp / "outside/keep.png", ZipBuilder().file("keep.png", "x")},
        {"dangling link", "new.png", temp / "outside/new.png", ZipBuilder().file("new.png", "x")},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrivateFileUtil::removeDir(dest().c_str());
        // The link has to be in place before the unpack, so the destination is made here and not
        // by the unpack.
        ASSERT_TRUE(PrivateFileUtil::createDirectory(dest().c_str()));
        makeLink(c.target, c.linkName);
        EXPECT_FALSE(unpack(c.zip));
        // The link must survive as it was, with nothing beside it. For the dangling link, a write
        // through it would create outside/new.png, and unpack would report that.
        EXPECT_EQ(destPicture(), (TreePicture{{c.linkName, "link -> " + c.target}}));
    }
}

TEST_F(UnzipTest, HardLinkInTheWayIsReplacedNotWrittenThrough)
{
    ASSERT_TRUE(PrivateFileUtil::createDirectory(dest().c_str()));
    // Both names now share one file. Opening dest's name and truncating it would change
    // outside/keep.png as well, so the old name has to be removed before the new file is made.
    ASSERT_EQ(::link((temp / "outside/keep.png").c_str(), dest("keep.png").c_str()), 0);
    ASSERT_TRUE(unpack(ZipBuilder().file("keep.png", "from the archive")));
    EXPECT_EQ(readFile(dest("keep.png")), "from the archive");
}

TEST_F(UnzipTest, FileBeforeItsFolderEntryFails)
{
    ZipBuilder zip;
    // A file entry does not create its parent. The unpack stops there, so the folder entry after
    // it is not reached and the destination stays empty.
    zip.file("chara/a.png", "a").folder("chara");
    EXPECT_FALSE(unpack(zip));
    EXPECT_TRUE(destPicture().empty());
}

TEST_F(UnzipTest, MacFolderIsRemovedAfterTheUnpackWhateverItsOutcome)
{
    ZipBuilder good;
    good.folder("chara").file("chara/a.png", "a").folder("__MACOSX").folder("__MACOSX/chara").file(
        "__MACOSX/chara/._a.png", "resource fork");
    ASSERT_TRUE(unpack(good));
    EXPECT_EQ(destPicture(), (TreePicture{{"chara", "dir"}, {"chara/a.png", "file:a"}}));

    PrivateFileUtil::removeDir(dest().c_str());
    ZipBuilder failing;
    // The climbing name stops the unpack after __MACOSX was written, so the clean-up has to run on
    // the failing path as well.
    failing.folder("__MACOSX").file("__MACOSX/._a.png", "fork").file("../escape.png", "x");
    EXPECT_FALSE(unpack(failing));
    EXPECT_TRUE(destPicture().empty());
}

TEST_F(UnzipTest, MacFolderThatIsALinkLeavesItsTargetAlone)
{
    ASSERT_TRUE(PrivateFileUtil::createDirectory(dest().c_str()));
    // The clean-up after a good unpack meets a link under the name it removes. The comparison
    // inside unpack shows that keep.png behind it is still there.
    makeLink(temp / "outside", "__MACOSX");
    ASSERT_TRUE(unpack(ZipBuilder().file("a.png", "a")));
    EXPECT_EQ(readFile(dest("a.png")), "a");
}

TEST_F(UnzipTest, DamagedEntryFailsAndLeavesNoFile)
{
    ZipBuilder zip;
    // The damaged entry sits between two good ones: the first stays, the file begun for the
    // damaged one is removed, and the last is not reached.
    zip.file("good.png", "good").fileWithBadCrc("bad.png", patternBytes(3000)).file("after.png", "after");
    EXPECT_FALSE(unpack(zip));
    EXPECT_EQ(destPicture(), (TreePicture{{"good.png", "file:good"}}));
}

TEST_F(UnzipTest, TruncatedArchivesFailAndWriteNothing)
{
    ZipBuilder zip;
    zip.folder("chara").file("chara/a.png", patternBytes(4000)).file("b.png", patternBytes(2000));
    ASSERT_TRUE(zip.writeTo(archive()));
    struct stat status;
    ASSERT_EQ(::stat(archive().c_str(), &status), 0);
    const std::size_t size = static_cast<std::size_t>(status.st_size);
    // From nothing left to a cut inside the end record, down to its last byte.
    for (std::size_t cut : {size, size - 22, size / 2, std::size_t{22}, std::size_t{18}, std::size_t{14},
                            std::size_t{2}, std::size_t{1}}) {
        // cut counts the bytes taken off the end: cut = size leaves an empty file, cut = 1 lacks
        // just the last byte.
        const std::size_t kept = size - cut;
        SCOPED_TRACE(kept);
        PrivateFileUtil::removeDir(dest().c_str());
        // Truncation shortens the file in place, so each pass starts from a complete archive.
        ASSERT_TRUE(zip.writeTo(archive()));
        ASSERT_TRUE(ZipBuilder::truncate(archive(), kept));
        EXPECT_FALSE(unpackExisting());
        // Checked apart from the picture, which would be empty for a missing folder too.
        EXPECT_TRUE(swtest::isDirectory(dest()));
        EXPECT_TRUE(destPicture().empty());
    }
}

TEST_F(UnzipTest, NonArchivesFailAndCreateOnlyTheDestination)
{
    ASSERT_TRUE(swtest::writeFile(archive(), "<html><body><h1>404 Not Found</h1></body></html>"));
    EXPECT_FALSE(unpackExisting());
    EXPECT_TRUE(swtest::isDirectory(dest()));
    EXPECT_TRUE(destPicture().empty());

    ::unlink(archive().c_str());
    EXPECT_FALSE(unpackExisting()) << "missing archive";
}

TEST_F(UnzipTest, DestinationWithoutParentFails)
{
    ASSERT_TRUE(ZipBuilder().file("a.png", "a").writeTo(archive()));
    const std::string nowhere = temp / "missing/resource/";
    // Calls the utility directly because unpack is tied to dest(). Deletion is asked for, yet the
    // archive must stay since the unpack failed.
    EXPECT_FALSE(PrivateFileUtil::unzipFileToDir(archive().c_str(), nowhere.c_str(), true));
    EXPECT_FALSE(pathExists(temp / "missing"));
    EXPECT_TRUE(pathExists(archive()));
}

TEST_F(UnzipTest, ArchiveIsDeletedOnlyWhenAskedAndAllWentWell)
{
    struct Case {
        bool deleteZip;
        bool valid;
        bool archiveStays;
    };
    const Case cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "deleteZip " << c.deleteZip << ", valid " << c.valid);
        ZipBuilder zip;
        zip.file("a.png", "a");
        // The climbing name follows a good entry, so this archive fails only after part of it was
        // written.
        if (!c.valid) zip.file("../b.png", "b");
        EXPECT_EQ(unpack(zip, c.deleteZip), c.valid);
        EXPECT_EQ(pathExists(archive()), c.archiveStays);
    }
}

}  // namespace
