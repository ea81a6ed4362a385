// The library's entry points for the Java part: JNI_OnLoad keeps the VM, and
// the native methods of the activity classes, named by the JNI rule from the
// class names the build chose (JniNames.cmake makes the prefixes).
#include <jni.h>

#include "native/NativeInterface.h"

#if defined(__ANDROID__)
#include <android/log.h>

#include <string>

#include "engine/base/Log.h"

namespace {
// The engine's lines ("P/TAG: message") to the system log, under their own
// priority and tag.
void writeToAndroidLog(const std::string& line)
{
    const std::string::size_type colon = line.find(": ");
    if (line.size() < 3 || line[1] != '/' || colon == std::string::npos) {
        __android_log_write(ANDROID_LOG_INFO, "Sablewick", line.c_str());
        return;
    }
    int priority = ANDROID_LOG_INFO;
    switch (line[0]) {
    case 'V': priority = ANDROID_LOG_VERBOSE; break;
    case 'D': priority = ANDROID_LOG_DEBUG; break;
    case 'W': priority = ANDROID_LOG_WARN; break;
    case 'E': priority = ANDROID_LOG_ERROR; break;
    default: break;
    }
    const std::string tag = line.substr(2, colon - 2);
    __android_log_write(priority, tag.c_str(), line.c_str() + colon + 2);
}
}  // namespace
#endif

#if !defined(SW_JNI_ACTIVITY_PREFIX) || !defined(SW_JNI_TAPJOY_PREFIX)
#error "SW_JNI_ACTIVITY_PREFIX and SW_JNI_TAPJOY_PREFIX come from src/native/JniNames.cmake"
#endif

#define SW_JNI_JOIN(prefix, method) prefix##_##method
#define SW_JNI_NAME(prefix, method) SW_JNI_JOIN(prefix, method)

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
#if defined(__ANDROID__)
    eng::Log::setSink(writeToAndroidLog);
#endif
    NativeInterface::attachJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT jfloat JNICALL SW_JNI_NAME(SW_JNI_ACTIVITY_PREFIX, windowSizeX)(JNIEnv*, jobject)
{
    return NativeInterface::windowSizeX();
}

JNIEXPORT jfloat JNICALL SW_JNI_NAME(SW_JNI_ACTIVITY_PREFIX, windowSizeY)(JNIEnv*, jobject)
{
    return NativeInterface::windowSizeY();
}

JNIEXPORT void JNICALL SW_JNI_NAME(SW_JNI_TAPJOY_PREFIX, continueToGame)(JNIEnv*, jobject)
{
    NativeInterface::continueToGame();
}

}  // extern "C"
