#include "runner/Launcher.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <set>

#include "app/LaunchSettings.h"
#include "engine/base/Log.h"
#include "engine/host/Host.h"
#include "engine/storage/FileUtils.h"
#include "runner/Backend.h"
#include "runner/DebugOverlay.h"
#include "runner/FrameCapture.h"
#include "runner/Invariants.h"
#include "runner/Recorder.h"
#include "runner/Script.h"
#include "runner/ScriptDriver.h"
#include "runner/StartupChecks.h"

namespace sw::runner {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "Runner";
constexpr const char* kDemoScript = "runner/demo.script";
constexpr const char* kScreenshotFolder = "screenshots";

std::optional<Script> loadScript(const std::string& path, std::ostream& err)
{
    std::string text;
    if (!eng::FileUtils::readFile(path, text)) {
        err << "sablewick: cannot read script " << path << "\n";
        return std::nullopt;
    }
    std::string error;
    std::optional<Script> script = parseScript(text, error);
    if (!script) err << path << ": " << error << "\n";
    return script;
}

// Seeds the game's lrand48 and the runner's own random source (monkey).
uint64_t applySeed(const Options& options)
{
    if (options.seed) {
        srand48(static_cast<long>(*options.seed));
        return *options.seed;
    }
    const auto seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    ENG_LOGI(kTag, "random seed %llu (pass --seed to repeat)", static_cast<unsigned long long>(seed));
    return seed;
}

// The flags not given, filled with the defaults found here.
Options withDefaults(Options options, const DefaultPaths& defaults)
{
    // Only these two are filled in. An empty writableDir stays empty, which runGame later reads as
    // leave to give the demo a fresh folder.
    if (options.assetsDir.empty()) options.assetsDir = defaults.assetsDir;
    if (options.resourceUrl.empty()) options.resourceUrl = defaults.resourceUrl;
    return options;
}

// Must run before the session is built and before getWritablePath() is asked for the demo's
// folder, since both work with the paths set here.
void applyLaunchSettings(const Options& options)
{
    LaunchSettings& settings = LaunchSettings::current();
    settings.weekday = options.weekday;
    settings.resourceUrl = options.resourceUrl;
    eng::FileUtils& files = eng::FileUtils::instance();
    files.setAssetRoot(options.assetsDir);
    // "" is the engine's default, the user's data directory.
    files.setWritablePath(options.writableDir);
}

// The demo's own writable directory, so that it never plays on the
// player's saves: a fresh folder under the system's temporary directory.
std::string freshDemoFolder()
{
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "sablewick-demo-XXXXXX").string();
    // mkdtemp replaces the six X characters in place and creates the directory, so on success the
    // pattern itself is the new path. An empty result means failure.
    return ::mkdtemp(pattern.data()) ? pattern : "";
}

// Loads the built-in demo into `script` and, unless a folder was named,
// points the writable directory at a fresh one; an exit code when the run
// ends here instead.
std::optional<int> loadDemo(Options& options, std::optional<Script>& script, std::ostream& out, std::ostream& err)
{
    const std::string demo = findDemoScript();
    if (demo.empty()) {
        out << "sablewick: no display and no script: the built-in demo (" << kDemoScript
            << ") is missing, so there is nothing to play; pass --script FILE to play a script headless\n";
        return kExitOk;
    }
    script = loadScript(demo, err);
    if (!script) return kExitUsage;
    if (options.writableDir.empty()) {
        options.writableDir = freshDemoFolder();
        if (options.writableDir.empty()) {
            err << "sablewick: cannot make a fresh folder for the demo\n";
            return kExitFailed;
        }
        out << "The demo plays in a fresh folder of its own: " << options.writableDir
            << " (your saves are left alone)\n";
    }
    return std::nullopt;
}

// One line on standard error and, where a window would have opened, in a
// message box, since a player who started the game from a desktop sees no
// terminal.
void reportStartupError(const std::string& line, bool windowExpected, std::ostream& err)
{
    err << line << "\n";
    err.flush();
    if (windowExpected) showStartupError(line);
}

// One run of the game on one backend: built up in order, torn down in
// reverse so that the singletons are clean for the next run.
class GameSession {
public:
    GameSession(Backend backend, const Options& options, uint64_t seed, RunListener* listener)
        : backend_(std::move(backend)),
          listener_(listener),
          platform_(*backend_.platform, overlay_),
          random_(seed),
          host_(&platform_, {static_cast<float>(options.frameWidth), static_cast<float>(options.frameHeight)},
                backend_.advanceClock)
    {
        overlay_.setTiming(&host_.loop().timing());
        overlay_.setRendererName(backend_.rendererName);
        if (!options.recordPath.empty()) {
            recorder_ = std::make_unique<Recorder>([this] { return host_.loop().frames(); });
            host_.input().setListener(recorder_.get());
            host_.loop().setFixedStep(true);
        }
        host_.input().setDebugKeyHandler([this](eng::DebugKey key) { debugKey(key); });
        if (options.explore) watchInvariants();
        if (listener_ && !options.explore)
            host_.loop().setAfterFrame([this](double) { listener_->frameEnded(); });
    }

