// Shared set-up of the common-services tests: the headless platform with a
// running scene, pictures as sheet frames of a stand-in texture, a settings
// store in a fresh directory, the recording audio engine, analytics events
// caught at the Java-part boundary, and a finger on the touch dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Pictures.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"
#include "engine/storage/SettingsStore.h"
#include "native/DesktopHost.h"
#include "native/NativeInterface.h"
#include "save/PrivateUserDefault.h"
#include "support/HeadlessFixture.h"

namespace common_test {

// A directory of its own under the test temp dir, removed at the end.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "sw-common-XXXXXX").string();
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

// Catches the analytics events on their way to the Java part.
class EventRecorder : public DesktopHost {
public:
    explicit EventRecorder(std::vector<std::string>* events) : events_(events) {}
    void reportFlurryWithEvent(const char* eventName) override { events_->push_back(eventName); }

private:
    std::vector<std::string>* events_;
};

// A picture of the given size (points) as a frame of the sprite-frame
// cache, on a texture that is never drawn.
inline eng::SpriteFrame* addPicture(const std::string& name, float width, float height)
{
    const float scale = eng::Director::instance().getContentScaleFactor();
    eng::Texture* texture = eng::Texture::create(eng::kNoTexture, static_cast<int>(width * scale),
                                                 static_cast<int>(height * scale), name);
    eng::SpriteFrame* frame = eng::SpriteFrame::create(texture, name);
    eng::SpriteFrameCache::instance().addSpriteFrame(frame, name);
    return frame;
}

// A running scene, fresh state for every test, and everything put back.
class StageTest : public swtest::HeadlessFixture {
protected:
    void SetUp() override
    {
        HeadlessFixture::SetUp();
        ASSERT_FALSE(scratch_.path().empty());
        eng::SettingsStore::instance().setDirectory(scratch_.path());
        NativeInterface::useJavaPart(std::make_unique<EventRecorder>(&events_));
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
        HeadlessFixture::TearDown();
    }

    eng::Scene* scene() const { return scene_.get(); }

    // One frame of dt seconds.
    static void frame(float dt = 1.0f / 60) { eng::Director::instance().mainLoop(dt); }
    // Frames of 1/60 s until `seconds` have passed.
    static void runFor(float seconds)
    {
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) frame();
    }

    // A finger, as the backend reports it (window points).
    static eng::TouchDispatcher& touches() { return eng::Director::instance().getTouchDispatcher(); }
    static void tap(eng::Point at, int finger = 1)
    {
        touches().touchBegan(finger, at);
        touches().touchEnded(finger, at);
    }

    std::vector<std::string> events_;

private:
    ScratchDirectory scratch_;
    eng::RefPtr<eng::Scene> scene_;
};

// A layer that counts what reaches it, as a lower screen would.
class CountingLayer : public eng::Layer {
public:
    static CountingLayer* create(int priority)
    {
        CountingLayer* layer = eng::createAutoreleased<CountingLayer>();
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool touchBegan(eng::Touch*) override
    {
        ++began;
        return true;
    }
    void touchEnded(eng::Touch*) override { ++ended; }
    int began = 0;
    int ended = 0;
};

}  // namespace common_test
