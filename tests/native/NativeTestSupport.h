// Helpers of the bridge tests: the log as lines, the table of bridge
// operations with the Java call each must make, and (with a JVM) the handles
// on the Java test doubles.
#pragma once

#include <jni.h>

#include <functional>
#include <string>
#include <vector>

// Collects every log line while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    // The lines so far; the capture starts empty again.
    std::vector<std::string> take();

private:
    std::vector<std::string> lines_;
};

struct BridgeOperation {
    const char* javaMethod;
    std::function<void()> call;
    // As the Java double records it (Java's number formatting).
    std::string javaCall;
    // As the desktop host logs it, after "I/DesktopHost: ".
    std::string desktopCall;
};

// Every operation without a result, some twice to show how flags and
// default boards map.
const std::vector<BridgeOperation>& bridgeOperations();

// The process's JVM (one per process: a JVM cannot be created twice), with
// the Java doubles on its class path. Started on first use.
JavaVM* testJavaVM();
JNIEnv* testJniEnv();

// The Java double of the activity (SW_JAVA_ACTIVITY_CLASS) and of the
// video-ad activity (SW_JAVA_TAPJOY_CLASS).
namespace ActivityDouble {
// The calls recorded since the last take, one a line.
std::string takeCalls();
void setSpaceAnswer(bool answer);
void throwOnNextCall();
// Whether the Java thread of the last caller is still alive.
bool isLastCallerAlive();
// System.loadLibrary(name); false when Java threw.
bool loadLibrary(const char* name);
// Java calling windowSizeX and windowSizeY: "W x H" as Java prints floats.
std::string askWindowSize();
// Java calling the video-ad activity's continueToGame; false when Java threw.
bool continueToGame();
}  // namespace ActivityDouble
