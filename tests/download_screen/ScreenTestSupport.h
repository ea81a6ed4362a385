// Shared set-up of the screen tests (download screen, game scene): the
// headless platform with a running scene, a scratch writable directory with
// its own settings store, pictures as sheet frames of a stand-in texture,
// every call to the Java part written down, a finger, and archive rows on
// disk as a finished download leaves them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "download/ResourceDownloadLayer.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/storage/FileUtils.h"
#include "native/JavaPart.h"
#include "save/PrivateUserDefault.h"
#include "support/SceneFixture.h"
#include "support/StandInPicture.h"

namespace screen_test {

// The Java part as a list of calls, "name(arg, ...)", in Java's names.
class JavaCalls : public JavaPart {
public:
    std::vector<std::string> calls;
    bool spaceAnswer = true;

    void launchTwitter(int a, int b, const char* text) override { add("launchTwitter", {num(a), num(b), text}); }
    void launchTwitterMsg(const char* message) override { add("launchTwitterMsg", {message}); }
    void showAd() override { add("showAd", {}); }
    void showHouseAd(int show) override { add("showHouseAd", {num(show)}); }
    void showGenuineAd(int show) override { add("showGenuineAd", {num(show)}); }
    void genuineAdPreparation() override { add("genuineAdPreparation", {}); }
    void showIconAd(int kind) override { add("showIconAd", {num(kind)}); }
    void showAppliPromotion() override { add("showAppliPromotion", {}); }
    void showOptionalAd(int kind) override { add("showOptionalAd", {num(kind)}); }
    void showOptionalAdRank() override { add("showOptionalAdRank", {}); }
    void showExitAd() override { add("showExitAd", {}); }
    void rankingLeaderBoard(int board) override { add("rankingLeaderBoard", {num(board)}); }
    void rankingReportScore(int score, int board) override { add("rankingReportScore", {num(score), num(board)}); }
    void reportGameCountToFlurry(int a, int b) override { add("reportGameCountToFlurry", {num(a), num(b)}); }
    void reportFlurryWithEvent(const char* event) override { add("reportFlurryWithEvent", {event}); }
    void setAmoadButton(int id, bool show, float x, float y, float w, float h) override
    {
        add("setAmoadButton", {num(id), show ? "true" : "false", num(x), num(y), num(w), num(h)});
    }
    void setWindowSize(float width, float height) override { add("setWindowSize", {num(width), num(height)}); }
    bool getIsSpace(float required, const char* path) override
    {
        requestedMegabytes.push_back(required);
        add("getIsSpace", {num(required), path});
        return spaceAnswer;
    }

    std::vector<float> requestedMegabytes;

    // The calls whose text starts with prefix.
    std::vector<std::string> starting(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        return found;
    }

    static std::string num(double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }

private:
    void add(const char* name, std::initializer_list<std::string> args)
    {
        std::string call = std::string(name) + "(";
        bool first = true;
        for (const std::string& arg : args) {
            call += (first ? "" : ", ") + arg;
            first = false;
        }
        calls.push_back(call + ")");
    }
};

using swtest::addPicture;

class ScreenTest : public swtest::SceneFixture {
protected:
    ScreenTest() : SceneFixture("sw-screen-") {}

    void SetUp() override
    {
        previousWritable_ = eng::FileUtils::instance().getWritablePath();
        eng::FileUtils::instance().setWritablePath(writable());
        SceneFixture::SetUp();
    }

    void TearDown() override
    {
        SceneFixture::TearDown();
        eng::FileUtils::instance().setWritablePath(previousWritable_);
    }

    std::unique_ptr<JavaPart> makeJavaPart() override
    {
        auto java = std::make_unique<JavaCalls>();
        java_ = java.get();
        return java;
    }

    JavaCalls& java() { return *java_; }
    // The writable directory, ending in "/".
    std::string writable() const { return scratch().path() + "/"; }

    // A complete folder of the row on disk and its current name saved, as a
    // finished download leaves them.
    void installRow(const _ZipResourceInfo& info)
    {
        const std::string folder = writable() + "resource/" + info.dirName;
        std::filesystem::create_directories(folder);
        for (int i = 0; i < info.fileCount; ++i) {
            std::FILE* file = std::fopen((folder + "/f" + std::to_string(i)).c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fclose(file);
        }
        PrivateUserDefault::setZipResourceFileName(info.index, info.fileName);
    }

    // A finger down and up at the centre of the node's box on screen.
    static void tapNode(const eng::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const eng::Rect box = node->getParent()->nodeToWorldTransform().applyToRect(node->boundingBox());
        const eng::Point centre(box.midX(), box.midY());
        eng::TouchDispatcher& touches = eng::Director::instance().getTouchDispatcher();
        touches.touchBegan(1, centre);
        touches.touchEnded(1, centre);
    }

private:
    std::string previousWritable_;
    JavaCalls* java_ = nullptr;
};

}  // namespace screen_test
