// The game's figures, each measured in one run of the game on the bench
// platform (see BenchSession.h):
//   startup        launch to the title's first frame, with the SDL audio
//                  engine on its dummy driver: prints "first-frame"
//                  then, the moment it is drawn, and leaves (the driver
//                  times the line, and bench_sdl_peer's, from the launch)
//   screens        plays a script, drawing every frame; per screen the
//                  frame whose draw calls most exceed its texture changes
//   frame-scan     plays a script; the busiest frame (most quads) of
//                  Monday with a close-up open over the item bar, as the
//                  script command and the frame within it
//   frame-measure  plays the script to that frame, then times frames
//                  (update and draw, thread CPU) against the same quads
//                  drawn straight with SDL_RenderGeometry, alternating;
//                  also the decoded bytes of the textures that frame draws
//   memory         plays a script, every frame visited as in a window (not
//                  rasterised); peak resident memory, with the peak bytes
//                  of live textures and the font files in the note, and
//                  the most decoded bytes of textures one frame drew
//   save           a Monday game holding three items: saveStageData()
//                  against setting one key, alternating
//   save-wal       the same saveStageData() against SQLite itself writing
//                  the rows that save holds (one transaction) into a
//                  database of its own beside the store, in WAL mode with
//                  synchronous=FULL
//   window         plays a script in a real window (the display in
//                  DISPLAY, SDL_RENDER_DRIVER's renderer), in real time:
//                  every frame's work (input, update, draw and show; wall
//                  ms), the frames that drew smoke, the main thread's
//                  waits for pictures, the frames shown, peak resident
//                  memory and the most texture bytes one frame drew
//   idle           plays a script in a window, then lets it run untouched
//                  for --seconds: frames shown and CPU seconds per second
// Common options: --assets DIR (build/assets/app) --server DIR (the
// archives' folder) --writable DIR (prepared by the caller: empty, or with
// the save data a walkthrough starts from) [--seed N] [--weekday N]
// [--frame WxH] [--resource-url URL]
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "benchmarks/figures/BenchSupport.h"
#include "benchmarks/figures/game/BenchSession.h"
#include "benchmarks/figures/game/GameProbe.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Texture.h"
#include "game/GameLayer.h"
#include "game/HelloWorld.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"
#include "engine/storage/SettingsStore.h"
#include "save/PrivateUserDefault.h"

