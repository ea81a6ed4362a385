/*
 * Prepares the shared Director for one run and undoes that when the run ends; in between, launch
 * connects the application to input and runUntilQuit ticks the frame loop.
 */
#include "engine/host/Host.h"

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/platform/AudioEngine.h"

namespace eng {

Host::Host(Platform* platform, Size frameSize, std::function<void(double)> advanceClock)
{
    // Without a platform loop_ stays empty, and loop(), iteration() and runUntilQuit() dereference
    // it, so they need a host that has one.
    if (platform) loop_.emplace(*platform, input_, std::move(advanceClock));
    // The director may still hold what an earlier run left (Android calls
    // the entry again in the same process): it starts running afresh.
    Director& director = Director::instance();
    director.resume();
    director.startAnimation();
    director.setPlatform(platform);
    director.setFrameSize(frameSize);
    setAudioEngine(platform ? &platform->audio() : nullptr);
}

Host::~Host()
{
    Director& director = Director::instance();
    director.end();
    // The router keeps a raw pointer, so it is cleared before the application is destroyed.
    input_.setApplication(nullptr);
    application_.reset();
    AutoreleasePool::current().drain();
    setAudioEngine(nullptr);
    director.setPlatform(nullptr);
    director.setDisplayStats(false);
    director.resume();
    director.startAnimation();
}

Host::Launch Host::launch(std::unique_ptr<Application> application)
{
    application_ = std::move(application);
    if (!application_) return Launch::NoApplication;
    input_.setApplication(application_.get());
    return application_->applicationDidFinishLaunching() ? Launch::Launched : Launch::NotFinished;
}

void Host::runUntilQuit()
{
    while (!loop().quitRequested()) iteration();
}

}  // namespace eng
