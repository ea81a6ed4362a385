/*
 * Backs the bridge tests with a log collector, a table of native calls paired with the text each
 * must produce, and one embedded JVM. Helpers on the Java doubles go through findMethod, which
 * asks testJniEnv for the environment and so starts the JVM on first use. A failed lookup is
 * reported as a test failure and gives an empty or false result. After a Java call, a helper
 * clears any pending exception before it goes on, then releases its local references. A JNIEnv is
 * bound to its thread, so these helpers must run on the thread that started the JVM.
 */
#include "native/NativeTestSupport.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "native/NativeInterface.h"

// The JVM handles SIGSEGV itself (implicit null checks, safepoints), and
// what it allocates lives until the process ends.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }
// Drops leak reports whose allocation stack passes through libjvm.so; a leak without such a frame
// is still reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }
#endif

// The sink keeps a bare pointer to this object, so the object must stay at its address until the
// destructor has run.
LogCapture::LogCapture()
{
    eng::Log::setSink([this](const std::string& line) { lines_.push_back(line); });
}

// Passes null rather than an earlier sink, so captures must not overlap: a sink set before this
// one is not put back.
LogCapture::~LogCapture() { eng::Log::setSink(nullptr); }

std::vector<std::string> LogCapture::take()
{
    std::vector<std::string> lines;
    // The swap hands over the strings without copying them and leaves the member empty, so a
    // second take gives just the lines logged in between.
    lines.swap(lines_);
    return lines;
}

// Built on the first call and kept until the process ends, so callers may hold on to the
// reference.
const std::vector<BridgeOperation>& bridgeOperations()
{
    // Rows differ where the two sides differ. showAd expects the same text for true and false, as
    // its flag is not passed on, while showHouseAd turns it into 1 or 0. leaderBoard() expects
    // board 1. Java prints 0.0 where the desktop prints 0, and the desktop log escapes a newline
    // that Java records as it is. Fractions such as 0.125 are exact in binary, so they print
    // without rounding digits.
    static const std::vector<BridgeOperation> operations = {
        {"launchTwitter", [] { NativeInterface::launchTwitter(1, 42, "m"); },
         "launchTwitter(1, 42, m)", "launchTwitter(1, 42, m)"},
        {"launchTwitterMsg", [] { NativeInterface::launchTwitter("【Sablewick】月曜日过关！ \n#Sablewick"); },
         "launchTwitterMsg(【Sablewick】月曜日过关！ \n#Sablewick)",
         "launchTwitterMsg(【Sablewick】月曜日过关！ \\n#Sablewick)"},
        {"showAd", [] { NativeInterface::showAd(true); }, "showAd()", "showAd()"},
        {"showAd", [] { NativeInterface::showAd(false); }, "showAd()", "showAd()"},
        {"showHouseAd", [] { NativeInterface::showHouseAd(true); }, "showHouseAd(1)", "showHouseAd(1)"},
        {"showHouseAd", [] { NativeInterface::showHouseAd(false); }, "showHouseAd(0)", "showHouseAd(0)"},
        {"showGenuineAd", [] { NativeInterface::showGenuineAd(true); }, "showGenuineAd(1)", "showGenuineAd(1)"},
        {"showGenuineAd", [] { NativeInterface::showGenuineAd(false); }, "showGenuineAd(0)", "showGenuineAd(0)"},
        {"genuineAdPreparation", [] { NativeInterface::genuineAdPreparation(); },
         "genuineAdPreparation()", "genuineAdPreparation()"},
        {"showIconAd", [] { NativeInterface::showIconAd(-1); }, "showIconAd(-1)", "showIconAd(-1)"},
        {"showAppliPromotion", [] { NativeInterface::showAppliPromotion(); },
         "showAppliPromotion()", "showAppliPromotion()"},
        {"showOptionalAd", [] { NativeInterface::showOptionalAd(2); }, "showOptionalAd(2)", "showOptionalAd(2)"},
        {"showOptionalAdRank", [] { NativeInterface::showOptionalAdRank(); },
         "showOptionalAdRank()", "showOptionalAdRank()"},
        {"showExitAd", [] { NativeInterface::showExitAd(); }, "showExitAd()", "showExitAd()"},
        {"rankingLeaderBoard", [] { NativeInterface::leaderBoard(3); },
         "rankingLeaderBoard(3)", "rankingLeaderBoard(3)"},
        {"rankingLeaderBoard", [] { NativeInterface::leaderBoard(); },
         "rankingLeaderBoard(1)", "rankingLeaderBoard(1)"},
        {"rankingReportScore", [] { NativeInterface::reportScoreAndroid(1500, 2); },
         "rankingReportScore(1500, 2)", "rankingReportScore(1500, 2)"},
        {"rankingReportScore", [] { NativeInterface::reportScoreAndroid(7); },
         "rankingReportScore(7, 1)", "rankingReportScore(7, 1)"},
        {"reportGameCountToFlurry", [] { NativeInterface::reportGameCountToFlurry(3, 4); },
         "reportGameCountToFlurry(3, 4)", "reportGameCountToFlurry(3, 4)"},
        {"reportFlurryWithEvent", [] { NativeInterface::reportFlurryWithEvent("MONDAY_CLEAR"); },
         "reportFlurryWithEvent(MONDAY_CLEAR)", "reportFlurryWithEvent(MONDAY_CLEAR)"},
        {"setAmoadButton", [] { NativeInterface::setAmoadButton(1, true, 0.25f, 0.75f, 0.5f, 0.125f); },
         "setAmoadButton(1, true, 0.25, 0.75, 0.5, 0.125)", "setAmoadButton(1, true, 0.25, 0.75, 0.5, 0.125)"},
        {"setAmoadButton", [] { NativeInterface::setAmoadButton(0, false, 0, 0, 0, 0); },
         "setAmoadButton(0, false, 0.0, 0.0, 0.0, 0.0)", "setAmoadButton(0, false, 0, 0, 0, 0)"},
        {"setWindowSize", [] { NativeInterface::setWindowSize(320, 568.5f); },
         "setWindowSize(320.0, 568.5)", "setWindowSize(320, 568.5)"},
    };
    return operations;
}