    bool launch(const ApplicationMaker& makeApplication, std::ostream& err)
    {
        switch (host_.launch(makeApplication ? makeApplication() : nullptr)) {
            case eng::Host::Launch::Launched:
                return true;
            case eng::Host::Launch::NoApplication:
                err << "sablewick: no application to run\n";
                return false;
            case eng::Host::Launch::NotFinished:
                err << "sablewick: the application did not finish launching\n";
                return false;
        }
        return false;
    }

    // The first invariant that broke under --explore, "" while none has.
    const std::string& brokenInvariant() const { return broken_; }
    std::size_t brokenCount() const { return brokenNames_.size(); }

    // False when a command failed; `failure` says which.
    bool play(const Script& script, const std::string& outputDir, std::string& failure)
    {
        ScriptDriver driver(host_.loop(), host_.input(), random_, outputDir);
        if (exploring_) driver.explore();
        if (listener_) listener_->scriptStarts(host_.loop());
        const bool ok = driver.run(script, failure);
        quitCommanded_ = driver.quitCommanded();
        screenshots_ = driver.screenshots();
        return ok;
    }

    // A window plays on until it is closed or the script said quit.
    void playInWindow()
    {
        if (quitCommanded_ || host_.loop().isHeadless()) return;
        if (listener_ && listener_->runFrames(host_)) return;
        host_.runUntilQuit();
    }

    // Without a recorder there is nothing to write and the answer is true. With one, this must be
    // called while the session lives, because the script's final wait reads loop_.frames().
    bool saveRecording(const std::string& path) const { return !recorder_ || recorder_->save(path); }
    const std::vector<std::string>& screenshots() const { return screenshots_; }

private:
    void debugKey(eng::DebugKey key)
    {
        switch (key) {
            case eng::DebugKey::FrameStats:
                overlay_.toggleFrameStats();
                break;
            case eng::DebugKey::TouchTargets:
                overlay_.toggleTouchTargets();
                break;
            case eng::DebugKey::Screenshot:
                saveWindowScreenshot();
                break;
        }
    }

    // Every frame and touch-down is checked; each invariant's first break
    // is logged and play goes on (one break often hides another), the
    // first of all kept.
    void watchInvariants()
    {
        exploring_ = true;
        auto note = [this](const std::vector<std::string>& failures) {
            for (const std::string& why : failures) {
                if (!brokenNames_.insert(why.substr(0, why.find(':'))).second) continue;
                if (broken_.empty()) broken_ = why;
                ENG_LOGE("Invariant", "%s (frame %llu)", why.c_str(),
                         static_cast<unsigned long long>(host_.loop().frames()));
            }
        };
        host_.loop().setAfterFrame([this, note](double seconds) {
            note(frameFailures(seconds));
            if (listener_) listener_->frameEnded();
        });
        host_.input().setTouchDownObserver([note](eng::Vec2 point) { note(touchFailures(point)); });
    }

    // Into <writable dir>/screenshots/, said in the log and on screen.
    void saveWindowScreenshot()
    {
        const std::string folder = eng::FileUtils::instance().getWritablePath() + kScreenshotFolder;
        std::error_code ec;
        fs::create_directories(folder, ec);
        std::string error;
        const std::string path = saveNumberedScreenshot(platform_, {folder}, error);
        if (path.empty()) {
            ENG_LOGW(kTag, "screenshot failed: %s", error.c_str());
            overlay_.showNote("Screenshot failed: " + error, platform_.now());
        } else {
            ENG_LOGI(kTag, "screenshot saved to %s", path.c_str());
            overlay_.showNote("Saved " + path, platform_.now());
        }
    }

    Backend backend_;
    RunListener* listener_;
    DebugOverlay overlay_;
    OverlayPlatform platform_;
    bool exploring_ = false;
    std::string broken_;
    std::set<std::string> brokenNames_;
    std::mt19937_64 random_;
    std::unique_ptr<Recorder> recorder_;
    bool quitCommanded_ = false;
    std::vector<std::string> screenshots_;
    // Last, so that its teardown runs first, while everything above still stands.
    eng::Host host_;
};

// Restores standard error and every tag for the log when the run ends.
struct LogScope {
    // Set only once the log file has really been opened, so a failed open leaves the output alone.
    // The tag filter is cleared either way.
    bool fileActive = false;
    ~LogScope()
    {
        if (fileActive) eng::Log::setOutputFile("");
        eng::Log::setTagFilter({});
    }
};

}  // namespace