namespace {

using swbench::Record;
namespace fs = std::filesystem;
using Command = sw::runner::ScriptCommand;

constexpr int kTitleFrameLimit = 600;
constexpr double kFrameSeconds = 1.0 / 60;

struct Setup {
    swbench::SessionOptions options;
    std::string script;
};

Setup readSetup(const swbench::Arguments& args)
{
    Setup setup;
    setup.options.assetsDir = fs::absolute(args.text("assets", "build/assets/app")).string();
    const std::string server = fs::absolute(args.text("server", "build/assets/server/zipgames")).string();
    setup.options.resourceUrl = args.text("resource-url", "file://" + server + "/");
    setup.options.writableDir = fs::absolute(args.text("writable", "build/bench-writable")).string() + "/";
    setup.options.seed = static_cast<uint64_t>(args.number("seed", 1));
    setup.options.weekday = args.number("weekday", 0);
    const std::string frame = args.text("frame", "640x960");
    if (std::sscanf(frame.c_str(), "%dx%d", &setup.options.width, &setup.options.height) != 2) {
        setup.options.width = 640;
        setup.options.height = 960;
    }
    setup.script = args.text("script");
    return setup;
}

// Plays every command of the script; `each(index)` runs before command
// `index` and may stop the run by returning false.
bool play(swbench::BenchSession& session, const sw::runner::Script& script, std::string& failure,
          const std::function<bool(std::size_t)>& each = {})
{
    for (std::size_t i = 0; i < script.commands.size(); ++i) {
        const Command& command = script.commands[i];
        if (each && !each(i)) return true;
        if (command.kind == Command::Kind::Quit) return true;
        if (!session.run(command, failure)) return false;
    }
    return true;
}

struct Run {
    std::unique_ptr<swbench::BenchSession> session;
    sw::runner::Script script;
    std::string why;
};

// A launched session with the script loaded; `why` says what failed.
Run start(const Setup& setup, bool needsScript, const swbench::SessionOptions& options)
{
    Run run;
    if (needsScript) {
        std::optional<sw::runner::Script> script = swbench::loadScript(setup.script, run.why);
        if (!script) return run;
        run.script = *script;
    }
    fs::create_directories(options.writableDir);
    eng::Log::setOutputFile(options.writableDir + "bench.log");
    run.session = std::make_unique<swbench::BenchSession>(options);
    if (!run.session->launch(run.why)) run.session.reset();
    return run;
}

// --- startup

int startup(const Setup& setup)
{
    swbench::SessionOptions options = setup.options;
    options.drawsEveryFrame = true;  // as in a window
    // The SDL audio engine decodes the preloaded effects, on its dummy driver.
    options.sdlAudio = true;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Run run = start(setup, false, options);
    if (!run.session) {
        std::fprintf(stderr, "bench_game: %s\n", run.why.c_str());
        return 1;
    }
    run.session->onFrame = [] {
        if (swbench::describeScreen().find("TitleLayer") != std::string::npos &&
            eng::Director::instance().getLastFrameStats().quads > 0) {
            std::printf("first-frame\n");
            std::fflush(stdout);
            _exit(0);  // the teardown is not part of the start
        }
    };
    for (int frame = 0; frame < kTitleFrameLimit; ++frame) run.session->tick();
    std::printf("no-title\n");
    return 3;
}

// --- screens

struct ScreenWorst {
    int frames = 0;
    int drawCalls = 0;
    int textureChanges = 0;
};

// Plays the run's whole script; false, with the record marked unavailable
// (`where` said after "failed"), when it fails.
bool playThrough(Run& run, const Setup& setup, Record& record, const std::string& where = "")
{
    std::string failure;
    if (play(*run.session, run.script, failure)) return true;
    record.unavailable = setup.script + " failed" + where + ": " + failure;
    return false;
}

Record screens(const Setup& setup)
{
    Record record("draw calls", "calls/frame");
    swbench::SessionOptions options = setup.options;
    options.drawsEveryFrame = true;
    // The calls a frame makes do not depend on the pixels: count, skip drawing.
    options.countsOnly = true;
    Run run = start(setup, true, options);
    if (!run.session) {
        record.unavailable = run.why;
        return record;
    }
    std::map<std::string, ScreenWorst> worst;
    swbench::WatchingDevice& device = run.session->platform().device();
    run.session->onFrame = [&] {
        const eng::FrameStats& stats = eng::Director::instance().getLastFrameStats();
        const int calls = device.drawCallsThisFrame();
        const int changes = static_cast<int>(stats.textureChanges);
        ScreenWorst& screen = worst[swbench::describeScreen()];
        ++screen.frames;
        // Compare calls * other's changes to avoid dividing by zero.
        const long mine = static_cast<long>(calls) * std::max(screen.textureChanges, 1);
        const long theirs = static_cast<long>(screen.drawCalls) * std::max(changes, 1);
        if (screen.frames == 1 || mine > theirs || (mine == theirs && calls > screen.drawCalls)) {
            screen.drawCalls = calls;
            screen.textureChanges = changes;
        }
    };
    if (!playThrough(run, setup, record)) return record;
    std::string list = "[";
    for (const auto& [name, screen] : worst) {
        record.ours.push_back(screen.drawCalls);
        record.peer.push_back(screen.textureChanges);
        list += std::string(list.size() > 1 ? "," : "") + "{\"screen\":" + swbench::jsonString(name) +
                ",\"frames\":" + std::to_string(screen.frames) + ",\"drawCalls\":" + std::to_string(screen.drawCalls) +
                ",\"textureChanges\":" + std::to_string(screen.textureChanges) + "}";
    }
    record.details.push_back({"screens", list + "]"});
    record.details.push_back({"script", swbench::jsonString(setup.script)});
    return record;
}

// --- frame

struct Moment {
    long command = -1;  // index of the script command running
    long frame = 0;     // frames since that command began
    int quads = 0;
};

Record frameScan(const Setup& setup)
{
    Record record("frame-scan", "quads");
    Run run = start(setup, true, setup.options);
    if (!run.session) {
        record.unavailable = run.why;
        return record;
    }
    Moment current, best;
    run.session->onFrame = [&] {
        ++current.frame;
        if (!swbench::isMondayCloseUpOverItemBar()) return;
        const int quads = swbench::quadsThisFrame();
        if (quads > best.quads) best = {current.command, current.frame, quads};
    };
    std::string failure;
    const bool ok = play(*run.session, run.script, failure, [&](std::size_t index) {
        current = {static_cast<long>(index), 0, 0};
        return true;
    });
    if (!ok) {
        record.unavailable = setup.script + " failed: " + failure;
    } else if (best.command < 0) {
        record.absent = "the script never shows Monday with a close-up open over the item bar";
    } else {
        record.ours = {static_cast<double>(best.quads)};
        record.details.push_back({"command", std::to_string(best.command)});
        record.details.push_back({"frame", std::to_string(best.frame)});
    }
    return record;
}

// The two sides of the frame figure, kept out of line so that a profile
// can collect exactly them (valgrind --toggle-collect=*timedOurFrame* ...).
[[gnu::noinline]] void timedOurFrame(swbench::BenchPlatform& platform)
{
    platform.advance(kFrameSeconds);
    eng::Director::instance().mainLoop(static_cast<float>(kFrameSeconds));
}

[[gnu::noinline]] void timedPeerFrame(swbench::WatchingDevice& device)
{
    device.drawLastFrameStraight();
}

Record frameMeasure(const Setup& setup, const swbench::Arguments& args)
{
    Record record("frame", "ms CPU");
    const long atCommand = args.number("command", -1);
    const long atFrame = args.number("frame", 0);
    const int frames = args.number("frames", 120);
    swbench::SessionOptions options = setup.options;
    options.keepsTwins = true;
    Run run = start(setup, true, options);
    if (!run.session) {
        record.unavailable = run.why;
        return record;
    }
    swbench::BenchSession& session = *run.session;
    swbench::WatchingDevice& device = session.platform().device();
    long command = -1, frame = 0;
    bool measured = false;
    session.onFrame = [&] {
        if (++frame != atFrame || command != atCommand || measured) return;
        measured = true;
        if (!swbench::isMondayCloseUpOverItemBar()) {
            record.unavailable = "the replay did not reach the scanned moment";
            return;
        }
        // (onFrame stays set: clearing it here would destroy this lambda mid-call.)
        session.platform().setDrawsEveryFrame(true);
        eng::Director& director = eng::Director::instance();
        for (int i = 0; i < 10; ++i) timedOurFrame(session.platform());  // warm caches on both sides
        device.setRecording(true);
        timedOurFrame(session.platform());
        device.setRecording(false);
        for (int i = 0; i < 10; ++i) timedPeerFrame(device);
        for (int i = 0; i < frames; ++i) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool oursTurn = (turn == 0) == (i % 2 == 0);
                const double start = swbench::threadCpuMs();
                if (oursTurn)
                    timedOurFrame(session.platform());
                else
                    timedPeerFrame(device);
                (oursTurn ? record.ours : record.peer).push_back(swbench::threadCpuMs() - start);
            }
        }
        const eng::FrameStats& stats = director.getLastFrameStats();
        record.details.push_back({"textureBytes", std::to_string(device.lastFrameTextureBytes())});
        record.note = std::to_string(stats.quads) + " quads in " + std::to_string(stats.drawCalls) +
                      " draw calls, " + swbench::describeScreen();
    };
    std::string failure;
    const bool ok = play(session, run.script, failure, [&](std::size_t index) {
        command = static_cast<long>(index);
        frame = 0;
        return !measured;
    });
    if (!ok && !measured) record.unavailable = setup.script + " failed: " + failure;
    if (!measured && record.unavailable.empty()) record.unavailable = "the replay ended before the scanned moment";
    return record;
}

