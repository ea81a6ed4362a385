// Stands in for the app's Java part on the desktop: logs every call as
// "I/DesktopHost: methodName(arg, ...)" with Java's method name, shows a
// notice (DesktopNotice) for what the player asked of the phone (share,
// ranking, more games, the exit advertisement), keeps the
// window size it was told, and answers the free-space check from the volume
// of the directory it is asked about.
#pragma once

#include <string>

#include "native/JavaPart.h"

class DesktopHost : public JavaPart {
public:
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

    // The window size last told by setWindowSize (0 x 0 before).
    float windowWidth() const { return windowWidth_; }
    float windowHeight() const { return windowHeight_; }

    // Free millions of bytes on the volume holding path; negative when unknown.
    static double freeMegabytes(const std::string& path);

private:
    float windowWidth_ = 0;
    float windowHeight_ = 0;
};
