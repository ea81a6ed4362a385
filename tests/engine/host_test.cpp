// The host every entry point runs the game on: what it installs, what its
// launch says, its frames, and the order of its teardown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessPlatform.h"
#include "engine/director/Director.h"
#include "engine/host/Host.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Layer.h"

namespace {

using sw::backends::HeadlessPlatform;

// Runs a scene at launch and notes what it hears and what the director
// still held when it went.
class NotingApplication : public eng::Application {
public:
    // The notes are held by reference, so the vector must outlive the application. The tests pass
    // the fixture's notes_, which outlives a host made in the test body.
    NotingApplication(bool finishes, std::vector<std::string>& notes) : finishes_(finishes), notes_(notes) {}
    ~NotingApplication() override
    {
        // Asks the director at the moment of destruction, which turns the teardown order into text
        // a test can compare: the scene has to go before the application that ran it.
        notes_.push_back(eng::Director::instance().getRunningScene() ? "gone with a scene running"
                                                                     : "gone after the scene");
    }
    bool applicationDidFinishLaunching() override
    {
        // The scene runs before the result is returned, so a launch answering false still leaves a
        // running scene for the host's teardown.
        eng::Director::instance().runWithScene(eng::Scene::create());
        return finishes_;
    }
    void applicationDidEnterBackground() override { notes_.push_back("background"); }
    void applicationWillEnterForeground() override { notes_.push_back("foreground"); }

private:
    bool finishes_;
    std::vector<std::string>& notes_;
};

// A headless platform whose player closes the window at the given poll.
class ClosingPlatform : public eng::Platform {
public:
    // Both wrappers borrow the headless platform, which must outlive them.
    ClosingPlatform(HeadlessPlatform& inner, int closeAtPoll) : inner_(inner), closeAtPoll_(closeAtPoll) {}
    eng::RenderDevice& renderDevice() override { return inner_.renderDevice(); }
    eng::TextRenderer& textRenderer() override { return inner_.textRenderer(); }
    eng::AudioEngine& audio() override { return inner_.audio(); }
    bool drawsEveryFrame() const override { return false; }
    void pollEvents(eng::InputSink& sink) override
    {
        // Counts from 1, so closeAtPoll 5 quits at the fifth poll. The comparison is for equality,
        // so later polls do not quit again.
        if (++polls_ == closeAtPoll_) sink.quit();
    }
    double now() const override { return inner_.now(); }
    // Returns at once, so frames follow each other without real waiting.
    void waitForFrame(double) override {}
    bool isHeadless() const override { return true; }

private:
    HeadlessPlatform& inner_;
    int closeAtPoll_;
    int polls_ = 0;
};

// A window whose frames take a second each, far from 60 a second.
class SlowWindowPlatform : public eng::Platform {
public:
    explicit SlowWindowPlatform(HeadlessPlatform& inner) : inner_(inner) {}
    eng::RenderDevice& renderDevice() override { return inner_.renderDevice(); }
    eng::TextRenderer& textRenderer() override { return inner_.textRenderer(); }
    eng::AudioEngine& audio() override { return inner_.audio(); }
    bool drawsEveryFrame() const override { return false; }
    void pollEvents(eng::InputSink&) override {}
    double now() const override { return seconds_; }
    // Waiting is what moves this clock: a wait adds a whole second however short the requested
    // time, and now() stands still in between.
    void waitForFrame(double) override { seconds_ += 1; }
    // Answers as a window although its devices are headless ones, so the loop is tested on the
    // path a real window takes.
    bool isHeadless() const override { return false; }

private:
    HeadlessPlatform& inner_;
    double seconds_ = 0;
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A new platform for each test keeps its virtual clock and recorded audio calls apart from
        // other tests. If creation fails, the assertion below keeps the test body from running.
        platform_ = HeadlessPlatform::create(640, 960);
        ASSERT_TRUE(platform_);
    }

    // Hosts get this as a raw pointer. They are locals of the test bodies and so are destroyed
    // before the fixture's members.
    std::unique_ptr<HeadlessPlatform> platform_;
    std::vector<std::string> notes_;
};

TEST_F(HostTest, InstallsThePlatformAndLeavesTheDirectorAsAFreshRunFindsIt)
{
    eng::Director& director = eng::Director::instance();
    // What an earlier run may leave behind (Android starts the entry again in one process).
    director.pause();
    director.setDisplayStats(true);
    {
        // A size other than the platform's 640 x 960, so the frame size checks below show that the
        // director takes it from the host's argument.
        eng::Host host(platform_.get(), {480, 800});
        // Checked before the launch: constructing the host is enough to undo the pause left above.
        EXPECT_FALSE(director.isPaused());
        EXPECT_TRUE(director.isAnimating());
        EXPECT_EQ(director.getPlatform(), platform_.get());
        EXPECT_EQ(director.getFrameSize().width, 480);
        EXPECT_EQ(director.getFrameSize().height, 800);
        // Goes through the global audio engine and must arrive at the platform's recorder, which
        // shows that the host installed it.
        eng::audioEngine().preloadEffect("heard.wav");
        ASSERT_EQ(host.launch(std::make_unique<NotingApplication>(true, notes_)), eng::Host::Launch::Launched);
        // Dirties the director again while the host lives, so the checks after the block test what
        // the host's destructor resets, not its constructor.
        director.setDisplayStats(true);
        director.pause();
    }
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_EQ(director.getPlatform(), nullptr);
    // The global engine must still be callable with no host, but no longer lead to this platform.
    // The list compared next holds just the first call, so it proves both halves.
    eng::audioEngine().preloadEffect("not heard.wav");
    EXPECT_EQ(platform_->recordingAudio().callTexts(), std::vector<std::string>{"preloadEffect(heard.wav)"});
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_FALSE(director.isPaused());
    EXPECT_TRUE(director.isAnimating());
    // One entry means the application was destroyed once, by the end of the block, with its scene
    // already gone.
    EXPECT_EQ(notes_, std::vector<std::string>{"gone after the scene"});
}