// --- memory

Record memory(const Setup& setup)
{
    Record record("memory", "MB");
    // Pictures are decoded when drawn: every frame is visited as in a
    // window (its quads counted, not rasterised, which keeps the run short).
    swbench::SessionOptions options = setup.options;
    options.drawsEveryFrame = true;
    options.countsOnly = true;
    Run run = start(setup, true, options);
    if (!run.session) {
        record.unavailable = run.why;
        return record;
    }
    if (!playThrough(run, setup, record)) return record;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peakResident = static_cast<double>(usage.ru_maxrss) * 1024;
    uint64_t fontBytes = 0;
    for (const std::string& font : run.session->platform().text().fontFiles()) fontBytes += swbench::fileBytes(font);
    const uint64_t textureBytes = run.session->platform().device().peakTextureBytes();
    record.ours = {peakResident / 1e6};
    record.peer = {static_cast<double>(textureBytes + fontBytes) / 1e6};
    record.details.push_back(
        {"busiestFrameTextureBytes", std::to_string(run.session->platform().device().busiestFrameTextureBytes())});
    record.note = "textures " + std::to_string(textureBytes / 1000000) + " MB at their peak, fonts " +
                  std::to_string(fontBytes / 1000000) + " MB";
    return record;
}

// --- window

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string jsonList(const std::vector<double>& values)
{
    std::string list = "[";
    for (double value : values) {
        if (list.size() > 1) list += ',';
        char number[32];
        std::snprintf(number, sizeof number, "%.3f", value);
        list += number;
    }
    return list + "]";
}

