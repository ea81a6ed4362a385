// HeadlessFixture plus what the screen tests want around it: a scratch
// directory holding the settings store, the derived fixture's stand-in for
// the Java part, a fresh log of missing pictures, and an empty running
// scene. TearDown ends the scene, then takes the Java part and the store
// away again.
//
//   class MyTest : public swtest::SceneFixture {
//   protected:
//       MyTest() : SceneFixture("sw-my-") {}
//       std::unique_ptr<JavaPart> makeJavaPart() override { return std::make_unique<DesktopHost>(); }
//   };
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Pictures.h"
#include "engine/storage/SettingsStore.h"
#include "native/JavaPart.h"
#include "native/NativeInterface.h"
#include "support/HeadlessFixture.h"
#include "support/ScratchDirectory.h"

namespace swtest {

class SceneFixture : public HeadlessFixture {
protected:
    explicit SceneFixture(const std::string& scratchPrefix) : scratch_(scratchPrefix) {}

    void SetUp() override
    {
        HeadlessFixture::SetUp();
        ASSERT_FALSE(scratch_.path().empty());
        eng::SettingsStore::instance().setDirectory(scratch_.path());
        NativeInterface::useJavaPart(makeJavaPart());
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

    // Called once in SetUp.
    virtual std::unique_ptr<JavaPart> makeJavaPart() = 0;

    eng::Scene* scene() const { return scene_.get(); }
    const ScratchDirectory& scratch() const { return scratch_; }

    // One frame of dt seconds (the platform's clock stays where it is).
    static void frame(float dt = 1.0f / 60) { eng::Director::instance().mainLoop(dt); }
    // Frames of 1/60 s until `seconds` have passed.
    static void runFor(float seconds)
    {
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) frame();
    }

private:
    ScratchDirectory scratch_;
    eng::RefPtr<eng::Scene> scene_;
};

}  // namespace swtest