TEST_F(HostTest, SaysHowTheLaunchWent)
{
    struct Case {
        const char* what;
        bool hasApplication;
        bool finishes;
        eng::Host::Launch expected;
    };
    const Case cases[] = {
        {"no application", false, false, eng::Host::Launch::NoApplication},
        {"a launch that does not finish", true, false, eng::Host::Launch::NotFinished},
        {"a launch that finishes", true, true, eng::Host::Launch::Launched},
    };
    for (const Case& c : cases) {
        // Built inside the loop, so each host is torn down before the next case starts, including
        // after launches that failed.
        eng::Host host(platform_.get(), {640, 960});
        std::unique_ptr<eng::Application> application;
        // Left null for the first case, which is how a missing application reaches launch().
        if (c.hasApplication) application = std::make_unique<NotingApplication>(c.finishes, notes_);
        EXPECT_EQ(host.launch(std::move(application)), c.expected) << c.what;
    }
}

TEST_F(HostTest, TheLifecycleReachesTheLaunchedApplication)
{
    eng::Host host(platform_.get(), {640, 960});
    ASSERT_EQ(host.launch(std::make_unique<NotingApplication>(true, notes_)), eng::Host::Launch::Launched);
    host.input().enterBackground();
    host.input().enterForeground();
    // Compared while the host is still alive; its teardown would add the application's farewell
    // note as a third entry.
    EXPECT_EQ(notes_, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(HostTest, EachIterationIsOneFrameOfTheVirtualClock)
{
    HeadlessPlatform* platform = platform_.get();
    // The host hands the frame's seconds to this callback, which moves the virtual clock. The
    // clock check below depends on it.
    eng::Host host(platform, {640, 960}, [platform](double seconds) { platform->advance(seconds); });
    ASSERT_EQ(host.launch(std::make_unique<NotingApplication>(true, notes_)), eng::Host::Launch::Launched);
    for (int i = 0; i < 3; ++i) host.iteration();
    EXPECT_EQ(host.loop().frames(), 3u);
    EXPECT_DOUBLE_EQ(platform->now(), 3 * HeadlessPlatform::kFrameSeconds);
}

TEST_F(HostTest, AWindowCountingFramesRunsSecondsAsFramesWhateverItsClock)
{
    struct Case {
        bool countsFrames;
        uint64_t frames;
    };
    // Half a second: on the window's clock one slow frame; counted, 30 of 1/60 s.
    for (const Case& c : {Case{false, 1}, Case{true, 30}}) {
        SCOPED_TRACE(c.countsFrames ? "counting" : "on the clock");
        SlowWindowPlatform window(*platform_);
        eng::Host host(&window, {640, 960});
        ASSERT_EQ(host.launch(std::make_unique<NotingApplication>(true, notes_)), eng::Host::Launch::Launched);
        double gameSeconds = 0;
        // Adds up the time the game is told has passed, which may differ from the time on the
        // window's clock.
        host.loop().setAfterFrame([&gameSeconds](double seconds) { gameSeconds += seconds; });
        host.loop().setFixedStep(c.countsFrames);
        host.loop().setCountsFrames(c.countsFrames);
        // On the clock, the first wait jumps from 0 to 1 s, past the half second, so one frame
        // runs. Counted, 0.5 s at 1/60 s a frame gives 30.
        host.loop().runFor(0.5);
        EXPECT_EQ(host.loop().frames(), c.frames);
        // Even the slow frame gives the game one ordinary step, not the full second its clock
        // moved. The tolerance absorbs the rounding of thirty additions.
        EXPECT_NEAR(gameSeconds, c.frames * eng::kHeadlessFrameSeconds, 1e-9);
    }
}

TEST_F(HostTest, RunsUntilThePlayerCloses)
{
    ClosingPlatform closing(*platform_, 5);
    eng::Host host(&closing, {640, 960});
    ASSERT_EQ(host.launch(std::make_unique<NotingApplication>(true, notes_)), eng::Host::Launch::Launched);
    // Returns because the fifth poll says quit; nothing else in this test ends the run.
    host.runUntilQuit();
    // The frame whose input said quit still runs; none after it.
    EXPECT_EQ(host.loop().frames(), 5u);
}

}  // namespace