Run startInWindow(const Setup& setup, bool needsScript)
{
    swbench::SessionOptions options = setup.options;
    options.window = true;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return start(setup, needsScript, options);
}

Record window(const Setup& setup)
{
    Record record("window", "ms");
    Run run = startInWindow(setup, true);
    if (!run.session) {
        record.unavailable = run.why;
        return record;
    }
    swbench::BenchSession& session = *run.session;
    std::vector<double> smoke, smokeParticles;
    // Each frame over 50 ms: its time, the main thread's picture waits in it, the screen.
    std::string longFrames = "[";
    double waitedBefore = 0;
    long framesSeen = 0;
    double peakSeenMb = 0;
    std::string peakScreen;
    session.onFrame = [&] {
        const double ms = session.timing().lastFrameWorkSeconds * 1000;
        record.ours.push_back(ms);
        const eng::PictureWaits& waits = eng::TextureCache::instance().pictureWaits();
        double waited = 0;
        for (double seconds : waits.seconds) waited += seconds;
        if (ms > 50) {
            char entry[64];
            std::snprintf(entry, sizeof entry, "%s[%.1f,%.1f,", longFrames.size() > 1 ? "," : "", ms,
                          (waited - waitedBefore) * 1000);
            longFrames += entry + swbench::jsonString(swbench::describeScreen()) + "]";
        }
        waitedBefore = waited;
        // Where the resident memory peaks (read every 15 frames).
        if (++framesSeen % 15 == 0) {
            long pages = 0, resident = 0;
            if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
                std::fclose(statm);
            }
            const double mb = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
            if (mb > peakSeenMb) {
                peakSeenMb = mb;
                peakScreen = swbench::describeScreen() + " at " + std::to_string(session.platform().now()) + " s";
            }
        }
        if (const std::size_t particles = swbench::smokeParticlesShown()) {
            smoke.push_back(ms);
            smokeParticles.push_back(static_cast<double>(particles));
        }
    };
    const double wallStart = swbench::wallMs();
    std::string failure;
    if (!play(session, run.script, failure)) {
        record.unavailable = setup.script + " failed in the window: " + failure;
        record.ours.clear();
        return record;
    }
    const double seconds = (swbench::wallMs() - wallStart) / 1000;
    const eng::PictureWaits& waits = eng::TextureCache::instance().pictureWaits();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const char* kinds[] = {"decodedAgain", "neverQueued", "runHere", "waitedForWorker"};
    std::string byKind = "{";
    for (int kind = 0; kind < eng::PictureWaits::kKinds; ++kind) {
        if (kind) byKind += ',';
        byKind += std::string("\"") + kinds[kind] + "\":{\"count\":" + std::to_string(waits.count[kind]) +
                  ",\"ms\":" + std::to_string(waits.seconds[kind] * 1000) + "}";
    }
    record.details.push_back({"seconds", std::to_string(seconds)});
    record.details.push_back({"shownFrames", std::to_string(eng::Director::instance().getShownFrameCount())});
    record.details.push_back({"smokeMs", jsonList(smoke)});
    record.details.push_back({"longFrames", longFrames + "]"});
    record.details.push_back({"peakScreen", swbench::jsonString(peakScreen)});
    record.details.push_back({"heldFrames", std::to_string(eng::Director::instance().getHeldFrameCount())});
    record.details.push_back({"smokeParticles", jsonList(smokeParticles)});
    record.details.push_back({"pictureWaitsOverAFrame", std::to_string(waits.overAFrame)});
    record.details.push_back({"longestPictureWaitMs", std::to_string(waits.longestSeconds * 1000)});
    record.details.push_back({"pictureWaits", byKind + "}"});
    record.details.push_back({"peakResidentBytes", std::to_string(static_cast<uint64_t>(usage.ru_maxrss) * 1024)});
    record.details.push_back(
        {"busiestFrameTextureBytes", std::to_string(session.platform().device().busiestFrameTextureBytes())});
    record.details.push_back({"renderer", swbench::jsonString(session.platform().rendererName())});
    return record;
}

