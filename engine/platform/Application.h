// The application object the game provides; the launcher creates it once
// the frame size is known and drives its life-cycle call-backs.
#pragma once

#include <string>

#include "engine/platform/Platform.h"

namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* sharedApplication();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    virtual void setAnimationInterval(double seconds);
    virtual std::string getCurrentLanguage() const { return "chinese"; }
    virtual TargetPlatform getTargetPlatform() const;
};

}  // namespace eng