// --- the JVM

namespace {

// Gives null when the JVM refuses to start. The calling thread becomes the JVM's main thread, and
// the returned environment is valid on that thread alone.
JNIEnv* createJavaVM(JavaVM** vm)
{
    // The option stores a bare pointer into this string, so the string must live until
    // JNI_CreateJavaVM returns.
    std::string classPath = std::string("-Djava.class.path=") + SW_TEST_JAVA_CLASS_PATH;
    // With -Xrs the JVM leaves signals such as SIGINT and SIGTERM to the test process.
    std::vector<JavaVMOption> options = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        // Aborts on misuse of JNI (pending exceptions, bad references).
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xrs"), nullptr},
    };
#if defined(SW_TEST_JAVA_LIBRARY_PATH)
    // Where System.loadLibrary finds the app library.
    std::string libraryPath = std::string("-Djava.library.path=") + SW_TEST_JAVA_LIBRARY_PATH;
    options.push_back({const_cast<char*>(libraryPath.c_str()), nullptr});
#endif
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    // Taken after the last push_back, which may move the array.
    args.options = options.data();
    // An option the JVM does not know makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
    return env;
}

// A null env marks a failed start.
struct TestJvm {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
};

TestJvm& testJvm()
{
    // The initialiser runs once, even if two threads arrive together. A failed start is kept as
    // well and not tried again.
    static TestJvm jvm = [] {
        TestJvm started;
        started.env = createJavaVM(&started.vm);
        return started;
    }();
    return jvm;
}

// A static method of a Java double; fails the test when it is missing.
struct JavaMethod {
    JNIEnv* env;
    jclass classId;
    jmethodID methodId;
};

// On true the caller owns the local reference in classId and must delete it; on false there is
// nothing to release.
bool findMethod(JavaMethod& method, const char* className, const char* name, const char* signature)
{
    JNIEnv* env = testJniEnv();
    if (!env) return false;
    method.env = env;
    method.classId = env->FindClass(className);
    if (!method.classId) {
        // FindClass leaves a Java error pending, and most JNI calls are forbidden until it is
        // cleared.
        env->ExceptionClear();
        ADD_FAILURE() << "Java double " << className << " is not on the class path";
        return false;
    }
    method.methodId = env->GetStaticMethodID(method.classId, name, signature);
    if (!method.methodId) {
        env->ExceptionClear();
        // The class itself was found, and the caller releases it only after true, so it has to go
        // here.
        env->DeleteLocalRef(method.classId);
        ADD_FAILURE() << "Java double has no " << name << signature;
        return false;
    }
    return true;
}

