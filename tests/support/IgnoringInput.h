// An input sink that drops everything: for tests that need a platform's
// input to go somewhere, and the base of sinks that note only some of it.
#pragma once

#include "engine/platform/Platform.h"

namespace swtest {

class IgnoringInput : public eng::InputSink {
public:
    void touchDown(int, eng::Vec2) override {}
    void touchMove(int, eng::Vec2) override {}
    void touchUp(int, eng::Vec2) override {}
    void keyBack() override {}
    void keyMenu() override {}
    void debugKey(eng::DebugKey) override {}
    void enterBackground() override {}
    void enterForeground() override {}
    void quit() override {}
};

}  // namespace swtest
