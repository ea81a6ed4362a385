// The bridge against a real JVM: every operation reaches its Java method by
// name and signature with its arguments in order; failures log and return.
#include <gtest/gtest.h>

#include <thread>

#include "engine/director/Director.h"
#include "engine/storage/FileUtils.h"
#include "native/JniJavaPart.h"
#include "native/NativeInterface.h"
#include "native/NativeTestSupport.h"
#include "support/ScratchDirectory.h"

using Lines = std::vector<std::string>;

namespace {

// Runs each test with the VM attached and the activity double's record empty. The bridge and the
// double keep their state outside the fixture, so SetUp and TearDown must put both back for the
// next test.
class JniBridgeTest : public testing::Test {
protected:
    void SetUp() override
    {
        vm_ = testJavaVM();
        ASSERT_NE(vm_, nullptr);
        NativeInterface::attachJavaVM(vm_);
        // With the double answering true, a false from getIsSpace in the failure tests must come
        // from the bridge's own error path.
        ActivityDouble::setSpaceAnswer(true);
        ActivityDouble::takeCalls();
        // log_ is built before SetUp runs, so anything logged while attaching is thrown away here
        // and cannot mix with a test's expected lines.
        log_.take();
    }

    void TearDown() override
    {
        // An exception left pending on this thread would upset the JNI calls of later tests, so it
        // is reported against the test that caused it.
        EXPECT_FALSE(testJniEnv()->ExceptionCheck()) << "a Java exception was left pending";
        NativeInterface::attachJavaVM(nullptr);
    }

