/*
 * Plays a parsed script against the running game. run() passes one command after another to
 * execute(), which sends input to the router, runs frames or looks at the running scene, and gives
 * a reason when it fails. Tag paths are resolved against the scene at the moment of use, so no
 * node is kept across frames. Taps, waits and the monkey run frames themselves; a single down,
 * move, up or key does not, and relies on a later command to do so. The monkey takes its choices
 * from the caller's random generator, so the order of its draws is part of what makes a run
 * repeatable.
 */
#include "runner/ScriptDriver.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "app/LaunchSettings.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/storage/FileUtils.h"
#include "runner/DebugOverlay.h"
#include "runner/FrameCapture.h"
#include "runner/Invariants.h"

namespace sw::runner {

namespace {
using Kind = ScriptCommand::Kind;

eng::Node* runningScene()
{
    return eng::Director::instance().getRunningScene();
}

std::string describe(const eng::Node& node)
{
    return std::string(node.getClassName()) + " tag " + std::to_string(node.getTag());
}

std::string seconds(double value)
{
    // to_string writes six decimals: 1.5 becomes "1.500000" and is cut to "1.5", while 30 is cut
    // to "30." and then loses the point. The zero of 30 survives because the trimming stops at the
    // point.
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text + " s";
}
}  // namespace

void advanceWallClock(long long seconds)
{
    LaunchSettings& settings = LaunchSettings::current();
    // A clock that stands still is moved directly; one that follows the real time is shifted
    // through the offset instead.
    if (settings.wallClockSeconds)
        *settings.wallClockSeconds += seconds;
    else
        settings.wallClockOffsetSeconds += seconds;
}

void standStillWallClock()
{
    LaunchSettings& settings = LaunchSettings::current();
    // A time that is already set is kept, so launch settings that fix the clock win over the
    // present time.
    if (!settings.wallClockSeconds) settings.wallClockSeconds = static_cast<long long>(std::time(nullptr));
}

eng::Vec2 worldCentre(const eng::Node& node)
{
    const eng::Size& size = node.getContentSize();
    // The box is taken in the node's own space and carried to the world as a whole, so the result
    // is the centre of what the transform makes of it, not the node's position.
    eng::Rect box = node.nodeToWorldTransform().applyToRect(eng::Rect(0, 0, size.width, size.height));
    return {box.midX(), box.midY()};
}

ScriptDriver::ScriptDriver(eng::FrameLoop& loop, eng::InputRouter& input, std::mt19937_64& random, std::string outputDir)
    : loop_(loop), input_(input), random_(random), outputDir_(std::move(outputDir))
{
    // Headless the wall clock stands still between `clock` commands, so a
    // script's timing against it is exact.
    if (loop_.isHeadless()) standStillWallClock();
}

// Returns true when the script is done, when it quits, and also when the window closes in between.
// While exploring_ is set, a failed command is logged and the script goes on.
bool ScriptDriver::run(const Script& script, std::string& failure)
{
    for (const ScriptCommand& command : script.commands) {
        // Looked at before each command, so a quit requested during the last one leaves the run
        // passed.
        if (loop_.quitRequested()) {
            ENG_LOGI("Runner", "window closed at script line %d", command.line);
            return true;
        }
        std::string why;
        if (!execute(command, why)) {
            failure = "line " + std::to_string(command.line) + ": " + command.text + ": " + why;
            if (!exploring_) {
                // Captured at once, before another frame can change what was on the screen when
                // the command failed.
                failure += keepFailedFrame(command.line);
                return false;
            }
            ENG_LOGW("Script", "%s (playing on)", failure.c_str());
            // Cleared so that a run which ends well does not hand back the message of a command it
            // played past.
            failure.clear();
        }
        // Tested after the command, so whatever follows "quit" in the script is not played.
        if (quitCommanded_) return true;
    }
    return true;
}

std::string ScriptDriver::keepFailedFrame(int line)
{
    // What the player would have seen, beside the save, so a failure can be
    // looked at after the run.
    const std::string stem =
        eng::FileUtils::instance().getWritablePath() + "script-failed-at-line-" + std::to_string(line);
    std::string kept;
    std::string error;
    // The two files are tried independently, and one that cannot be written is left out. Its error
    // is dropped so that it does not hide why the script failed.
    if (saveScreenshot(loop_.platform(), stem + ".png", error)) kept += " the frame " + stem + ".png";
    if (saveSceneDump(loop_.platform(), stem + ".json", error))
        kept += (kept.empty() ? "" : ",") + std::string(" the scene ") + stem + ".json";
    // With both files the text reads "kept: the frame ..., the scene ..."; with neither nothing is
    // added.
    return kept.empty() ? kept : "\n  kept:" + kept;
}

// Carries out one command; on false, `why` holds the reason without the line number, which run()
// adds. The optional fields it reads without a test are the ones parseCommand() fills for that
// kind.
bool ScriptDriver::execute(const ScriptCommand& command, std::string& why)
{
    eng::Vec2 point;
    switch (command.kind) {
        case Kind::Tap:
            if (!locate(command.target, point, why)) return false;
            tap(point);
            return true;
        case Kind::Down:
            if (!locate(command.target, point, why)) return false;
            // No frame runs here, so several fingers can go down within the same frame. Recorded
            // scripts depend on this, as they spell out the frames in between as waits.
            input_.pointDown(kTouchId + command.finger, point);
            return true;
        case Kind::Move:
            if (!locate(command.target, point, why)) return false;
            input_.pointMove(kTouchId + command.finger, point);
            return true;
        case Kind::Up:
            if (!locate(command.target, point, why)) return false;
            input_.pointUp(kTouchId + command.finger, point);
            return true;
        case Kind::TapWhile:
            return tapWhile(command, why);
        case Kind::Wait:
            loop_.runFor(command.seconds);
            return true;
        case Kind::Clock:
            advanceWallClock(static_cast<long long>(command.seconds));
            return true;
        case Kind::WaitFor: {
            // Resolved again on each call, so a node that is created during the wait, or a whole
            // new scene, is found.
            auto visible = [&] { return TagPathResolver::resolve(*command.path, runningScene()).topmostVisible(); };
            if (loop_.runFor(command.seconds, [&] { return visible() != nullptr; })) return true;
            why = "not visible after " + seconds(command.seconds);
            return false;
        }
        case Kind::Expect:
            return expect(command, why);
        case Kind::KeyBack:
            input_.keyBack();
            return true;
        case Kind::KeyMenu:
            input_.keyMenu();
            return true;
        case Kind::DebugKey:
            input_.debugKey(command.debugKey);
            return true;
        case Kind::Background:
            input_.enterBackground();
            return true;
        case Kind::Foreground:
            input_.enterForeground();
            return true;
        case Kind::Screenshot: {
            const std::string path = outputPath(command.file);
            if (!saveScreenshot(loop_.platform(), path, why)) return false;
            // Only files that were really written enter the list.
            screenshots_.push_back(path);
            ENG_LOGI("Runner", "screenshot saved to %s", path.c_str());
            return true;
        }
        case Kind::Dump:
            return saveSceneDump(loop_.platform(), outputPath(command.file), why);
        case Kind::Monkey:
            return monkey(command.count, why);
        case Kind::TapAny:
            return tapAny(command, why);
        case Kind::Quit:
            // Only a mark; run() reads it once this command has returned.
            quitCommanded_ = true;
            return true;
    }
    why = "not implemented";
    return false;
}

// Gives the point to touch. A written point is used as it stands, even where nothing lies under
// it, while a path must lead to a visible node.
bool ScriptDriver::locate(const ScriptTarget& target, eng::Vec2& point, std::string& why) const
{
    if (target.point) {
        point = *target.point;
        return true;
    }
    return visibleNode(*target.path, point, why);
}

bool ScriptDriver::visibleNode(const TagPath& path, eng::Vec2& centre, std::string& why) const
{
    TagPathMatches matches = TagPathResolver::resolve(path, runningScene());
    eng::Node* node = matches.topmostVisible();
    if (!node) {
        // Tells a path that matches nothing from one whose nodes are all hidden, because the two
        // point to different mistakes in a script.
        why = matches.empty()
                  ? "no node matches " + path.text()
                  : "no visible node matches " + path.text() + " (" + std::to_string(matches.all.size()) + " hidden)";
        return false;
    }
    centre = worldCentre(*node);
    return true;
}

// The three expectations are not plain opposites: "hidden" also passes when nothing matches, while
// "absent" fails on a node that exists but is hidden.
bool ScriptDriver::expect(const ScriptCommand& command, std::string& why) const
{
    TagPathMatches matches = TagPathResolver::resolve(*command.path, runningScene());
    eng::Node* visible = matches.topmostVisible();
    switch (command.expectation) {
        case Expectation::Visible:
            if (visible) return true;
            why = matches.empty() ? "no node matches" : std::to_string(matches.all.size()) + " match(es), none visible";
            return false;
        case Expectation::Hidden:
            if (!visible) return true;
            why = "visible: " + describe(*visible);
            return false;
        case Expectation::Absent:
            if (matches.empty()) return true;
            why =
                std::to_string(matches.all.size()) + " node(s) match, the first " + describe(*matches.all.front().node);
            return false;
    }
    return false;
}

bool ScriptDriver::tapWhile(const ScriptCommand& command, std::string& why)
{
    eng::Vec2 point;
    // The node has to be visible at the start; a path that never matched is a failure, not a loop
    // that is already done.
    if (!visibleNode(*command.path, point, why)) return false;
    for (int taps = 0; taps < command.count; ++taps) {
        tap(point);
        loop_.runFor(kTapWhileInterval);
        std::string gone;
        // This lookup also refreshes the point, so the next tap follows a node that has moved. Its
        // reason is thrown away, because here a missing node means success. A quit ends the loop
        // as passed too, and run() then stops.
        if (!visibleNode(*command.path, point, gone) || loop_.quitRequested()) return true;
    }
    // The check follows each tap, so with a limit of 3 the failure comes when the node is still
    // visible after the third.
    why = "still visible after " + std::to_string(command.count) + " taps";
    return false;
}

// Takes two frames. The one between down and up lets the game run with the finger held, and the
// one after lets it react before the next command looks at the scene.
void ScriptDriver::tap(eng::Vec2 point, int finger)
{
    input_.pointDown(kTouchId + finger, point);
    loop_.tick();
    input_.pointUp(kTouchId + finger, point);
    loop_.tick();
}

bool ScriptDriver::tapAny(const ScriptCommand& command, std::string& why)
{
    const std::vector<TouchTarget> targets = touchTargets(runningScene());
    // Must come before the remainder below, which would otherwise divide by zero.
    if (targets.empty()) {
        why = "no live touch target";
        return false;
    }
    // The number wraps round: with 3 targets, "tapany 7" takes index 1, the second. The same
    // number can thus mean another target once the count changes.
    const TouchTarget& target = targets[static_cast<std::size_t>(command.count) % targets.size()];
    const eng::Vec2 centre{target.box.midX(), target.box.midY()};
    ENG_LOGI("Script", "tapany %d: target %zu of %zu, tag %d at %g %g", command.count,
             static_cast<std::size_t>(command.count) % targets.size(), targets.size(), target.tag, centre.x, centre.y);
    tap(centre, command.finger);
    return true;
}

namespace {
// What the monkey sends, and how often (weights out of their sum).
enum class MonkeyEvent { Tap, TapTarget, Drag, TwoFingers, KeyBack, KeyMenu, BackgroundAndForeground };
// The name is also the key under which monkey() counts the kinds of event.
struct WeightedEvent {
    MonkeyEvent event;
    int weight;
    const char* name;
};
// The weights add up to 100, so each reads as a percentage. The position of a row counts as well,
// since the draw yields an index; a reordered table plays other events for the same seed.
constexpr WeightedEvent kMonkeyEvents[] = {
    {.event = MonkeyEvent::Tap, .weight = 70, .name = "tap"},
    {.event = MonkeyEvent::Drag, .weight = 16, .name = "drag"},
    {.event = MonkeyEvent::TwoFingers, .weight = 8, .name = "two fingers"},
    {.event = MonkeyEvent::KeyBack, .weight = 3, .name = "back key"},
    {.event = MonkeyEvent::KeyMenu, .weight = 1, .name = "menu key"},
    {.event = MonkeyEvent::BackgroundAndForeground, .weight = 2, .name = "background and foreground"},
};
// A stroke takes six frames: one after the down, one for each of the four moves and one after the
// up.
constexpr int kDragSteps = 4;
// Random points seldom hit the few buttons of an overlay, so the monkey used
// to stay on whatever screen it opened (most of all the pause screen, which
// the back key and the background open): after this many events in a row
// on one screen other than the one it started on, it taps the way out the
// game names for it (Invariants.h), else one of the screen's live targets.
constexpr int kEventsBeforeLeaving = 5;
// Not part of the table, so its weight is not used; monkey() puts it in place of the drawn event.
constexpr WeightedEvent kLeaveEvent = {.event = MonkeyEvent::TapTarget, .weight = 0, .name = "tap on a target"};

// "name count, name count, ..." by falling count.
std::string countsText(const std::map<std::string, int>& counts)
{
    std::vector<std::pair<std::string, int>> sorted(counts.begin(), counts.end());
    // The map hands the names over in alphabetical order, and the stable sort keeps that order
    // among equal counts.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    for (const auto& [name, count] : sorted) text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
    return text;
}
}  // namespace

// Sends `count` random events, lets a few frames pass after each and checks the invariants. Stops
// with a failure at the first one broken; a quit ends it early as passed, and a count of 0 does
// nothing and passes.
bool ScriptDriver::monkey(int count, std::string& why)
{
    const eng::Size win = eng::Director::instance().getWinSize();
    std::uniform_real_distribution<float> x(0, win.width), y(0, win.height);
    std::vector<int> weights;
    for (const WeightedEvent& row : kMonkeyEvents) weights.push_back(row.weight);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    std::uniform_int_distribution<int> pause(1, 5);
    // Braces fix the order of evaluation, x before y; in a call with parentheses the compiler
    // could choose it.
    auto point = [&] { return eng::Vec2{x(random_), y(random_)}; };
    // Fingers (touch ids 0, 1, ...) each from its first point to its second,
    // a frame after each step.
    auto stroke = [&](std::vector<std::pair<eng::Vec2, eng::Vec2>> fingers, int steps) {
        for (std::size_t f = 0; f < fingers.size(); ++f) input_.pointDown(kTouchId + static_cast<int>(f), fingers[f].first);
        loop_.tick();
        for (int step = 1; step <= steps; ++step) {
            // Runs through 0.25, 0.5, 0.75 and 1 for four steps, so the last move arrives where
            // the finger is then lifted.
            const float t = static_cast<float>(step) / static_cast<float>(steps);
            for (std::size_t f = 0; f < fingers.size(); ++f) {
                const auto& [from, to] = fingers[f];
                input_.pointMove(kTouchId + static_cast<int>(f), from + (to - from) * t);
            }
            loop_.tick();
        }
        for (std::size_t f = 0; f < fingers.size(); ++f) input_.pointUp(kTouchId + static_cast<int>(f), fingers[f].second);
        loop_.tick();
    };

    std::map<std::string, int> perScreen, perKind;
    const std::string startScreen = currentScreenName();
    std::string lastScreen;
    int inARow = 0;
    int sent = 0;
    for (; sent < count && !loop_.quitRequested(); ++sent) {
        const std::string screen = currentScreenName();
        // Counts this event too, so the first one on a new screen makes it 1.
        inARow = screen == lastScreen ? inARow + 1 : 1;
        lastScreen = screen;
        ++perScreen[screen];
        // Drawn even if the leave event replaces it below, so that each event starts with the same
        // draw.
        const WeightedEvent& drawn = kMonkeyEvents[pick(random_)];
        // The sixth event in a row is the first to exceed 5. The count then restarts at 0, so if
        // the way out did not work, the next attempt comes six events later.
        const bool leave = inARow > kEventsBeforeLeaving && screen != startScreen;
        if (leave) inARow = 0;
        const WeightedEvent& row = leave ? kLeaveEvent : drawn;
        ++perKind[row.name];
        // Each draw is its own statement: the order of the random numbers is fixed.
        switch (row.event) {
            case MonkeyEvent::Tap: {
                const eng::Vec2 at = point();
                tap(at);
                break;
            }
            case MonkeyEvent::TapTarget: {
                const std::vector<TouchTarget> targets = touchTargets(runningScene());
                const eng::Vec2 at = point();  // drawn either way: the order of the numbers stays fixed
                // The exit the game names is preferred, but only while it can be seen; otherwise a
                // random live target is tapped, and with no target the point drawn above.
                if (const eng::Node* exit = currentScreenExit(); exit && exit->isVisibleInTree()) {
                    tap(worldCentre(*exit));
                    break;
                }
                if (targets.empty()) {
                    tap(at);
                    break;
                }
                // Both ends are included, hence the minus one, which needs the list not to be
                // empty.
                const std::size_t which = std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(random_);
                tap({targets[which].box.midX(), targets[which].box.midY()});
                break;
            }
            case MonkeyEvent::Drag: {
                const eng::Vec2 from = point();
                const eng::Vec2 to = point();
                stroke({{from, to}}, kDragSteps);
                break;
            }
            case MonkeyEvent::TwoFingers: {
                const eng::Vec2 first = point();
                const eng::Vec2 second = point();
                const eng::Vec2 firstTo = point();
                const eng::Vec2 secondTo = point();
                stroke({{first, firstTo}, {second, secondTo}}, kDragSteps);
                break;
            }
            case MonkeyEvent::KeyBack:
                input_.keyBack();
                loop_.tick();
                break;
            case MonkeyEvent::KeyMenu:
                input_.keyMenu();
                loop_.tick();
                break;
            case MonkeyEvent::BackgroundAndForeground:
                input_.enterBackground();
                // The frame in between makes the game spend time in the background instead of
                // getting both changes at once.
                loop_.tick();
                input_.enterForeground();
                loop_.tick();
                break;
        }
        // The length is drawn once, when the loop starts, and is 1 to 5 frames.
        for (int frames = pause(random_); frames > 0; --frames) loop_.tick();
        std::string broken;
        // Checked after the pause, so a break that takes a few frames to show is still put down to
        // the event that led to it.
        if (!checkInvariants(broken)) {
            // `sent` starts at 0, so the first event is reported as 1.
            why = "event " + std::to_string(sent + 1) + " of " + std::to_string(count) + " (" + row.name +
                  "): " + broken;
            return false;
        }
    }
    // One line for scripts/monkey.sh to report: where the events went.
    ENG_LOGI("Monkey", "%d events by screen: %s", sent, countsText(perScreen).c_str());
    ENG_LOGI("Monkey", "%d events by kind: %s", sent, countsText(perKind).c_str());
    return true;
}

std::string ScriptDriver::outputPath(const std::string& file) const
{
    std::filesystem::path path(file);
    // An absolute path is left alone, and so is every path when there is no output directory. With
    // the directory "out", the file "a.png" goes to a.png inside out.
    if (outputDir_.empty() || path.is_absolute()) return file;
    return (std::filesystem::path(outputDir_) / path).string();
}

}  // namespace sw::runner
