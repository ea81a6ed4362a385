// The download screen end to end: real archives from a loopback HTTP server,
// the real worker and unpacking, the saved archive names and the delegate.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "ScreenTestSupport.h"
#include "app/LaunchSettings.h"
#include "common/MeterSprite.h"
#include "download/FileDownload.h"
#include "download/PrivateFileUtil.h"
#include "download/ResourceDownloadLayer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "save/PrivateUserDefault.h"
#include "support/HttpTestServer.h"
#include "support/PngBytes.h"
#include "support/ZipBuilder.h"
#include "download/TempTree.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using screen_test::JavaCalls;
using swtest::HttpFault;

namespace {

// Drives ResourceDownloadLayer through frames while a loopback server hands out archives that the
// fixture writes to a scratch folder. A test may first replace an archive or set a fault for its
// path, then opens Monday's screen and runs frames until the delegate has a result or the error
// view appears. Afterwards it looks at the saved archive names, the unpacked folders and the
// server's request counts. The worker runs in real time beside the frames, so waits are bounded by
// the wall clock, and a screen pointer must not be used once the delegate has removed the screen.
constexpr int kScreenTag = 5;
// One bit for each archive index: 0x1E is 2 + 4 + 8 + 16, the bits 1 to 4, for characters,
// backgrounds, base and Monday's folder.
constexpr int kMondayTasks = 0x1E;
// Bound on real time spent waiting for the worker; each transfer is tiny.
constexpr auto kWallBound = 30s;

// Counts from 0 while the archive indexes start at 1, so row(0) is the characters' archive with
// index 1 and row(3) is Monday's.
const _ZipResourceInfo& row(int n)
{
    return kZipResourceTable[static_cast<std::size_t>(n)];
}

// Files of a complete unpacked folder of row n (names as the archive holds them).
std::string memberName(const _ZipResourceInfo& info, int i)
{
    return std::string(info.dirName) + "/picture_" + std::to_string(i) + ".png";
}

// Stands in for the title. Results are kept in a list, so a comparison with {true} also fails if
// the screen reports twice.
class RecordingDelegate : public ResourceDownloadLayerDelegate {
public:
    void didFinishDownload(bool ok) override
    {
        // Recorded before the removal, because removeScreen takes away the screen that is making
        // this call.
        results.push_back(ok);
        // As the title does: the screen goes when its work is done.
        if (removeScreen) removeScreen();
    }
    std::vector<bool> results;
    // Empty until openMonday() sets it; an empty function leaves the scene alone.
    std::function<void()> removeScreen;
};

class DownloadScreenTest : public screen_test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        for (const char* name :
             {"main_select_back.png", "loading_1.png", "loading_2.png", "loading_3.png", "loading_4.png",
              "loading_5.png", "loading_bar_off.png", "loading_bar_on.png", "main_btn_backtitle.png"})
            screen_test::addPicture(name);
        screen_test::addPicture("main_talk_window.png", 300, 120);
        // The address and the served folder below are of no use without a running server, so the
        // test stops here.
        ASSERT_TRUE(server_.isRunning());
        fs::create_directories(serverDir_.path() + "/zipgames");
        server_.serveDirectory(serverDir_.path());
        // Archive names are appended directly to this address, hence the slash at its end.
        LaunchSettings::current().resourceUrl = server_.url("/zipgames/");
        // Every row gets an archive, including those Monday does not need. A request count of 0
        // then means the screen did not ask, not that there was nothing to fetch.
        for (const _ZipResourceInfo& info : kZipResourceTable) writeArchive(info, 0);
    }

    void TearDown() override
    {
        // Must come before the wait: a transfer still held by the server would keep its worker
        // busy until the bound runs out.
        for (const _ZipResourceInfo& info : kZipResourceTable) server_.release(archivePath(info));
        // Never leave a worker behind for the next test.
        const auto deadline = std::chrono::steady_clock::now() + kWallBound;
        while (FileDownload::isWorkThread() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(2ms);
        EXPECT_FALSE(FileDownload::isWorkThread());
        // The settings object is shared by the tests in this process, so the address of this
        // server must not outlive it.
        LaunchSettings::current().resourceUrl.reset();
        ScreenTest::TearDown();
    }

    // The server knows an archive by this path, so faults, releases and request counts have to use
    // the same string.
    static std::string archivePath(const _ZipResourceInfo& info) { return std::string("/zipgames/") + info.fileName; }

    // A real archive of the row's folder with its file count, each file a
    // small real picture; `padding` bytes of hard-to-pack data (in a chunk
    // of the first picture) make it as large as a test needs.
    void writeArchive(const _ZipResourceInfo& info, std::size_t padding)
    {
        swtest::ZipBuilder zip;
        zip.folder(info.dirName);
        for (int i = 0; i < info.fileCount; ++i) {
            std::string extra;
            // Only the first picture carries the padding, so the archive grows by about that
            // amount whatever its file count.
            if (i == 0 && padding > 0) {
                extra.resize(padding);
                unsigned value = 12345;
                // The generator keeps its state in value, and each byte is taken from the bits
                // above the lowest 16. The sequence is the same on each run and has little for a
                // packer to shorten.
                for (char& byte : extra) byte = static_cast<char>((value = value * 1103515245u + 12345u) >> 16);
                // Wrapped as a chunk with its own length and CRC, so the padded file is still a
                // whole picture and passes the check at the unpack.
                extra = swtest::pngChunk("swPd", extra);
            }
            // Heights go 2, 3, 4 and round again, so neighbouring files differ in contents.
            zip.file(memberName(info, i), swtest::pngBytes(2, 2 + static_cast<std::uint32_t>(i % 3), extra));
        }
        ASSERT_TRUE(zip.writeTo(serverDir_.path() + "/zipgames/" + info.fileName));
    }

    // May return null after recording the failure, so callers check the pointer before using it.
    ResourceDownloadLayer* openMonday()
    {
        // Looks the screen up by tag when called, so it removes whichever screen is in the scene
        // at that time and needs no pointer to it.
        delegate_.removeScreen = [this] { scene()->removeChildByTag(kScreenTag); };
        ResourceDownloadLayer* screen = ResourceDownloadLayer::prepareDay(0, scene(), kScreenTag, &delegate_);
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    // Frames until `done` holds (false when real time runs out).
    bool runUntil(const std::function<bool()>& done, const std::function<void()>& eachFrame = {})
    {
        const auto deadline = std::chrono::steady_clock::now() + kWallBound;
        // The condition is tested before the first frame, so one that already holds runs no frame
        // at all.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            // Called after the frame and before the condition is tested again, so a test can act
            // on what that frame changed.
            if (eachFrame) eachFrame();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // The back menu is the sign of the error view. Use this only where a failure is expected,
    // since a success removes the screen and leaves the captured pointer stale.
    bool runUntilErrorView(ResourceDownloadLayer* screen)
    {
        return runUntil([screen] { return screen->getChildByTag(ResourceDownloadLayer::kTagBackMenu) != nullptr; });
    }

    // Returns a fixed text when the window or label is missing, so a failed comparison shows that
    // instead of crashing on a null pointer.
    static std::string messageShown(ResourceDownloadLayer* screen)
    {
        eng::Node* window = screen->getChildByTag(ResourceDownloadLayer::kTagMessageWindow);
        auto* label =
            window ? dynamic_cast<eng::Label*>(window->getChildByTag(ResourceDownloadLayer::kTagMessage)) : nullptr;
        return label ? label->getString() : "(no message)";
    }

    // The tap makes the screen report to the delegate, which removes it. The caller must not use
    // the screen pointer afterwards.
    static void tapBack(ResourceDownloadLayer* screen)
    {
        eng::Node* menu = screen->getChildByTag(ResourceDownloadLayer::kTagBackMenu);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->getChildrenCount(), 1u);
        tapNode(menu->getChildren().front());
    }

    // An empty name means the archive is not recorded as done, so 0 says that nothing was saved
    // for any row.
    int savedNameCount() const
    {
        int saved = 0;
        for (const _ZipResourceInfo& info : kZipResourceTable)
            if (!PrivateUserDefault::getZipResourceFileName(info.index).empty()) ++saved;
        return saved;
    }

    // Declared before the server so that it is destroyed after it: members go in reverse order,
    // and the folder outlives the server reading from it.
    swtest::ScratchDirectory serverDir_{"sw-screen-"};
    swtest::HttpTestServer server_;
    RecordingDelegate delegate_;
};

TEST_F(DownloadScreenTest, FirstStartFetchesUnpacksAndRecordsFourArchives)
{
    EXPECT_EQ(ResourceDownloadLayer::checkZipResources(0).tasks, kMondayTasks);
    ResourceDownloadLayer* screen = openMonday();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(scene()->getChildByTag(kScreenTag), screen);
    // The tag given to prepareDay serves as the drawing order too.
    EXPECT_EQ(screen->getZOrder(), kScreenTag);
    EXPECT_EQ(screen->getDelegate(), &delegate_);
    EXPECT_EQ(screen->getModalLayerPriority(), -149);
    ASSERT_EQ(java().requestedMegabytes.size(), 1u);
    EXPECT_NEAR(java().requestedMegabytes[0], 84.902524, 1e-4);
    // Only the last six calls are compared, in order; what was called before them is left open.
    const std::vector<std::string> afterSpace(java().calls.end() - 6, java().calls.end());
    EXPECT_EQ(afterSpace,
              (std::vector<std::string>{"showAd()", "showHouseAd(0)", "showGenuineAd(0)", "genuineAdPreparation()",
                                        "showIconAd(4)", "setAmoadButton(0, false, 0, 0, 0, 0)"}));

    // Notes the archive index each time it changes and skips 0. The list of results is tested
    // first because the delegate removes the screen on success, and the pointer may not be read
    // after that.
    std::vector<int> fetchOrder;
    ASSERT_TRUE(runUntil([this] { return !delegate_.results.empty(); },
                         [&] {
                             if (delegate_.results.empty() && screen->getWorkIndex() != 0 &&
                                 (fetchOrder.empty() || fetchOrder.back() != screen->getWorkIndex()))
                                 fetchOrder.push_back(screen->getWorkIndex());
                         }));

    EXPECT_EQ(delegate_.results, std::vector<bool>{true});
    EXPECT_EQ(fetchOrder, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(scene()->getChildByTag(kScreenTag), nullptr) << "the delegate removed the screen";
    // The first four rows are Monday's. Each must have been requested exactly once, recorded by
    // name and unpacked in full, while the other four stay untouched.
    for (int n = 0; n < 8; ++n) {
        const _ZipResourceInfo& info = row(n);
        const bool fetched = n < 4;
        EXPECT_EQ(server_.requestCount(archivePath(info)), fetched ? 1 : 0) << info.fileName;
        EXPECT_EQ(PrivateUserDefault::getZipResourceFileName(info.index), fetched ? info.fileName : "");
        EXPECT_EQ(PrivateFileUtil::countFile((writable() + "resource/" + info.dirName).c_str()),
                  fetched ? info.fileCount : 0);
    }
    EXPECT_TRUE(fs::exists(writable() + "resource/stage_01_mon/picture_3.png"));
    EXPECT_FALSE(fs::exists(writable() + "temp"));
    // Asks the same question as at the start of the test. The answer needs both the saved names
    // and the file counts to be right.
    EXPECT_FALSE(ResourceDownloadLayer::checkZipResources(0).any());
}

TEST_F(DownloadScreenTest, MeterStaysAtZeroFirstThenCountsArchivesDoneAndTheCurrentPercent)
{
    // The second archive stops at 3 % of its table size until released.
    const _ZipResourceInfo& back = row(1);
    // The cut to a whole number is made up for by the added 1. With a table size of 7177251, 3 %
    // is 215317.53, which becomes 215318 bytes, just over the mark.
    const std::size_t threePercent = static_cast<std::size_t>(back.fileSize * 0.03) + 1;
    // The padding exceeds the holding point by 100000 bytes, so the server surely stops inside the
    // archive and not at its end.
    writeArchive(back, threePercent + 100000);
    server_.setFault(archivePath(back), HttpFault::holdAfter(threePercent));

    ResourceDownloadLayer* screen = openMonday();
    ASSERT_NE(screen, nullptr);
    auto* meter = dynamic_cast<MeterSprite*>(screen->getChildByTag(ResourceDownloadLayer::kTagMeter));
    ASSERT_NE(meter, nullptr);

    runFor(1.15f);
    EXPECT_EQ(screen->getWorkIndex(), kZipResourceChara) << "the first transfer starts at 1.0 s";
    EXPECT_EQ(meter->getPercentage(), 0.0f) << "the meter is read from 1.2 s on";

    // One archive done, the second at 3 %, four needed: (100 + 3) / 4.
    ASSERT_TRUE(runUntil([&] { return meter->getPercentage() == 25.75f; })) << "meter at " << meter->getPercentage();
    EXPECT_EQ(screen->getWorkIndex(), kZipResourceBack);
    EXPECT_EQ(screen->getCountDownloadFiles(), 1);
    // One archive done and the current one at 40 % of four needed: (100 + 40) / 4 = 35.
    EXPECT_FLOAT_EQ(screen->calcPercentage(40), 35.0f);

    // Without the release the second transfer would not end and the wait below would run out.
    server_.release(archivePath(back));
    ASSERT_TRUE(runUntil([this] { return !delegate_.results.empty(); }));
    EXPECT_EQ(delegate_.results, std::vector<bool>{true});
}

TEST_F(DownloadScreenTest, TransferFailingOnTheThirdArchiveShowsMessageTwoAndSavesNothing)
{
    const _ZipResourceInfo& base = row(2);
    // Makes the archive far larger than the 1000 bytes after which the connection is reset, so the
    // break falls in mid-transfer.
    writeArchive(base, 50000);
    server_.setFault(archivePath(base), HttpFault::resetAfter(1000));

    ResourceDownloadLayer* screen = openMonday();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(runUntilErrorView(screen));

    // The trailing spaces belong to the message and are compared too; this one has 45, the unpack
    // messages 54.
    EXPECT_EQ(messageShown(screen), "通信失败。\n请到网络环境好的地方尝试重新连接。(推荐Wifi)" + std::string(45, ' '));
    EXPECT_EQ(screen->getWorkIndex(), kZipResourceBase);
    // The first two transfers had ended well. Nothing is recorded for them all the same, as the
    // count of saved names below shows.
    EXPECT_EQ(screen->getCountDownloadFiles(), 2);
    EXPECT_EQ(server_.requestCount(archivePath(row(3))), 0) << "the fourth is never asked for";
    EXPECT_NE(screen->getChildByTag(ResourceDownloadLayer::kTagLoading), nullptr);
    EXPECT_NE(screen->getChildByTag(ResourceDownloadLayer::kTagMeter), nullptr);
    // A further second of frames, to show that the error view does not close by itself.
    runFor(1.0f);
    EXPECT_TRUE(delegate_.results.empty()) << "only the back button leaves the error view";
    EXPECT_EQ(savedNameCount(), 0);

    tapBack(screen);
    EXPECT_EQ(delegate_.results, std::vector<bool>{false});
    EXPECT_EQ(savedNameCount(), 0);
    EXPECT_FALSE(fs::exists(writable() + "temp"));
    // All four archives are needed again, including the two that had arrived, so the next attempt
    // starts from the beginning.
    EXPECT_EQ(ResourceDownloadLayer::checkZipResources(0).tasks, kMondayTasks);
}

// The transfer does not treat the server's error page as a failure, so the page is stored as if it
// were the archive and is refused only when it is unpacked.
TEST_F(DownloadScreenTest, AnErrorPageFailsAtItsUnpack)
{
    struct Case {
        int erroneousRow;
        std::string message;
    };
    const std::string advice = "\n请到网络环境好的地方尝试重新连接。(推荐Wifi)" + std::string(54, ' ');
    // The message depends on how far the unpacking got: the first archive failing gives one text,
    // a later one failing gives another.
    const Case cases[] = {
        {0, "文件获取失败。" + advice},  // the first unpack
        {2, "文件打开失败。" + advice},  // after two good ones
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("error page for row " + std::to_string(c.erroneousRow));
        // Archives unpacked in the round before are still on disk, and would spoil the counts for
        // the rows that must stay empty.
        fs::remove_all(writable() + "resource");
        delegate_.results.clear();
        server_.setFault(archivePath(row(c.erroneousRow)), HttpFault::notFound());

        ResourceDownloadLayer* screen = openMonday();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(runUntilErrorView(screen));
        EXPECT_EQ(messageShown(screen), c.message);
        EXPECT_EQ(screen->getCountDownloadFiles(), 4) << "every transfer itself succeeded";
        EXPECT_FALSE(screen->getWorkUnZip());
        for (int n = 0; n < 4; ++n) {
            const _ZipResourceInfo& info = row(n);
            // Archives unpacked before the failure stay, unrecorded.
            EXPECT_EQ(PrivateFileUtil::countFile((writable() + "resource/" + info.dirName).c_str()),
                      n < c.erroneousRow ? info.fileCount : 0)
                << info.dirName;
        }
        EXPECT_EQ(savedNameCount(), 0);

        tapBack(screen);
        EXPECT_EQ(delegate_.results, std::vector<bool>{false});
        // Takes the fault away again. The second case needs rows 0 and 1 to unpack, so row 0 must
        // serve its real archive by then.
        server_.setFault(archivePath(row(c.erroneousRow)), HttpFault{});
    }
}

TEST_F(DownloadScreenTest, ArchiveCheckFindsStaleNamesAndIncompleteFolders)
{
    struct Case {
        const char* what;
        int day;
        std::function<void()> change;
        int tasks;
        double size;
    };
    // The tasks value has the bit of each archive to fetch: 0x2 for index 1, 0x4 for index 2, 0x10
    // for index 4, 0x20 for index 5. Tuesday needs only its own folder, because the characters,
    // backgrounds and base are shared between the days.
    const Case cases[] = {
        {"everything current", 0, [] {}, 0, 0},
        {"an older version of the backgrounds", 0,
         [] { PrivateUserDefault::setZipResourceFileName(kZipResourceBack, "mirelund_back_20140901.zip"); }, 0x4,
         7177251},
        {"Monday's folder one file short", 0, [this] { fs::remove(writable() + "resource/stage_01_mon/f0"); }, 0x10,
         1138419},
        {"characters never recorded", 0, [] { PrivateUserDefault::setZipResourceFileName(kZipResourceChara, ""); }, 0x2,
         10942241},
        {"Tuesday with only Monday's archive", 1, [] {}, 0x20, 3471409},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(writable() + "resource");
        // Puts the four archives back as current, which undoes the change made by the round
        // before.
        for (int n = 0; n < 4; ++n) installRow(row(n));
        c.change();
        const ZipResourceNeeds needs = ResourceDownloadLayer::checkZipResources(c.day);
        EXPECT_EQ(needs.tasks, c.tasks);
        EXPECT_DOUBLE_EQ(needs.totalSize, c.size);
    }
}

TEST_F(DownloadScreenTest, NothingNeededTellsTheDelegateAtOnceWithoutAScreen)
{
    for (int n = 0; n < 4; ++n) installRow(row(n));
    // Null here means there is nothing to do and success was already reported. Null also comes
    // back when room is short, but then the delegate hears nothing, so the return value alone does
    // not tell the two apart.
    EXPECT_EQ(ResourceDownloadLayer::prepareDay(0, scene(), kScreenTag, &delegate_), nullptr);
    // No frame has run yet, so the report must come from inside prepareDay.
    EXPECT_EQ(delegate_.results, std::vector<bool>{true});
    EXPECT_EQ(scene()->getChildByTag(kScreenTag), nullptr);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(java().calls.empty()) << java().calls.front();
}

TEST_F(DownloadScreenTest, TooLittleRoomOpensNothing)
{
    java().spaceAnswer = false;
    EXPECT_EQ(ResourceDownloadLayer::prepareDay(0, scene(), kScreenTag, &delegate_), nullptr);
    EXPECT_EQ(scene()->getChildByTag(kScreenTag), nullptr);
    EXPECT_TRUE(delegate_.results.empty());
    EXPECT_EQ(java().calls.size(), 1u) << "only the free-space question";
    // Longer than the 1.0 s after which a first transfer would start, so a request would have been
    // seen by now.
    runFor(2.0f);
    EXPECT_EQ(server_.totalRequests(), 0);
}

TEST_F(DownloadScreenTest, PathsAndAddressesFollowTheWritableDirectoryAndTheServerSetting)
{
    // The temporary path ends in a slash and the unpacked path does not; code that joins names to
    // them depends on this.
    EXPECT_EQ(ResourceDownloadLayer::getTemporaryPath(), writable() + "temp/");
    EXPECT_EQ(ResourceDownloadLayer::getUnpackedPath(row(7)), writable() + "resource/stage_05_fri");
    EXPECT_EQ(ResourceDownloadLayer::getArchiveUrl(row(0)), server_.url("/zipgames/") + "mirelund_chara_20141022.zip");
    // Without the setting the address is one the layer builds itself. Only its last nine
    // characters, "zipgames/", are checked.
    LaunchSettings::current().resourceUrl.reset();
    const std::string built = ResourceDownloadLayer::getResourceServerUrl();
    EXPECT_EQ(built.substr(built.size() - 9), "zipgames/") << built;
}

// An old screen torn down while its worker still runs: the next screen's
// transfer waits for that worker and then fetches its own copy; it never
// takes the old worker's outcome for its own.
TEST_F(DownloadScreenTest, ASecondScreenNeverReadsAnOldWorkersResult)
{
    const _ZipResourceInfo& chara = row(0);
    writeArchive(chara, 100000);
    server_.setFault(archivePath(chara), HttpFault::holdAfter(1000));
    ASSERT_NE(openMonday(), nullptr);
    // Waiting for the request and then for the hold makes sure that the first worker is in the
    // middle of its transfer when its screen goes.
    ASSERT_TRUE(runUntil([&] { return server_.requestCount(archivePath(chara)) == 1; }));
    ASSERT_TRUE(server_.waitUntilHeld(archivePath(chara), kWallBound));
    scene()->removeChildByTag(kScreenTag);
    // Removing the screen does not end the worker, which is the situation this test needs.
    ASSERT_TRUE(FileDownload::isWorkThread());

    ResourceDownloadLayer* second = openMonday();
    ASSERT_NE(second, nullptr);
    // Well past the 1.0 s start time, so the second transfer is due and only the old worker can be
    // keeping it back.
    runFor(3.0f);
    ASSERT_NE(second->getFileDownload(), nullptr);
    EXPECT_FALSE(second->getFileDownload()->hasStarted()) << "the old worker still runs";
    EXPECT_EQ(second->getCountDownloadFiles(), 0);
    EXPECT_EQ(second->getWorkIndex(), kZipResourceChara);

    server_.release(archivePath(chara));
    ASSERT_TRUE(runUntil([this] { return !delegate_.results.empty(); }));
    EXPECT_EQ(delegate_.results, std::vector<bool>{true});
    // A count of 1 would mean that the second screen had used the old worker's file.
    EXPECT_EQ(server_.requestCount(archivePath(chara)), 2) << "the second screen fetched its own copy";
    EXPECT_EQ(PrivateFileUtil::countFile((writable() + "resource/chara").c_str()), chara.fileCount);
}

// A file or a link where a folder belongs (an archive or anything else may
// leave one) is cleared away, never followed, and the day opens.
TEST_F(DownloadScreenTest, AFileOrLinkInAFoldersPlaceNoLongerBlocksPlay)
{
    // Lies apart from the writable directory and holds one file, so both a deletion through the
    // link and an unpack through it would show.
    swtest::ScratchDirectory outside{"sw-outside-"};
    ASSERT_TRUE(swtest::writeFile(outside.file("keep.png"), "outside"));
    struct Case {
        const char* what;
        std::string path;  // below the writable directory
        bool link;
    };
    const Case cases[] = {
        {"a file named temp", "temp", false},
        {"a file in Monday's folder's place", "resource/stage_01_mon", false},
        {"a link in the characters' folder's place", "resource/chara", true},
        {"a file in the resource folder's place", "resource", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all deletes a link itself and not what it points to, so clearing up after the
        // link case leaves the outside folder alone.
        fs::remove_all(writable() + "resource");
        fs::remove_all(writable() + "temp");
        for (int n = 0; n < 4; ++n) PrivateUserDefault::setZipResourceFileName(row(n).index, "");
        // An old result left here would end the wait below at once, before the new screen had done
        // anything.
        delegate_.results.clear();
        // The obstacles inside the resource folder need it to exist. In the last case the file
        // takes that very place, so the folder must not be there.
        if (c.path != "resource") fs::create_directories(writable() + "resource");
        if (c.link)
            fs::create_directory_symlink(outside.path(), writable() + c.path);
        else
            ASSERT_TRUE(swtest::writeFile(writable() + c.path, "in the way"));

        ASSERT_NE(openMonday(), nullptr);
        ASSERT_TRUE(runUntil([this] { return !delegate_.results.empty(); }));
        EXPECT_EQ(delegate_.results, std::vector<bool>{true});
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(PrivateFileUtil::countFile(ResourceDownloadLayer::getUnpackedPath(row(n)).c_str()),
                      row(n).fileCount);
        // The contents show that keep.png was not overwritten or removed, and the count that no
        // unpacked file landed beside it.
        EXPECT_EQ(swtest::readFile(outside.file("keep.png")), "outside");
        EXPECT_EQ(PrivateFileUtil::countFile(outside.path().c_str()), 1);
    }
}

// The server's Monday archive is wrong: damaged as a zip (an entry whose
// declared size was raised by one byte), or whole as a zip but wrong inside
// (short of files, or holding a damaged picture). Each is refused with the
// game's message, nothing of it stays, nothing is saved as done, and the
// good archive then unpacks.
TEST_F(DownloadScreenTest, AnArchiveDamagedOrWrongInsideLeavesNothingAndTheGoodOneThenUnpacks)
{
    const _ZipResourceInfo& monday = row(3);
    const int last = monday.fileCount - 1;
    const std::string picture = swtest::pngBytes();
    struct Case {
        const char* what;
        std::function<void(swtest::ZipBuilder&)> lastEntry;  // after the folder and all files but the last
        // Leaves out the ordinary files as well, so that the archive holds nothing but its folder
        // entry.
        bool onlyFolder = false;
    };
    // The stored entry has 3000 bytes and declares 3001. The picture cut short loses exactly its
    // last 12 bytes, the whole IEND chunk, so the chunks that remain are intact and only the
    // missing end gives it away.
    const Case cases[] = {
        {"a declared size one byte larger",
         [&](swtest::ZipBuilder& z) { z.rawFile(memberName(monday, last), std::string(3000, 'p'), 0, 0, 1); }},
        {"only the empty folder", [](swtest::ZipBuilder&) {}, true},
        {"one file missing", [](swtest::ZipBuilder&) {}},
        {"a picture with a damaged chunk",
         [&](swtest::ZipBuilder& z) {
             std::string damaged = picture;
             damaged[damaged.size() - 20] ^= 0x10;  // inside IDAT's data
             z.file(memberName(monday, last), damaged);
         }},
        {"a picture cut short",
         [&](swtest::ZipBuilder& z) { z.file(memberName(monday, last), picture.substr(0, picture.size() - 12)); }},
        {"a file that is not a picture",
         [&](swtest::ZipBuilder& z) { z.file(memberName(monday, last), "<html>not found</html>"); }},
    };
    const std::string advice = "\n请到网络环境好的地方尝试重新连接。(推荐Wifi)" + std::string(54, ' ');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(writable() + "resource");
        swtest::ZipBuilder wrong;
        wrong.folder(monday.dirName);
        // Writes all files but the last as good pictures, so each case depends on its last entry
        // alone. A case that adds none ends one file short of the table's count.
        if (!c.onlyFolder)
            for (int i = 0; i < last; ++i) wrong.file(memberName(monday, i), picture);
        c.lastEntry(wrong);
        // Replaces Monday's archive on the server under the same name; the other three stay good
        // and are unpacked before it.
        ASSERT_TRUE(wrong.writeTo(serverDir_.path() + "/zipgames/" + monday.fileName));

        delegate_.results.clear();
        ResourceDownloadLayer* screen = openMonday();
        ASSERT_NE(screen, nullptr);
        // An accepted archive removes the screen: it is not looked at then.
        ASSERT_TRUE(runUntil([&] {
            return !delegate_.results.empty() || screen->getChildByTag(ResourceDownloadLayer::kTagBackMenu);
        }));
        ASSERT_TRUE(delegate_.results.empty()) << "the archive was accepted";
        EXPECT_EQ(messageShown(screen), "文件打开失败。" + advice) << "three archives were unpacked before";
        tapBack(screen);
        EXPECT_EQ(delegate_.results, std::vector<bool>{false});
        EXPECT_EQ(savedNameCount(), 0);
        EXPECT_FALSE(fs::exists(ResourceDownloadLayer::getUnpackedPath(monday)));
        // Lists the resource folder itself, including names that start with a dot, so a leftover
        // work folder would be found. The order of a directory listing is not fixed, hence the
        // sort.
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(writable() + "resource"))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"chara", "stage_00_back", "stage_00_base"}));
        EXPECT_FALSE(fs::exists(writable() + "temp"));

        writeArchive(monday, 0);
        delegate_.results.clear();
        ASSERT_NE(openMonday(), nullptr);
        ASSERT_TRUE(runUntil([this] { return !delegate_.results.empty(); }));
        EXPECT_EQ(delegate_.results, std::vector<bool>{true});
        // Holds only if the names are saved and the folders complete, so it confirms the recovery
        // as a whole.
        EXPECT_FALSE(ResourceDownloadLayer::checkZipResources(0).any());
        // The good archive has just been recorded. Without this the next round would start with
        // saved names, and its check for none would fail.
        for (const _ZipResourceInfo& info : kZipResourceTable) PrivateUserDefault::setZipResourceFileName(info.index, "");
    }
}

