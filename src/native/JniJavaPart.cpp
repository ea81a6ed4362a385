/*
 * Carries each JavaPart operation to a static method of the activity class through JNI. An
 * override picks a method constant, builds a temporary StaticCall from it, adds the arguments one
 * by one and finishes with callVoid or callBoolean. StaticCall gets the environment, class and
 * method id from getStaticMethodInfo, anew for each call and on whichever thread makes it. A
 * failed lookup, a failed string or a Java exception costs a log line, and the boolean form then
 * answers false. Arguments must be added in the signature's order, since JNI reads them by
 * position.
 */
#include "native/JniJavaPart.h"

#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace {

constexpr const char* kTag = "NativeInterface";

// The activity's static methods, by name and JNI signature.
constexpr JavaStaticMethod kLaunchTwitter{"launchTwitter", "(IILjava/lang/String;)V"};
constexpr JavaStaticMethod kLaunchTwitterMsg{"launchTwitterMsg", "(Ljava/lang/String;)V"};
constexpr JavaStaticMethod kShowAd{"showAd", "()V"};
constexpr JavaStaticMethod kShowHouseAd{"showHouseAd", "(I)V"};
constexpr JavaStaticMethod kShowGenuineAd{"showGenuineAd", "(I)V"};
constexpr JavaStaticMethod kGenuineAdPreparation{"genuineAdPreparation", "()V"};
constexpr JavaStaticMethod kShowIconAd{"showIconAd", "(I)V"};
constexpr JavaStaticMethod kShowAppliPromotion{"showAppliPromotion", "()V"};
constexpr JavaStaticMethod kShowOptionalAd{"showOptionalAd", "(I)V"};
constexpr JavaStaticMethod kShowOptionalAdRank{"showOptionalAdRank", "()V"};
constexpr JavaStaticMethod kShowExitAd{"showExitAd", "()V"};
constexpr JavaStaticMethod kRankingLeaderBoard{"rankingLeaderBoard", "(I)V"};
constexpr JavaStaticMethod kRankingReportScore{"rankingReportScore", "(II)V"};
constexpr JavaStaticMethod kReportGameCountToFlurry{"reportGameCountToFlurry", "(II)V"};
constexpr JavaStaticMethod kReportFlurryWithEvent{"reportFlurryWithEvent", "(Ljava/lang/String;)V"};
// Read as int, boolean and four floats; setAmoadButton adds id, show, x, y, w and h in exactly
// that order.
constexpr JavaStaticMethod kSetAmoadButton{"setAmoadButton", "(IZFFFF)V"};
constexpr JavaStaticMethod kSetWindowSize{"setWindowSize", "(FF)V"};
// The Z after the bracket is a boolean result, which is why getIsSpace ends in callBoolean; the
// other signatures end in V and go through callVoid.
constexpr JavaStaticMethod kGetIsSpace{"getIsSpace", "(FLjava/lang/String;)Z"};

// A thread this bridge attached to the VM is detached again when it ends:
// a thread must not die attached.
class ThreadDetacher {
public:
    // Runs as the thread ends, because the object is thread_local. On a thread that
    // getStaticMethodInfo did not attach, vm_ is still null and nothing is detached.
    ~ThreadDetacher()
    {
        if (vm_) vm_->DetachCurrentThread();
    }
    // Called just for a thread that had no environment before; one attached by somebody else, such
    // as a Java thread, must stay attached.
    void detachOnExit(JavaVM* vm) { vm_ = vm; }

private:
    JavaVM* vm_ = nullptr;
};

thread_local ThreadDetacher t_detacher;

// OpenJDK's jni.h takes the environment as void**, Android's as JNIEnv**.
template <typename VM>
jint attachCurrentThread(VM* vm, JNIEnv** env)
{
    // JNIEnv** does not convert to void** by itself, so the right call depends on the jni.h in
    // use. As VM is a template parameter, if constexpr drops the other branch before it is
    // compiled.
    if constexpr (std::is_invocable_v<decltype(&VM::AttachCurrentThread), VM*, JNIEnv**, void*>)
        return vm->AttachCurrentThread(env, nullptr);
    else
        return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
}

