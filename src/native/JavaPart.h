// What the app's Java part offers the game: one function per static method
// of the activity class, named as in Java and taking what Java receives.
// NativeInterface turns the game's operations into these calls; JniJavaPart
// makes them through JNI, DesktopHost stands in for Java on the desktop.
#pragma once

class JavaPart {
public:
    virtual ~JavaPart() = default;

    virtual void launchTwitter(int first, int second, const char* text) = 0;
    virtual void launchTwitterMsg(const char* message) = 0;
    virtual void showAd() = 0;
    virtual void showHouseAd(int show) = 0;
    virtual void showGenuineAd(int show) = 0;
    virtual void genuineAdPreparation() = 0;
    virtual void showIconAd(int kind) = 0;
    virtual void showAppliPromotion() = 0;
    virtual void showOptionalAd(int kind) = 0;
    virtual void showOptionalAdRank() = 0;
    virtual void showExitAd() = 0;
    virtual void rankingLeaderBoard(int board) = 0;
    virtual void rankingReportScore(int score, int board) = 0;
    virtual void reportGameCountToFlurry(int first, int second) = 0;
    virtual void reportFlurryWithEvent(const char* eventName) = 0;
    virtual void setAmoadButton(int id, bool show, float x, float y, float w, float h) = 0;
    virtual void setWindowSize(float width, float height) = 0;
    // True when the volume holding `path` has `requiredMegabytes` millions of bytes free.
    virtual bool getIsSpace(float requiredMegabytes, const char* path) = 0;
};