int runGame(const Options& givenOptions, const ApplicationMaker& makeApplication, std::ostream& out, std::ostream& err,
            RunListener* listener)
{
    const DefaultPaths defaults = resolveDefaultPaths();
    if (givenOptions.help) {
        out << usage(defaults);
        return kExitOk;
    }
    Options options = withDefaults(givenOptions, defaults);
    // Every script is checked whole before anything starts.
    std::optional<Script> script;
    if (!options.scriptPath.empty()) {
        script = loadScript(options.scriptPath, err);
        if (!script) return kExitUsage;
    }
    LogScope logScope;
    if (!options.logPath.empty()) {
        if (!eng::Log::setOutputFile(options.logPath)) {
            err << "sablewick: cannot open log file " << options.logPath << "\n";
            return kExitUsage;
        }
        logScope.fileActive = true;
    }
    eng::Log::setTagFilter(options.logTags);

    const bool windowExpected = !options.headless && hasDisplay();
    if (const std::string problem = checkFlags(options); !problem.empty()) {
        reportStartupError("sablewick: " + problem, windowExpected, err);
        return kExitUsage;
    }
    // Without a display and without a script the demo plays, in a fresh
    // folder unless one was named; decided before anything opens, so the
    // folder checked and locked is the one played in.
    bool playingDemo = false;
    if ((options.headless || !hasDisplay()) && !script) {
        if (std::optional<int> code = loadDemo(options, script, out, err)) return *code;
        playingDemo = true;
    }
    const std::string writableDir = options.writableDir.empty() ? eng::FileUtils::defaultWritablePath() : options.writableDir;
    if (const std::string problem = checkWritableFolder(writableDir); !problem.empty()) {
        reportStartupError("sablewick: " + problem, windowExpected, err);
        return kExitUsage;
    }
    WritableFolderLock lock;
    if (std::string problem; !lock.acquire(writableDir, problem)) {
        reportStartupError("sablewick: " + problem, windowExpected, err);
        return kExitFailed;
    }

    std::string note;
    Backend backend = openBackend(options.headless, options.frameWidth, options.frameHeight, note);
    if (!backend.platform) {
        err << "sablewick: cannot open the headless backend\n";
        return kExitFailed;
    }
    if (!note.empty()) ENG_LOGI(kTag, "running headless: %s", note.c_str());
    // A window that could not open leaves the demo to play after all.
    if (backend.platform->isHeadless() && !script) {
        if (std::optional<int> code = loadDemo(options, script, out, err)) return *code;
        playingDemo = true;
    }

    const uint64_t seed = applySeed(options);
    applyLaunchSettings(options);
    // The demo's screenshots go to a folder of their own.
    std::string demoDir;
    if (playingDemo) {
        demoDir = eng::FileUtils::instance().getWritablePath() + "demo";
        std::error_code ec;
        fs::create_directories(demoDir, ec);
    }

    int code = kExitOk;
    {
        GameSession session(std::move(backend), options, seed, listener);
        if (!session.launch(makeApplication, err)) {
            code = kExitFailed;
        } else {
            std::string failure;
            const bool passed = !script || session.play(*script, demoDir, failure);
            const bool playOn = script && listener && listener->scriptEnded(passed, failure);
            if (!passed) {
                err << failure << "\n";
                code = kExitFailed;
                if (playOn) session.playInWindow();
            } else if (!session.brokenInvariant().empty()) {
                err << session.brokenCount() << " invariant(s) broken, the first: " << session.brokenInvariant()
                    << "\n";
                code = kExitInvariant;
            } else {
                session.playInWindow();
            }
        }
        if (!options.recordPath.empty() && !session.saveRecording(options.recordPath)) {
            err << "sablewick: cannot write the recording to " << options.recordPath << "\n";
            if (code == kExitOk) code = kExitFailed;
        }
        if (!demoDir.empty()) {
            out << "The demo saved " << session.screenshots().size() << " screenshot(s) in " << demoDir << "\n";
            for (const std::string& path : session.screenshots()) out << "  " << fs::absolute(path).string() << "\n";
        }
    }
    return code;
}

int runCommandLine(const std::vector<std::string>& args, const ApplicationMaker& makeApplication, std::ostream& out,
                   std::ostream& err)
{
    std::string error;
    std::optional<Options> options = parseCommandLine(args, error);
    // A bad flag ends here, before runGame touches the log, the backend or any other engine state.
    if (!options) {
        err << "sablewick: " << error << "\n";
        return kExitUsage;
    }
    return runGame(*options, makeApplication, out, err);
}

}  // namespace sw::runner
