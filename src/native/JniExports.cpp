// The library's entry points for the Java part: JNI_OnLoad keeps the VM, and
// the native methods of the activity classes, named by the JNI rule from the
// class names the build chose (JniNames.cmake makes the prefixes).
#include <jni.h>

#include "native/NativeInterface.h"

#if !defined(SW_JNI_ACTIVITY_PREFIX) || !defined(SW_JNI_TAPJOY_PREFIX)
#error "SW_JNI_ACTIVITY_PREFIX and SW_JNI_TAPJOY_PREFIX come from src/native/JniNames.cmake"
#endif

#define SW_JNI_JOIN(prefix, method) prefix##_##method
#define SW_JNI_NAME(prefix, method) SW_JNI_JOIN(prefix, method)

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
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