// Clears a pending exception; true when there was one.
bool clearException(JNIEnv* env)
{
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// Takes over the reference and deletes it. Null gives an empty string; otherwise the bytes are
// copied unchanged, in whatever encoding Java chose.
std::string bytesToString(JNIEnv* env, jbyteArray bytes)
{
    if (!bytes) return {};
    jsize length = env->GetArrayLength(bytes);
    std::string text(static_cast<size_t>(length), '\0');
    env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(text.data()));
    env->DeleteLocalRef(bytes);
    return text;
}

// Three outcomes: empty when the lookup failed, "<exception>" when Java threw, otherwise the
// returned bytes.
std::string callBytes(const char* className, const char* name)
{
    JavaMethod method;
    if (!findMethod(method, className, name, "()[B")) return {};
    auto bytes = static_cast<jbyteArray>(method.env->CallStaticObjectMethod(method.classId, method.methodId));
    // The exception is checked first because the returned reference means nothing after a throw.
    std::string text = clearException(method.env) ? std::string("<exception>") : bytesToString(method.env, bytes);
    method.env->DeleteLocalRef(method.classId);
    return text;
}

// False covers both a throw and a failed lookup; findMethod has already reported the latter.
bool callVoid(const char* className, const char* name)
{
    JavaMethod method;
    if (!findMethod(method, className, name, "()V")) return false;
    method.env->CallStaticVoidMethod(method.classId, method.methodId);
    bool threw = clearException(method.env);
    method.env->DeleteLocalRef(method.classId);
    return !threw;
}

}  // namespace

// Adds no test failure when the JVM did not start, unlike testJniEnv.
JavaVM* testJavaVM() { return testJvm().vm; }

JNIEnv* testJniEnv()
{
    JNIEnv* env = testJvm().env;
    if (!env) ADD_FAILURE() << "the JVM did not start (class path " << SW_TEST_JAVA_CLASS_PATH << ")";
    return env;
}

namespace ActivityDouble {

std::string takeCalls() { return callBytes(SW_JAVA_ACTIVITY_CLASS, "takeCalls"); }

void setSpaceAnswer(bool answer)
{
    JavaMethod method;
    if (!findMethod(method, SW_JAVA_ACTIVITY_CLASS, "setSpaceAnswer", "(Z)V")) return;
    method.env->CallStaticVoidMethod(method.classId, method.methodId, answer ? JNI_TRUE : JNI_FALSE);
    if (clearException(method.env)) ADD_FAILURE() << "setSpaceAnswer threw";
    method.env->DeleteLocalRef(method.classId);
}

void throwOnNextCall()
{
    if (!callVoid(SW_JAVA_ACTIVITY_CLASS, "throwOnNextCall")) ADD_FAILURE() << "throwOnNextCall threw";
}

bool isLastCallerAlive()
{
    JavaMethod method;
    if (!findMethod(method, SW_JAVA_ACTIVITY_CLASS, "isLastCallerAlive", "()Z")) return false;
    // After a throw this value is meaningless; the failure added below marks the test.
    jboolean alive = method.env->CallStaticBooleanMethod(method.classId, method.methodId);
    if (clearException(method.env)) ADD_FAILURE() << "isLastCallerAlive threw";
    method.env->DeleteLocalRef(method.classId);
    return alive == JNI_TRUE;
}

// Loading from a Java method ties the library to that class's loader, which is how the JVM later
// finds its native methods; a plain dlopen would not do that.
bool loadLibrary(const char* name)
{
    JavaMethod method;
    if (!findMethod(method, SW_JAVA_ACTIVITY_CLASS, "loadLibrary", "(Ljava/lang/String;)V")) return false;
    jstring javaName = method.env->NewStringUTF(name);
    method.env->CallStaticVoidMethod(method.classId, method.methodId, javaName);
    // A library that cannot be found surfaces here as a pending UnsatisfiedLinkError.
    bool threw = clearException(method.env);
    method.env->DeleteLocalRef(javaName);
    method.env->DeleteLocalRef(method.classId);
    return !threw;
}

// A throw comes back as "<exception>", so comparing it with a size text fails.
std::string askWindowSize() { return callBytes(SW_JAVA_ACTIVITY_CLASS, "askWindowSize"); }

bool continueToGame() { return callVoid(SW_JAVA_TAPJOY_CLASS, "continueToGame"); }

}  // namespace ActivityDouble
