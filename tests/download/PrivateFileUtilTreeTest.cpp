/*
 * Checks the folder helpers of PrivateFileUtil against real files: creating, counting, emptying
 * and removing trees, with links placed where a careless walk would leave the tree. A test builds
 * its layout through the fixture, runs a helper and looks at what is left on disk. Where nothing
 * outside may change, it takes a picture of the whole temporary folder before the call and
 * compares it with one taken after. The picture records links as links, so a lost link shows up as
 * well as a lost file.
 */
#include "download/PrivateFileUtil.h"

#include "TempTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using swtest::isDirectory;
using swtest::pathExists;
using swtest::TempDir;
using swtest::writeFile;

namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own empty temp. The
// helpers use ASSERT, which leaves only the helper on failure; the test body itself goes on.
class PrivateFileUtilTreeTest : public ::testing::Test {
protected:
    // mkdir makes a single level, so parents have to be made first.
    void makeDir(const std::string& relative) { ASSERT_EQ(::mkdir((temp / relative).c_str(), 0755), 0) << relative; }
    void makeFile(const std::string& relative) { ASSERT_TRUE(writeFile(temp / relative, "png")) << relative; }
    // The target is stored as given and need not exist, which is how the dangling link below is
    // made.
    void makeLink(const std::string& target, const std::string& relative)
    {
        ASSERT_EQ(::symlink(target.c_str(), (temp / relative).c_str()), 0) << relative;
    }

    // Outside a tree: a folder with one file, for links to point at.
    void makeOutsideTarget()
    {
        makeDir("outside");
        makeFile("outside/keep.png");
    }

    TempDir temp;
};

