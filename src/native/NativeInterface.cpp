/*
 * Passes the game's requests to the current JavaPart and answers the calls that come back from
 * Java. Each request asks javaPart() for its target: the part held by routedPart(), or the desktop
 * host while that is empty. attachJavaVM and useJavaPart change the route, and the next request
 * already follows it. In the other direction, the window size is read from the Director.
 */
#include "native/NativeInterface.h"

#include <jni.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/storage/FileUtils.h"
#include "native/DesktopHost.h"
#include "native/JniJavaPart.h"

namespace {

constexpr const char* kTag = "NativeInterface";

DesktopHost& desktopHost()
{
    static DesktopHost host;
    return host;
}

// Owns the routed part. As a function-local static it is created on first use, so it is ready
// whenever attachJavaVM or a request arrives.
std::unique_ptr<JavaPart>& routedPart()
{
    static std::unique_ptr<JavaPart> part;
    return part;
}

JavaPart& javaPart()
{
    JavaPart* part = routedPart().get();
    return part ? *part : desktopHost();
}

// The Java methods for house and genuine ads take an int, so true travels as 1 and false as 0.
int asInt(bool flag) { return flag ? 1 : 0; }

}  // namespace

void NativeInterface::launchTwitter(int first, int second, const char* text)
{
    javaPart().launchTwitter(first, second, text);
}

// This overload has a Java method name of its own. A null message is passed on as it is; over JNI
// it ends in a log line without a call.
void NativeInterface::launchTwitter(const char* message) { javaPart().launchTwitterMsg(message); }

void NativeInterface::showAd(bool) { javaPart().showAd(); }

void NativeInterface::showHouseAd(bool show) { javaPart().showHouseAd(asInt(show)); }

void NativeInterface::showGenuineAd(bool show) { javaPart().showGenuineAd(asInt(show)); }

void NativeInterface::genuineAdPreparation() { javaPart().genuineAdPreparation(); }

void NativeInterface::showBannerOnly()
{
    showAd(true);
    showHouseAd(false);
    showGenuineAd(false);
    genuineAdPreparation();
}

void NativeInterface::showIconAd(int kind) { javaPart().showIconAd(kind); }

void NativeInterface::showAppliPromotion() { javaPart().showAppliPromotion(); }

void NativeInterface::showOptionalAd(int kind) { javaPart().showOptionalAd(kind); }

void NativeInterface::showOptionalAdRank() { javaPart().showOptionalAdRank(); }

void NativeInterface::showExitAd() { javaPart().showExitAd(); }

void NativeInterface::setAmoadButton(int id, bool show, float x, float y, float w, float h)
{
    javaPart().setAmoadButton(id, show, x, y, w, h);
}

void NativeInterface::leaderBoard(int board) { javaPart().rankingLeaderBoard(board); }

void NativeInterface::leaderBoard() { leaderBoard(1); }

void NativeInterface::reportScoreAndroid(int score, int board) { javaPart().rankingReportScore(score, board); }

void NativeInterface::reportScoreAndroid(int score) { reportScoreAndroid(score, 1); }

void NativeInterface::reportGameCountToFlurry(int first, int second)
{
    javaPart().reportGameCountToFlurry(first, second);
}

void NativeInterface::reportFlurryWithEvent(const char* eventName) { javaPart().reportFlurryWithEvent(eventName); }

void NativeInterface::setWindowSize(float width, float height) { javaPart().setWindowSize(width, height); }

bool NativeInterface::getIsSpace(float requiredMegabytes)
{
    ENG_LOGD(kTag, "getIsSpaceJNI");
    std::string path = eng::FileUtils::instance().getWritablePath();
    bool enough = javaPart().getIsSpace(requiredMegabytes, path.c_str());
    ENG_LOGD(kTag, "getIsSpace ... result:%s", enough ? "true" : "false");
    return enough;
}

bool NativeInterface::getIsNeedToDisplay() { return true; }

// Asks the Director at each call; the size given to setWindowSize plays no part here.
float NativeInterface::windowSizeX()
{
    ENG_LOGD(kTag, "windowSizeX");
    float width = eng::Director::instance().getWinSize().width;
    ENG_LOGD(kTag, "windowSizeX %f", width);
    return width;
}

float NativeInterface::windowSizeY()
{
    ENG_LOGD(kTag, "windowSizeY");
    float height = eng::Director::instance().getWinSize().height;
    ENG_LOGD(kTag, "windowSizeY %f", height);
    return height;
}

void NativeInterface::continueToGame() { ENG_LOGD(kTag, "TapJoy:continueToGame"); }

void NativeInterface::attachJavaVM(void* javaVM)
{
    // Nothing is looked up yet: the new part just stores the VM and the class name.
    if (javaVM)
        useJavaPart(std::make_unique<JniJavaPart>(static_cast<JavaVM*>(javaVM), SW_JAVA_ACTIVITY_CLASS));
    else
        useJavaPart(nullptr);
}

// Tests the kind of the routed part, so it is false for an empty route and for a part of another
// class set through useJavaPart.
bool NativeInterface::isJavaVMAttached() { return dynamic_cast<JniJavaPart*>(routedPart().get()) != nullptr; }

// Destroys the part routed before, so no call may still be running in it.
void NativeInterface::useJavaPart(std::unique_ptr<JavaPart> part) { routedPart() = std::move(part); }