    JavaVM* vm_ = nullptr;
    LogCapture log_;
};

TEST_F(JniBridgeTest, EachOperationMakesItsJavaCall)
{
    EXPECT_TRUE(NativeInterface::isJavaVMAttached());
    for (const BridgeOperation& operation : bridgeOperations()) {
        operation.call();
        EXPECT_EQ(ActivityDouble::takeCalls(), operation.javaCall) << operation.javaMethod;
        // A call that succeeds logs nothing here, unlike on the desktop host, where the log line
        // is the visible result.
        EXPECT_EQ(log_.take(), Lines{}) << operation.javaMethod;
    }
}

TEST_F(JniBridgeTest, FreeSpaceCheckSendsAmountAndWritableDirectoryAndReturnsJavasAnswer)
{
    swtest::ScratchDirectory scratch{"sw-native-"};
    const std::string writable = scratch.path() + "/";
    eng::FileUtils::instance().setWritablePath(writable);
    // Both answers are tried so that a bridge returning a constant would fail. 12.5 has an exact
    // binary form, so it prints the same after passing through a Java float.
    for (bool answer : {true, false}) {
        ActivityDouble::setSpaceAnswer(answer);
        EXPECT_EQ(NativeInterface::getIsSpace(12.5f), answer);
        EXPECT_EQ(ActivityDouble::takeCalls(), "getIsSpace(12.5, " + writable + ")");
        EXPECT_EQ(log_.take(), (Lines{"D/NativeInterface: getIsSpaceJNI",
                                      std::string("D/NativeInterface: getIsSpace ... result:") +
                                          (answer ? "true" : "false")}));
    }
}

TEST_F(JniBridgeTest, TextArrivesInJavaAsTheSameCharacters)
{
    // JNI's own string call expects modified UTF-8, in which a character beyond U+FFFF, such as
    // the magnifying glass, is written as a surrogate pair. Malformed input must become U+FFFD,
    // one for each broken sequence: the cut character's two bytes give one mark, and so do the two
    // overlong bytes and the three surrogate bytes. The space after \xff matters, since the b of
    // "byte" is a hex digit and would join the escape.
    struct Case {
        const char* utf8;
        const char* arrives;
    } cases[] = {
        {"收集            ", "收集            "},
        {"🔍 clue", "🔍 clue"},
        {"bad \xff byte", "bad \uFFFD byte"},
        {"cut \xE6\x9C", "cut \uFFFD"},
        {"overlong \xC0\xAF, surrogate \xED\xA0\x80", "overlong \uFFFD, surrogate \uFFFD"},
    };
    for (const Case& c : cases) {
        NativeInterface::reportFlurryWithEvent(c.utf8);
        EXPECT_EQ(ActivityDouble::takeCalls(), std::string("reportFlurryWithEvent(") + c.arrives + ")") << c.utf8;
    }
}

TEST_F(JniBridgeTest, NullTextLogsAndCallsNothing)
{
    NativeInterface::reportFlurryWithEvent(nullptr);
    NativeInterface::launchTwitter(nullptr);
    // The two overloads reach different Java methods: the text-only one is logged as
    // launchTwitterMsg, this one as launchTwitter.
    NativeInterface::launchTwitter(1, 2, nullptr);
    // NativeInterface::getIsSpace takes only the amount and supplies the directory itself, so a
    // null path can be passed only by calling the part directly. That also leaves out the two log
    // lines NativeInterface adds around the check.
    JniJavaPart part(vm_, SW_JAVA_ACTIVITY_CLASS);
    EXPECT_FALSE(part.getIsSpace(1, nullptr));

    EXPECT_EQ(ActivityDouble::takeCalls(), "");
    EXPECT_EQ(log_.take(), (Lines{"D/NativeInterface: Failed to create a Java string for reportFlurryWithEvent",
                                  "D/NativeInterface: Failed to create a Java string for launchTwitterMsg",
                                  "D/NativeInterface: Failed to create a Java string for launchTwitter",
                                  "D/NativeInterface: Failed to create a Java string for getIsSpace"}));
}

TEST_F(JniBridgeTest, MissingActivityClassCostsOneLogLineAndSpaceCheckAnswersFalse)
{
    const char* missing = "com/mirelund/sablewick/NoSuchActivity";
    // The interface takes ownership of the part. Building it with an unknown class logs nothing,
    // or the first operation below would show two lines; the failure appears at each call.
    NativeInterface::useJavaPart(std::make_unique<JniJavaPart>(vm_, missing));
    std::string failure = std::string("D/NativeInterface: Failed to find class of ") + missing;
    for (const BridgeOperation& operation : bridgeOperations()) {
        operation.call();
        EXPECT_EQ(log_.take(), Lines{failure}) << operation.javaMethod;
    }
    EXPECT_FALSE(NativeInterface::getIsSpace(1));
    EXPECT_EQ(log_.take(), (Lines{"D/NativeInterface: getIsSpaceJNI", failure,
                                  "D/NativeInterface: getIsSpace ... result:false"}));
    // The answer stays true even with no usable Java class, because this question never reaches
    // Java.
    EXPECT_TRUE(NativeInterface::getIsNeedToDisplay());
    EXPECT_EQ(log_.take(), Lines{});
    EXPECT_EQ(ActivityDouble::takeCalls(), "");
}

TEST_F(JniBridgeTest, MissingStaticMethodLogsItsName)
{
    // java/lang/Object exists in every JVM but has none of the bridge's static methods, so the
    // class lookup succeeds and the method lookup is the step that fails.
    NativeInterface::useJavaPart(std::make_unique<JniJavaPart>(vm_, "java/lang/Object"));
    for (const BridgeOperation& operation : bridgeOperations()) {
        operation.call();
        EXPECT_EQ(log_.take(),
                  Lines{std::string("D/NativeInterface: Failed to find static method id of ") + operation.javaMethod});
    }
    EXPECT_FALSE(NativeInterface::getIsSpace(1));
    EXPECT_EQ(log_.take(), (Lines{"D/NativeInterface: getIsSpaceJNI",
                                  "D/NativeInterface: Failed to find static method id of getIsSpace",
                                  "D/NativeInterface: getIsSpace ... result:false"}));
}

TEST_F(JniBridgeTest, JavaExceptionIsClearedAndLoggedAndSpaceCheckAnswersFalse)
{
    ActivityDouble::throwOnNextCall();
    NativeInterface::showExitAd();
    // The bridge must clear the exception before it returns, since the caller may go straight on
    // to another JNI call.
    EXPECT_FALSE(testJniEnv()->ExceptionCheck());
    EXPECT_EQ(log_.take(), Lines{"D/NativeInterface: Java exception in showExitAd"});

    ActivityDouble::throwOnNextCall();
    EXPECT_FALSE(NativeInterface::getIsSpace(1));
    // The double records a call before it throws, so both are listed, joined by a line break. The
    // path is read back because this test sets none of its own.
    EXPECT_EQ(ActivityDouble::takeCalls(), "showExitAd()\ngetIsSpace(1.0, " +
                                               eng::FileUtils::instance().getWritablePath() + ")");
    // The lines of the failed space check are dropped unchecked; the form of the exception message
    // was tested above with showExitAd.
    log_.take();

    // An ordinary call after two exceptions shows that the bridge still works.
    NativeInterface::showAd(true);
    EXPECT_EQ(ActivityDouble::takeCalls(), "showAd()");
}

TEST_F(JniBridgeTest, CallFromAnotherThreadAttachesItAndDetachesItWhenItEnds)
{
    std::thread worker([] { NativeInterface::reportFlurryWithEvent("A_START"); });
    // The thread is detached as it ends, so join() has to come before the checks. The one log line
    // comes from GetEnv finding the new thread unattached; the call still arrives. A thread left
    // attached would still count as alive in Java.
    worker.join();
    EXPECT_EQ(ActivityDouble::takeCalls(), "reportFlurryWithEvent(A_START)");
    EXPECT_EQ(log_.take(), Lines{"D/NativeInterface: Failed to get the environment using GetEnv()"});
    EXPECT_FALSE(ActivityDouble::isLastCallerAlive());
}

// The JVM binds the library's native methods by their JNI names: the test
// binary is linked statically, so it offers itself as a built-in library.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_swnativetest(JavaVM* vm, void* reserved)
{
    // For a statically linked library the JVM looks for JNI_OnLoad_ followed by the library's name
    // and accepts only version 1.8 or later. The library's own JNI_OnLoad may report an older
    // version, so a good result is raised to 1.8, while an error, being negative, becomes JNI_ERR.
    return JNI_OnLoad(vm, reserved) >= JNI_VERSION_1_4 ? JNI_VERSION_1_8 : JNI_ERR;
}

TEST_F(JniBridgeTest, JavaReachesTheExportedNativeMethodsAndLibraryLoadAttachesTheVM)
{
    // Undoes the attach made in SetUp, so that the VM found after loadLibrary can only have come
    // from the library's load hook.
    NativeInterface::attachJavaVM(nullptr);
    ASSERT_FALSE(NativeInterface::isJavaVMAttached());
    ASSERT_TRUE(ActivityDouble::loadLibrary("swnativetest"));
    EXPECT_TRUE(NativeInterface::isJavaVMAttached());

    // No scene runs: the size is the director's all the same.
    eng::Director& director = eng::Director::instance();
    director.setFrameSize({640, 1136});
    // The scale is 640 / 320 = 2, so the height is 1136 / 2 = 568. Java asks for it through the
    // exported native methods, width first, as the log order shows.
    director.setDesignResolutionSize(320, 480, eng::ResolutionPolicy::FixedWidth);
    EXPECT_EQ(ActivityDouble::askWindowSize(), "320.0 x 568.0");
    EXPECT_EQ(log_.take(), (Lines{"D/NativeInterface: windowSizeX", "D/NativeInterface: windowSizeX 320.000000",
                                  "D/NativeInterface: windowSizeY", "D/NativeInterface: windowSizeY 568.000000"}));

    EXPECT_TRUE(ActivityDouble::continueToGame());
    EXPECT_EQ(log_.take(), Lines{"D/NativeInterface: TapJoy:continueToGame"});

    // Closes the circle: a native call goes out to Java through the VM that the library load
    // attached.
    NativeInterface::reportFlurryWithEvent("T_GAME_START");
    EXPECT_EQ(ActivityDouble::takeCalls(), "reportFlurryWithEvent(T_GAME_START)");
}

}  // namespace