// UTF-8 to UTF-16 for NewString: NewStringUTF expects modified UTF-8 and
// mangles characters beyond the BMP. Broken sequences become U+FFFD.
std::u16string utf8ToUtf16(const char* text)
{
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned char lead = *p;
        char32_t code = 0;
        int follow = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            // minimum is the smallest code that needs this length, so overlong forms can be
            // refused: C0 80 gives code 0, below 0x80, and becomes U+FFFD.
            code = lead & 0x1F; follow = 1; minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F; follow = 2; minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07; follow = 3; minimum = 0x10000;
        } else {
            // A continuation byte without a lead (0x80 to 0xBF) or a byte from 0xF8 up starts no
            // sequence; one byte is skipped and decoding resumes at the next.
            out += u'\uFFFD';
            ++p;
            continue;
        }
        ++p;
        int taken = 0;
        // The terminating zero is not a continuation byte, so a sequence cut off at the end of the
        // text stops here. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9.
        while (taken < follow && (*p & 0xC0) == 0x80) {
            code = (code << 6) | (*p & 0x3F);
            ++p;
            ++taken;
        }
        // In E3 81 41 one continuation byte is absent: the first two bytes become a single U+FFFD
        // and 41 is then decoded as a letter. Codes in the surrogate range are refused too, as
        // they are no characters of their own.
        bool valid = taken == follow && code >= minimum && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            out += u'\uFFFD';
        } else if (code >= 0x10000) {
            // Split into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D
            // and whose lower ten bits 0x200 give DE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

// One call of a static method: looks it up, collects the arguments in the
// signature's order, calls, and releases the strings and then the class.
class StaticCall {
public:
    // After a failed lookup the chain of with... calls still runs to its end, but no Java method
    // is called.
    StaticCall(const JniJavaPart& part, const JavaStaticMethod& method)
        : methodName_(method.name)
    {
        found_ = part.getStaticMethodInfo(info_, method.name, method.signature);
        ready_ = found_;
    }

    // Runs at the end of the full expression, after the Java call has returned, so the strings
    // live through it. A thread attached from native code has no returning Java frame to free its
    // local references, so they are deleted here.
    ~StaticCall()
    {
        // found_ decides, not ready_: after a failed string the class and the earlier strings
        // still have to be released. Without found_, info_.env is null.
        if (!found_) return;
        for (jstring text : strings_) info_.env->DeleteLocalRef(text);
        info_.env->DeleteLocalRef(info_.classId);
    }

    // A copy would delete the same local references a second time.
    StaticCall(const StaticCall&) = delete;
    StaticCall& operator=(const StaticCall&) = delete;

    // A jvalue is a union without a type tag. JNI takes the type from the signature, so the
    // compiler does not notice a with... call that disagrees with the letter at its position.
    StaticCall& withInt(int value)
    {
        jvalue arg;
        arg.i = static_cast<jint>(value);
        args_.push_back(arg);
        return *this;
    }

    StaticCall& withBoolean(bool value)
    {
        jvalue arg;
        arg.z = value ? JNI_TRUE : JNI_FALSE;
        args_.push_back(arg);
        return *this;
    }

    StaticCall& withFloat(float value)
    {
        jvalue arg;
        arg.f = static_cast<jfloat>(value);
        args_.push_back(arg);
        return *this;
    }

    StaticCall& withString(const char* text)
    {
        // After a failed lookup there is no environment to create a string with.
        if (!ready_) return *this;
        jstring javaText = nullptr;
        // An empty text gives an empty Java string; a null text leaves javaText null, and the call
        // is given up below.
        if (text) {
            std::u16string utf16 = utf8ToUtf16(text);
            javaText = info_.env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                                            static_cast<jsize>(utf16.size()));
        }
        if (!javaText) {
            // A failed NewString can leave an exception pending, while a null text raises none.
            if (info_.env->ExceptionCheck()) info_.env->ExceptionClear();
            ENG_LOGD(kTag, "Failed to create a Java string for %s", methodName_);
            ready_ = false;
            return *this;
        }
        // Kept apart from args_, whose untyped entries could not tell the destructor which of them
        // are references.
        strings_.push_back(javaText);
        jvalue arg;
        arg.l = javaText;
        args_.push_back(arg);
        return *this;
    }

    void callVoid()
    {
        if (!ready_) return;
        info_.env->CallStaticVoidMethodA(info_.classId, info_.methodId, args_.data());
        clearJavaException();
    }

    bool callBoolean()
    {
        if (!ready_) return false;
        jboolean result = info_.env->CallStaticBooleanMethodA(info_.classId, info_.methodId, args_.data());
        // After an exception the returned value means nothing, so the answer is false.
        if (clearJavaException()) return false;
        return result == JNI_TRUE;
    }

private:
    // A Java exception must not stay pending in the game's thread.
    bool clearJavaException()
    {
        if (!info_.env->ExceptionCheck()) return false;
        info_.env->ExceptionClear();
        ENG_LOGD(kTag, "Java exception in %s", methodName_);
        return true;
    }

    const char* methodName_;
    JniMethodInfo info_;
    bool found_ = false;
    bool ready_ = false;
    std::vector<jvalue> args_;
    std::vector<jstring> strings_;
};

}  // namespace