TEST_F(DownloadScreenTest, TheUnpackRunsBesideTheFramesNotInOne)
{
    ResourceDownloadLayer* screen = openMonday();
    ASSERT_NE(screen, nullptr);
    auto* meter = dynamic_cast<MeterSprite*>(screen->getChildByTag(ResourceDownloadLayer::kTagMeter));
    ASSERT_NE(meter, nullptr);
    // Workers held from the moment the unpack is asked for: it cannot run.
    ASSERT_TRUE(runUntil([screen] { return screen->getWorkUnZip(); },
                         [screen] { eng::WorkerPool::instance().setHeld(screen->getWorkUnZip()); }));
    eng::WorkerPool::instance().setHeld(true);
    const float atUnpack = meter->getPercentage();
    // With the workers held, an unpack that still finished within these 30 frames could only have
    // run on the main thread.
    for (int i = 0; i < 30; ++i) frame();
    // These checks do not stop the test when they fail, so the workers are still let go below.
    EXPECT_TRUE(screen->getWorkUnZip()) << "unpacked on the main thread";
    EXPECT_TRUE(delegate_.results.empty());
    EXPECT_EQ(scene()->getChildByTag(kScreenTag), screen) << "the screen stays while it unpacks";
    EXPECT_FLOAT_EQ(meter->getPercentage(), atUnpack) << "the meter stays where the transfers left it";
    // The unpack cannot finish while the workers are held, so the wait that follows depends on
    // this.
    eng::WorkerPool::instance().setHeld(false);
    ASSERT_TRUE(runUntil([this] { return !delegate_.results.empty(); }));
    EXPECT_EQ(delegate_.results, std::vector<bool>{true});
    EXPECT_EQ(savedNameCount(), 4);
    EXPECT_TRUE(fs::exists(writable() + "resource/stage_01_mon/picture_3.png"));
}

}  // namespace