Record idle(const Setup& setup, int seconds)
{
    Record record("idle", "frames/s");
    Run run = startInWindow(setup, true);
    if (!run.session) {
        record.unavailable = run.why;
        return record;
    }
    if (!playThrough(run, setup, record, " in the window")) return record;
    eng::Director& director = eng::Director::instance();
    const uint64_t shownBefore = director.getShownFrameCount();
    const uint64_t framesBefore = director.getFrameCount();
    const double cpuBefore = processCpuSeconds();
    const double wallBefore = swbench::wallMs();
    while (swbench::wallMs() - wallBefore < seconds * 1000.0) run.session->tick();
    const double wall = (swbench::wallMs() - wallBefore) / 1000;
    record.ours = {(director.getShownFrameCount() - shownBefore) / wall};
    record.details.push_back({"cpuPerSecond", std::to_string((processCpuSeconds() - cpuBefore) / wall)});
    record.details.push_back({"framesPerSecond", std::to_string((director.getFrameCount() - framesBefore) / wall)});
    record.note = swbench::describeScreen();
    return record;
}

// --- save

// A launched Monday game scene holding three items, ready to save; null
// with the reason in the record.
GameLayer* savingGame(const Setup& setup, Run& run, Record& record)
{
    run = start(setup, false, setup.options);
    if (!run.session) {
        record.unavailable = run.why;
        return nullptr;
    }
    swbench::BenchSession& session = *run.session;
    for (int i = 0; i < 10; ++i) session.tick();
    eng::Director::instance().replaceScene(HelloWorld::scene(kGameModeNormal, StageLayer::kMonday, false));
    GameLayer* game = nullptr;
    for (int i = 0; i < kTitleFrameLimit && !game; ++i) {
        session.tick();
        game = swbench::runningGameLayer();
        if (game && (!game->getStageLayer() || !game->getItemLayer())) game = nullptr;
    }
    if (!game) {
        record.absent = "no Monday game scene with a stage and an inventory";
        return nullptr;
    }
    for (int i = 0; i < 60; ++i) session.tick();
    for (int index = 1; index <= 3; ++index) game->prepareItem(ItemInfo::create(index));
    const std::size_t held = game->getItemLayer()->getItems()->count();
    if (held != 3) {
        record.unavailable = "the inventory holds " + std::to_string(held) + " items, not 3";
        return nullptr;
    }
    return game;
}

// The saved stage in progress reads back as the bench left it.
bool savedStageReadsBack(Record& record)
{
    if (PrivateUserDefault::getCurrentItemCount() == 3 && PrivateUserDefault::getCurrentStageIndex() == 0) return true;
    record.unavailable = "the saved stage in progress does not read back";
    record.ours.clear();
    record.peer.clear();
    return false;
}

// Times ours and the peer, alternating which goes first.
void alternate(Record& record, int repeats, const std::function<void()>& ours, const std::function<void(int)>& peer)
{
    for (int i = 0; i < repeats; ++i) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool oursTurn = (turn == 0) == (i % 2 == 0);
            const double start = swbench::wallMs();
            if (oursTurn)
                ours();
            else
                peer(i);
            (oursTurn ? record.ours : record.peer).push_back(swbench::wallMs() - start);
        }
    }
}

Record save(const Setup& setup, int repeats)
{
    Record record("save", "ms");
    Run run;
    GameLayer* game = savingGame(setup, run, record);
    if (!game) return record;
    // The one key changes every time: writing a value a row already
    // holds touches no page, so SQLite would commit nothing.
    alternate(
        record, repeats, [game] { game->saveStageData(); }, [](int i) { PrivateUserDefault::setSound(i % 2 == 0); });
    PrivateUserDefault::setSound(true);
    if (savedStageReadsBack(record)) record.note = "the settings store on disk, every commit synced";
    return record;
}

