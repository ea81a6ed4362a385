// Without a Java VM the bridge's calls go to the desktop host, which logs
// each with Java's method name and answers the free-space check itself.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/storage/FileUtils.h"
#include "native/DesktopHost.h"
#include "native/NativeInterface.h"
#include "native/NativeTestSupport.h"
#include "support/ScratchDirectory.h"

using Lines = std::vector<std::string>;

namespace {

TEST(DesktopHostTest, EachOperationLogsItsJavaCall)
{
    // The attached VM is shared by the whole process, so it is dropped here in case another test
    // left one.
    NativeInterface::attachJavaVM(nullptr);
    ASSERT_FALSE(NativeInterface::isJavaVMAttached());
    LogCapture log;
    for (const BridgeOperation& operation : bridgeOperations()) {
        operation.call();
        // Each take() must yield just the lines since the last one, so an operation that logs
        // twice or not at all fails under its own method name.
        EXPECT_EQ(log.take(), Lines{"I/DesktopHost: " + operation.desktopCall}) << operation.javaMethod;
    }
    // This question is answered without the host: the result is true and no line is logged.
    EXPECT_TRUE(NativeInterface::getIsNeedToDisplay());
    EXPECT_EQ(log.take(), Lines{});
}

TEST(DesktopHostTest, FreeSpaceCheckComparesWithTheWritableDirectorysVolume)
{
    NativeInterface::attachJavaVM(nullptr);
    swtest::ScratchDirectory scratch{"sw-native-"};
    const std::string writable = scratch.path() + "/";
    eng::FileUtils::instance().setWritablePath(writable);
    double available = DesktopHost::freeMegabytes(writable);
    // The check for 1 MB below can succeed only with more than that free, so a full disk stops the
    // test here with a clear message.
    ASSERT_GT(available, 1.0) << "the test needs a megabyte free in " << writable;

    LogCapture log;
    EXPECT_TRUE(NativeInterface::getIsSpace(1));
    EXPECT_EQ(log.take(), (Lines{"D/NativeInterface: getIsSpaceJNI", "I/DesktopHost: getIsSpace(1, " + writable + ")",
                                 "D/NativeInterface: getIsSpace ... result:true"}));
    // 1e9 MB is about a petabyte, more than the volume is expected to hold, so the same directory
    // now gives the opposite answer. The log shows the amount in short form, as 1e+09.
    EXPECT_FALSE(NativeInterface::getIsSpace(1e9f));
    EXPECT_EQ(log.take(), (Lines{"D/NativeInterface: getIsSpaceJNI", "I/DesktopHost: getIsSpace(1e+09, " + writable + ")",
                                 "D/NativeInterface: getIsSpace ... result:false"}));
}

TEST(DesktopHostTest, FreeSpaceOfAMissingDirectoryIsTooLittle)
{
    DesktopHost host;
    LogCapture log;
    // An amount of 0 would fit on a volume with any space free, so false here comes from the
    // failed measurement and not from the comparison.
    EXPECT_FALSE(host.getIsSpace(0, "/no/such/directory/"));
    EXPECT_EQ(log.take(), (Lines{"I/DesktopHost: getIsSpace(0, /no/such/directory/)",
                                 "W/DesktopHost: cannot measure the free space of /no/such/directory/"}));
}

TEST(DesktopHostTest, WindowSizeIsExchangedBothWays)
{
    // This size is kept in the host object alone; the director's answers below do not depend on
    // it.
    DesktopHost host;
    host.setWindowSize(320, 568);
    EXPECT_EQ(host.windowWidth(), 320);
    EXPECT_EQ(host.windowHeight(), 568);

    eng::Director& director = eng::Director::instance();
    director.setFrameSize({768, 1024});
    // FixedWidth keeps the width of 320 and derives the height from the frame: the scale is 768 /
    // 320 = 2.4, and 1024 / 2.4 = 426.67 is reported as 427. The 480 asked for does not show in
    // the result.
    director.setDesignResolutionSize(320, 480, eng::ResolutionPolicy::FixedWidth);
    LogCapture log;
    EXPECT_EQ(NativeInterface::windowSizeX(), 320);
    EXPECT_EQ(NativeInterface::windowSizeY(), 427);
    EXPECT_EQ(log.take(), (Lines{"D/NativeInterface: windowSizeX", "D/NativeInterface: windowSizeX 320.000000",
                                 "D/NativeInterface: windowSizeY", "D/NativeInterface: windowSizeY 427.000000"}));
}

}  // namespace