const std::vector<JavaStaticMethod>& javaStaticMethods()
{
    // Built at the first call and kept from then on, so the returned reference stays valid. A new
    // method constant has to be added here as well: the overrides use the constants directly and
    // would work without it.
    static const std::vector<JavaStaticMethod> methods = {
        kLaunchTwitter,
        kLaunchTwitterMsg,
        kShowAd,
        kShowHouseAd,
        kShowGenuineAd,
        kGenuineAdPreparation,
        kShowIconAd,
        kShowAppliPromotion,
        kShowOptionalAd,
        kShowOptionalAdRank,
        kShowExitAd,
        kRankingLeaderBoard,
        kRankingReportScore,
        kReportGameCountToFlurry,
        kReportFlurryWithEvent,
        kSetAmoadButton,
        kSetWindowSize,
        kGetIsSpace,
    };
    return methods;
}

const std::vector<JavaNativeMethod>& javaNativeMethods()
{
    static const std::vector<JavaNativeMethod> methods = {
        {SW_JAVA_ACTIVITY_CLASS, "windowSizeX", "()F"},
        {SW_JAVA_ACTIVITY_CLASS, "windowSizeY", "()F"},
        {SW_JAVA_TAPJOY_CLASS, "continueToGame", "()V"},
    };
    return methods;
}

// Stores its arguments without touching the VM, so a wrong class name shows up at the first call,
// as a log line.
JniJavaPart::JniJavaPart(JavaVM* vm, std::string activityClass)
    : vm_(vm), activityClass_(std::move(activityClass))
{
}

