// The Java part reached through JNI: each call looks the activity class and
// the static method up by name and signature, passes the arguments in the
// signature's order and releases every local reference it made.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "native/JavaPart.h"

// One static method of the activity class as JNI finds it.
struct JavaStaticMethod {
    const char* name;
    const char* signature;
};

// Every static method the bridge calls, in the order of JavaPart
// (docs/android.md lists them; a test holds the two together).
const std::vector<JavaStaticMethod>& javaStaticMethods();

// The native methods the library exports for Java (JniExports.cpp), by the
// Java class that declares them (the build setting's name), name and JNI
// signature.
struct JavaNativeMethod {
    const char* javaClass;
    const char* name;
    const char* signature;
};
const std::vector<JavaNativeMethod>& javaNativeMethods();

// Method handle record of one call, filled by the lookup.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classId = nullptr;
    jmethodID methodId = nullptr;
};

class JniJavaPart : public JavaPart {
public:
    // activityClass in JNI form, e.g. "com/mirelund/sablewick/SablewickActivity".
    JniJavaPart(JavaVM* vm, std::string activityClass);

    JavaVM* javaVM() const { return vm_; }
    const std::string& activityClass() const { return activityClass_; }

    // The lookup: environment of this thread, class and static method id.
    // Logs and answers false when any of them is missing.
    bool getStaticMethodInfo(JniMethodInfo& info, const char* methodName, const char* signature) const;

    void launchTwitter(int first, int second, const char* text) override;
    void launchTwitterMsg(const char* message) override;
    void showAd() override;
    void showHouseAd(int show) override;
    void showGenuineAd(int show) override;
    void genuineAdPreparation() override;
    void showIconAd(int kind) override;
    void showAppliPromotion() override;
    void showOptionalAd(int kind) override;
    void showOptionalAdRank() override;
    void showExitAd() override;
    void rankingLeaderBoard(int board) override;
    void rankingReportScore(int score, int board) override;
    void reportGameCountToFlurry(int first, int second) override;
    void reportFlurryWithEvent(const char* eventName) override;
    void setAmoadButton(int id, bool show, float x, float y, float w, float h) override;
    void setWindowSize(float width, float height) override;
    bool getIsSpace(float requiredMegabytes, const char* path) override;

private:
    JavaVM* vm_;
    std::string activityClass_;
};
