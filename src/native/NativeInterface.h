// The one door from the game to the app's Java part (ads, sharing, rankings,
// analytics, the free-space check), and the calls the Java part makes back.
//
// Every operation returns at once; failures cost a log line only (and a false
// answer from getIsSpace). With a Java VM attached the calls go through JNI to
// the activity class; without one (the desktop game) they go to DesktopHost.
// This header carries no JNI types.
#pragma once

#include <memory>

class JavaPart;

class NativeInterface {
public:
    // Share sheet: two values chosen by the caller and the text / the whole message.
    static void launchTwitter(int first, int second, const char* text);
    static void launchTwitter(const char* message);

    // Ads. showAd's flag is not passed on: both values make the same call.
    static void showAd(bool show);
    static void showHouseAd(bool show);
    static void showGenuineAd(bool show);
    static void genuineAdPreparation();
    // The banner alone, as screens show it when they open: showAd(true),
    // house and genuine ads hidden, the genuine ad prepared.
    static void showBannerOnly();
    static void showIconAd(int kind);
    static void showAppliPromotion();
    static void showOptionalAd(int kind);
    static void showOptionalAdRank();
    static void showExitAd();
    // Ad button rectangle as fractions of the window, from its bottom-left corner.
    static void setAmoadButton(int id, bool show, float x, float y, float w, float h);

    // Rankings; without a board number, board 1.
    static void leaderBoard(int board);
    static void leaderBoard();
    static void reportScoreAndroid(int score, int board);
    static void reportScoreAndroid(int score);

    // Analytics.
    static void reportGameCountToFlurry(int first, int second);
    static void reportFlurryWithEvent(const char* eventName);

    // Tells the Java part the window size in points.
    static void setWindowSize(float width, float height);
    // True when the writable directory's volume has room for the given
    // millions of bytes; false also when the Java part cannot be reached.
    static bool getIsSpace(float requiredMegabytes);
    // Always true; asks nobody.
    static bool getIsNeedToDisplay();

    // Calls from the Java part (the exported native methods forward here).
    static float windowSizeX();
    static float windowSizeY();
    static void continueToGame();

    // Switches the bridge to JNI on this JavaVM* (given as void* so callers
    // need no jni.h); null switches back to the desktop host.
    static void attachJavaVM(void* javaVM);
    static bool isJavaVMAttached();
    // Routes every call to the given Java part instead (tests); null restores
    // the default route.
    static void useJavaPart(std::unique_ptr<JavaPart> part);
};