// On true, info.classId is a local reference the caller must delete. On false, info is left as it
// was and there is nothing to release.
bool JniJavaPart::getStaticMethodInfo(JniMethodInfo& info, const char* methodName, const char* signature) const
{
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
        ENG_LOGD(kTag, "Failed to get the environment using GetEnv()");
        env = nullptr;
    }
    // Harmless for a thread that is attached already.
    JNIEnv* attachedEnv = nullptr;
    // Tried even when GetEnv succeeded; if it fails then, the failure is logged and the
    // environment from GetEnv stays in use.
    if (attachCurrentThread(vm_, &attachedEnv) < 0) {
        ENG_LOGD(kTag, "Failed to get the environment using AttachCurrentThread()");
    } else if (!env) {
        env = attachedEnv;
        t_detacher.detachOnExit(vm_);
    }
    if (!env) return false;

    jclass classId = env->FindClass(activityClass_.c_str());
    if (!classId) {
        // A failed FindClass leaves a Java exception pending, which must be cleared before the
        // thread goes on with other JNI calls.
        env->ExceptionClear();
        ENG_LOGD(kTag, "Failed to find class of %s", activityClass_.c_str());
        return false;
    }
    jmethodID methodId = env->GetStaticMethodID(classId, methodName, signature);
    if (!methodId) {
        env->ExceptionClear();
        // info is not filled yet, so StaticCall would not release this reference.
        env->DeleteLocalRef(classId);
        ENG_LOGD(kTag, "Failed to find static method id of %s", methodName);
        return false;
    }
    info.env = env;
    info.classId = classId;
    info.methodId = methodId;
    return true;
}

void JniJavaPart::launchTwitter(int first, int second, const char* text)
{
    StaticCall(*this, kLaunchTwitter).withInt(first).withInt(second).withString(text).callVoid();
}

void JniJavaPart::launchTwitterMsg(const char* message)
{
    StaticCall(*this, kLaunchTwitterMsg).withString(message).callVoid();
}

void JniJavaPart::showAd()
{
    StaticCall(*this, kShowAd).callVoid();
}

void JniJavaPart::showHouseAd(int show)
{
    StaticCall(*this, kShowHouseAd).withInt(show).callVoid();
}

void JniJavaPart::showGenuineAd(int show)
{
    StaticCall(*this, kShowGenuineAd).withInt(show).callVoid();
}

void JniJavaPart::genuineAdPreparation()
{
    StaticCall(*this, kGenuineAdPreparation).callVoid();
}

void JniJavaPart::showIconAd(int kind)
{
    StaticCall(*this, kShowIconAd).withInt(kind).callVoid();
}

void JniJavaPart::showAppliPromotion()
{
    StaticCall(*this, kShowAppliPromotion).callVoid();
}

void JniJavaPart::showOptionalAd(int kind)
{
    StaticCall(*this, kShowOptionalAd).withInt(kind).callVoid();
}

void JniJavaPart::showOptionalAdRank()
{
    StaticCall(*this, kShowOptionalAdRank).callVoid();
}

void JniJavaPart::showExitAd()
{
    StaticCall(*this, kShowExitAd).callVoid();
}

void JniJavaPart::rankingLeaderBoard(int board)
{
    StaticCall(*this, kRankingLeaderBoard).withInt(board).callVoid();
}

void JniJavaPart::rankingReportScore(int score, int board)
{
    StaticCall(*this, kRankingReportScore).withInt(score).withInt(board).callVoid();
}

void JniJavaPart::reportGameCountToFlurry(int first, int second)
{
    StaticCall(*this, kReportGameCountToFlurry).withInt(first).withInt(second).callVoid();
}

void JniJavaPart::reportFlurryWithEvent(const char* eventName)
{
    StaticCall(*this, kReportFlurryWithEvent).withString(eventName).callVoid();
}

void JniJavaPart::setAmoadButton(int id, bool show, float x, float y, float w, float h)
{
    StaticCall(*this, kSetAmoadButton)
        .withInt(id).withBoolean(show).withFloat(x).withFloat(y).withFloat(w).withFloat(h)
        .callVoid();
}

void JniJavaPart::setWindowSize(float width, float height)
{
    StaticCall(*this, kSetWindowSize).withFloat(width).withFloat(height).callVoid();
}

// False can mean too little space, a failed lookup, a null path or a Java exception; the result
// does not tell them apart.
bool JniJavaPart::getIsSpace(float requiredMegabytes, const char* path)
{
    return StaticCall(*this, kGetIsSpace).withFloat(requiredMegabytes).withString(path).callBoolean();
}
