// Shared set-up of the common-services tests: the headless platform with a
// running scene, pictures as sheet frames of a stand-in texture, a settings
// store in a fresh directory, the recording audio engine, analytics events
// caught at the Java-part boundary, and a finger on the touch dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "native/DesktopHost.h"
#include "save/PrivateUserDefault.h"
#include "support/CountingLayer.h"
#include "support/SceneFixture.h"
#include "support/StandInPicture.h"

namespace common_test {

// Catches the analytics events on their way to the Java part.
class EventRecorder : public DesktopHost {
public:
    explicit EventRecorder(std::vector<std::string>* events) : events_(events) {}
    void reportFlurryWithEvent(const char* eventName) override { events_->push_back(eventName); }

private:
    std::vector<std::string>* events_;
};

using swtest::addPicture;
using swtest::CountingLayer;

// A running scene, fresh state for every test, and everything put back.
class StageTest : public swtest::SceneFixture {
protected:
    StageTest() : SceneFixture("sw-common-") {}
    std::unique_ptr<JavaPart> makeJavaPart() override { return std::make_unique<EventRecorder>(&events_); }

    // A finger, as the backend reports it (window points).
    static eng::TouchDispatcher& touches() { return eng::Director::instance().getTouchDispatcher(); }
    static void tap(eng::Point at, int finger = 1)
    {
        touches().touchBegan(finger, at);
        touches().touchEnded(finger, at);
    }

    std::vector<std::string> events_;
};

}  // namespace common_test
