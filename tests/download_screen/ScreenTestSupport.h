// Shared set-up of the screen tests (download screen, game scene): the
// headless platform with a running scene, a scratch writable directory with
// its own settings store, pictures as sheet frames of a stand-in texture,
// every call to the Java part written down, and a finger.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Pictures.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "native/JavaPart.h"
#include "native/NativeInterface.h"
#include "support/HeadlessFixture.h"

namespace screen_test {

// A fresh folder under the test temp dir, removed at the end.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "sw-screen-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data())) path_ = name.data();
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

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

// A picture of the given size (points) as a frame of the sprite-frame
// cache, on a texture that is never drawn.
inline void addPicture(const std::string& name, float width = 40, float height = 30)
{
    const float scale = eng::Director::instance().getContentScaleFactor();
    eng::Texture* texture =
        eng::Texture::create(eng::kNoTexture, static_cast<int>(width * scale), static_cast<int>(height * scale), name);
    eng::SpriteFrameCache::instance().addSpriteFrame(eng::SpriteFrame::create(texture, name), name);
}

class ScreenTest : public swtest::HeadlessFixture {
protected:
    void SetUp() override
    {
        HeadlessFixture::SetUp();
        ASSERT_FALSE(scratch_.path().empty());
        eng::SettingsStore::instance().setDirectory(scratch_.path());
        previousWritable_ = eng::FileUtils::instance().getWritablePath();
        eng::FileUtils::instance().setWritablePath(scratch_.path() + "/");
        auto java = std::make_unique<JavaCalls>();
        java_ = java.get();
        NativeInterface::useJavaPart(std::move(java));
        eng::Pictures::resetMissingLog();
        scene_ = eng::Scene::create();
        eng::Director::instance().runWithScene(scene_.get());
    }

    void TearDown() override
    {
        eng::Director::instance().end();
        scene_.reset();
        NativeInterface::useJavaPart(nullptr);
        eng::SettingsStore::instance().close();
        eng::SettingsStore::instance().setDirectory("");
        eng::FileUtils::instance().setWritablePath(previousWritable_);
        HeadlessFixture::TearDown();
    }

    eng::Scene* scene() const { return scene_.get(); }
    JavaCalls& java() { return *java_; }
    // The writable directory, ending in "/".
    std::string writable() const { return scratch_.path() + "/"; }

    static void frame() { eng::Director::instance().mainLoop(1.0f / 60); }
    static void runFor(float seconds)
    {
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) frame();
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
    ScratchDirectory scratch_;
    std::string previousWritable_;
    JavaCalls* java_ = nullptr;
    eng::RefPtr<eng::Scene> scene_;
};

}  // namespace screen_test
