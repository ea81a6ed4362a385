/*
 * Keeps a pointer to the application constructed last and passes interval and platform requests on
 * to the Director.
 */
#include "engine/platform/Application.h"

#include "engine/director/Director.h"

namespace eng {

namespace {
Application* g_application = nullptr;
}

Application::Application() { g_application = this; }

Application::~Application()
{
    // An older application destroyed after a newer one was constructed leaves the newer one
    // registered.
    if (g_application == this) g_application = nullptr;
}

Application* Application::sharedApplication() { return g_application; }

void Application::setAnimationInterval(double seconds)
{
    Director::instance().setAnimationInterval(seconds);
}

TargetPlatform Application::getTargetPlatform() const
{
    Platform* platform = Director::instance().getPlatform();
    return platform ? platform->targetPlatform() : TargetPlatform::Android;
}

}  // namespace eng