TEST_F(PrivateFileUtilTreeTest, CreateDirectory)
{
    EXPECT_TRUE(PrivateFileUtil::createDirectory((temp / "new").c_str()));
    struct stat status;
    ASSERT_EQ(::stat((temp / "new").c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The mask drops the file type bits, leaving the permissions: owner only.
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    EXPECT_TRUE(PrivateFileUtil::createDirectory((temp / "new").c_str())) << "already there";
    EXPECT_TRUE(PrivateFileUtil::createDirectory((temp / "new/").c_str())) << "with a trailing slash";
    // One level is made per call: with the parent missing the call fails and leaves no half-made
    // path.
    EXPECT_FALSE(PrivateFileUtil::createDirectory((temp / "no-parent/child").c_str()));
    EXPECT_FALSE(pathExists(temp / "no-parent"));
    makeFile("plain");
    EXPECT_FALSE(PrivateFileUtil::createDirectory((temp / "plain").c_str())) << "a file is in the way";
}

TEST_F(PrivateFileUtilTreeTest, CountSkipsDsStoreAndWalksSubfolders)
{
    makeDir("tree");
    makeFile("tree/a.png");
    makeFile("tree/.DS_Store");
    makeDir("tree/sub");
    makeFile("tree/sub/b.png");
    makeDir("tree/sub/empty");
    // a.png and sub/b.png make 2; .DS_Store is skipped and folders themselves add nothing.
    EXPECT_EQ(PrivateFileUtil::countFile((temp / "tree").c_str()), 2);
    EXPECT_EQ(PrivateFileUtil::count_file((temp / "tree/").c_str()), 2);
    EXPECT_EQ(PrivateFileUtil::countFile((temp / "missing").c_str()), 0);
    EXPECT_EQ(PrivateFileUtil::countFile((temp / "tree/a.png").c_str()), 0);
}

TEST_F(PrivateFileUtilTreeTest, CountNeverFollowsLinks)
{
    makeOutsideTarget();
    makeDir("tree");
    makeFile("tree/a.png");
    makeLink(temp / "outside", "tree/to-folder");
    makeLink(temp / "nowhere", "tree/dangling");
    makeLink(temp / "tree", "tree-link");
    // a.png and the two links count as one entry each, giving 3. Following to-folder would add
    // keep.png instead of the link.
    EXPECT_EQ(PrivateFileUtil::countFile((temp / "tree").c_str()), 3);
    EXPECT_EQ(PrivateFileUtil::countFile((temp / "tree-link").c_str()), 0);
    // A trailing slash makes the system resolve the link, so this form would reach the tree unless
    // the slash is dealt with first.
    EXPECT_EQ(PrivateFileUtil::countFile((temp / "tree-link/").c_str()), 0);
}

TEST_F(PrivateFileUtilTreeTest, DeleteFileUnlinksFilesAndLinksButKeepsFolders)
{
    makeOutsideTarget();
    makeDir("tree");
    makeFile("tree/a.png");
    makeDir("tree/sub");
    makeFile("tree/sub/b.png");
    makeLink(temp / "outside", "tree/sub/to-folder");
    PrivateFileUtil::delete_file((temp / "tree").c_str());

    // sub has lost both its entries by now and still has to stay.
    EXPECT_TRUE(isDirectory(temp / "tree/sub"));
    EXPECT_FALSE(pathExists(temp / "tree/a.png"));
    EXPECT_FALSE(pathExists(temp / "tree/sub/b.png"));
    EXPECT_FALSE(pathExists(temp / "tree/sub/to-folder"));
    EXPECT_TRUE(pathExists(temp / "outside/keep.png"));
}

TEST_F(PrivateFileUtilTreeTest, DeleteDirRemovesOnlyEmptyFolders)
{
    makeDir("tree");
    makeDir("tree/empty");
    makeDir("tree/empty/deeper");
    makeDir("tree/full");
    makeDir("tree/full/inner");
    makeFile("tree/full/inner/a.png");
    PrivateFileUtil::delete_dir((temp / "tree").c_str());

    // empty holds deeper, so it can go only if the walk removes children before their parent.
    EXPECT_FALSE(pathExists(temp / "tree/empty"));
    EXPECT_TRUE(pathExists(temp / "tree/full/inner/a.png"));
}

TEST_F(PrivateFileUtilTreeTest, RemoveDirRemovesNestedTreeButNothingBehindLinks)
{
    makeOutsideTarget();
    makeDir("tree");
    makeDir("tree/a");
    makeDir("tree/a/b");
    makeDir("tree/a/b/c");
    makeFile("tree/a/b/c/deep.png");
    makeFile("tree/a/top.png");
    // Counting skips this name, but removal must not: a folder that still holds it cannot be
    // removed.
    makeFile("tree/.DS_Store");
    makeLink(temp / "outside", "tree/a/b/to-folder");
    makeLink(temp / "outside/keep.png", "tree/to-file");
    // Taken before the removal and without tree, so equality afterwards proves both that tree is
    // gone and that all else is unchanged.
    const auto outsideBefore = swtest::outsideOf(swtest::pictureOf(temp.path()), "tree");

    PrivateFileUtil::removeDir((temp / "tree").c_str());

    EXPECT_FALSE(pathExists(temp / "tree"));
    EXPECT_EQ(swtest::pictureOf(temp.path()), outsideBefore);
}

TEST_F(PrivateFileUtilTreeTest, RemoveDirOfALinkLeavesItsTarget)
{
    makeOutsideTarget();
    makeLink(temp / "outside", "link");
    const auto before = swtest::pictureOf(temp.path());
    PrivateFileUtil::removeDir((temp / "link").c_str());
    PrivateFileUtil::removeDir((temp / "link/").c_str());
    // The link is part of the picture too, so neither spelling may remove the link or empty its
    // target.
    EXPECT_EQ(swtest::pictureOf(temp.path()), before);
}

TEST_F(PrivateFileUtilTreeTest, RemoveDirOfAMissingTreeDoesNothing)
{
    // Gives the picture an entry, so a removal that hit the wrong folder would show.
    makeFile("other.png");
    const auto before = swtest::pictureOf(temp.path());
    PrivateFileUtil::removeDir((temp / "missing").c_str());
    EXPECT_EQ(swtest::pictureOf(temp.path()), before);
}

}  // namespace