// SQLite alone, in WAL mode with every commit synced: one transaction of
// the rows a stage save holds.
class WalPeer {
public:
    WalPeer(const std::string& file, std::vector<std::pair<std::string, sqlite3_int64>> rows) : rows_(std::move(rows))
    {
        for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((file + suffix).c_str());
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) return;
        ok_ = exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=FULL") &&
              exec("CREATE TABLE user_default(key TEXT PRIMARY KEY, value)") &&
              sqlite3_prepare_v2(db_,
                                 "INSERT INTO user_default(key, value) VALUES(?1, ?2) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                 -1, &upsert_, nullptr) == SQLITE_OK;
    }
    ~WalPeer()
    {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    WalPeer(const WalPeer&) = delete;
    WalPeer& operator=(const WalPeer&) = delete;

    bool ok() const { return ok_; }
    std::string mode() { return text("PRAGMA journal_mode"); }

    // Every other write stores each value plus one: rows that hold what
    // they are given touch no page, and SQLite would commit nothing (the
    // save touches its pages on the way, clearing the stage first).
    [[gnu::noinline]] void write(int round)
    {
        ok_ = ok_ && exec("BEGIN IMMEDIATE");
        for (const auto& [key, value] : rows_) {
            sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int64(upsert_, 2, value + round % 2);
            ok_ = ok_ && sqlite3_step(upsert_) == SQLITE_DONE;
            sqlite3_reset(upsert_);
        }
        ok_ = ok_ && exec("COMMIT");
    }

private:
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    std::string text(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return result;
    }

    std::vector<std::pair<std::string, sqlite3_int64>> rows_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool ok_ = false;
};

// The rows of the stage in progress, as the store's file holds them.
std::vector<std::pair<std::string, sqlite3_int64>> savedStageRows(const std::string& storeFile)
{
    std::vector<std::pair<std::string, sqlite3_int64>> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_open_v2(storeFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM user_default WHERE key LIKE 'Mirelund_Current%' ORDER BY key", -1,
                           &select, nullptr) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW)
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                              sqlite3_column_int64(select, 1));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

Record saveAgainstWal(const Setup& setup, int repeats)
{
    Record record("save-wal", "ms");
    Run run;
    GameLayer* game = savingGame(setup, run, record);
    if (!game) return record;
    game->saveStageData();
    const auto rows = savedStageRows(eng::SettingsStore::instance().path());
    if (rows.empty()) {
        record.unavailable = "the store's file holds no saved stage after a save";
        return record;
    }
    WalPeer peer(setup.options.writableDir + "peer-wal.sqlite", rows);
    if (!peer.ok() || peer.mode() != "wal") {
        record.unavailable = "SQLite would not write in WAL mode here";
        return record;
    }
    alternate(record, repeats, [game] { game->saveStageData(); }, [&peer](int i) { peer.write(i); });
    if (!peer.ok()) {
        record.unavailable = "the WAL peer's transaction failed";
        return record;
    }
    if (savedStageReadsBack(record))
        record.note = "saveStageData() against " + std::to_string(rows.size()) +
                      " rows in one transaction, SQLite in WAL mode, synchronous=FULL, on the same disk";
    return record;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const swbench::Arguments args(argc, argv, 2);
    const Setup setup = readSetup(args);
    if (mode == "startup") return startup(setup);
    if (mode == "screens") swbench::emit(screens(setup));
    else if (mode == "frame-scan") swbench::emit(frameScan(setup));
    else if (mode == "frame-measure") swbench::emit(frameMeasure(setup, args));
    else if (mode == "memory") swbench::emit(memory(setup));
    else if (mode == "save") swbench::emit(save(setup, args.number("repeats", 101)));
    else if (mode == "save-wal") swbench::emit(saveAgainstWal(setup, args.number("repeats", 101)));
    else if (mode == "window") swbench::emit(window(setup));
    else if (mode == "idle") swbench::emit(idle(setup, args.number("seconds", 5)));
    else {
        std::fprintf(stderr,
                     "usage: bench_game startup|screens|frame-scan|frame-measure|memory|save|save-wal|window|idle "
                     "[options]\n");
        return 2;
    }
    // The figures are out; the game's teardown is not measured.
    std::fflush(stdout);
    _exit(0);
}
