/*
 * Turns each call meant for the Java part into one log line: the arg overloads render the
 * arguments as text, and logCall joins them and writes the line. Calls that would open something
 * on a phone then show a notice as well. Only setWindowSize changes the object's state, and only
 * getIsSpace returns an answer, which it gets by comparing the request with what freeMegabytes
 * measures.
 */
#include "native/DesktopHost.h"

#include <sys/statvfs.h>

#include <initializer_list>

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "native/DesktopNotice.h"

namespace {

constexpr const char* kTag = "DesktopHost";

// Log arguments as text; line breaks are escaped so that a call stays one line.
std::string arg(const char* text)
{
    if (!text) return "null";
    std::string out;
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        // Doubling the backslash keeps the log unambiguous: a real line break logs as \n, while a
        // typed backslash followed by n logs as \\n.
        case '\\': out += "\\\\"; break;
        default: out += *p;
        }
    }
    return out;
}

std::string arg(int value) { return std::to_string(value); }

// Without this overload a bool would promote to int and log as 1 or 0.
std::string arg(bool value) { return value ? "true" : "false"; }

std::string arg(float value) { return eng::numberText(value); }

// The values 120 and 1 give "name(120, 1)"; an empty list still leaves the parentheses, "name()".
void logCall(const char* method, std::initializer_list<std::string> args = {})
{
    std::string line = method;
    line += '(';
    bool first = true;
    for (const std::string& a : args) {
        if (!first) line += ", ";
        line += a;
        first = false;
    }
    line += ')';
    eng::Log::write(eng::LogPriority::Info, kTag, line);
}

}  // namespace

void DesktopHost::launchTwitter(int first, int second, const char* text)
{
    logCall("launchTwitter", {arg(first), arg(second), arg(text)});
    DesktopNotice::show("the share sheet opens with the best score");
}

void DesktopHost::launchTwitterMsg(const char* message)
{
    logCall("launchTwitterMsg", {arg(message)});
    DesktopNotice::show("the share sheet opens with the day's message");
}

void DesktopHost::showAd() { logCall("showAd"); }

void DesktopHost::showHouseAd(int show) { logCall("showHouseAd", {arg(show)}); }

void DesktopHost::showGenuineAd(int show) { logCall("showGenuineAd", {arg(show)}); }

void DesktopHost::genuineAdPreparation() { logCall("genuineAdPreparation"); }

void DesktopHost::showIconAd(int kind) { logCall("showIconAd", {arg(kind)}); }

void DesktopHost::showAppliPromotion()
{
    logCall("showAppliPromotion");
    DesktopNotice::show("the maker's wall of recommended games opens");
}

void DesktopHost::showOptionalAd(int kind) { logCall("showOptionalAd", {arg(kind)}); }

void DesktopHost::showOptionalAdRank() { logCall("showOptionalAdRank"); }

void DesktopHost::showExitAd()
{
    logCall("showExitAd");
    DesktopNotice::show("the exit advertisement shows, which can close the app");
}

void DesktopHost::rankingLeaderBoard(int board)
{
    logCall("rankingLeaderBoard", {arg(board)});
    DesktopNotice::show("the world ranking opens (board " + arg(board) + ")");
}

// The score is only logged; it is not kept, and no notice appears.
void DesktopHost::rankingReportScore(int score, int board)
{
    logCall("rankingReportScore", {arg(score), arg(board)});
}

void DesktopHost::reportGameCountToFlurry(int first, int second)
{
    logCall("reportGameCountToFlurry", {arg(first), arg(second)});
}

void DesktopHost::reportFlurryWithEvent(const char* eventName)
{
    logCall("reportFlurryWithEvent", {arg(eventName)});
}

void DesktopHost::setAmoadButton(int id, bool show, float x, float y, float w, float h)
{
    logCall("setAmoadButton", {arg(id), arg(show), arg(x), arg(y), arg(w), arg(h)});
}

void DesktopHost::setWindowSize(float width, float height)
{
    logCall("setWindowSize", {arg(width), arg(height)});
    windowWidth_ = width;
    windowHeight_ = height;
}

bool DesktopHost::getIsSpace(float requiredMegabytes, const char* path)
{
    logCall("getIsSpace", {arg(requiredMegabytes), arg(path)});
    // This must come before freeMegabytes, whose std::string parameter cannot be built from a null
    // pointer.
    if (!path) return false;
    double available = freeMegabytes(path);
    // A volume that cannot be measured counts as having no room.
    if (available < 0) {
        ENG_LOGW(kTag, "cannot measure the free space of %s", path);
        return false;
    }
    return static_cast<double>(requiredMegabytes) <= available;
}

double DesktopHost::freeMegabytes(const std::string& path)
{
    struct statvfs volume;
    // Real results are never negative, so -1 stays distinct from the 0 of a full volume.
    if (statvfs(path.c_str(), &volume) != 0) return -1;
    // f_bavail counts the blocks open to unprivileged processes, in units of f_frsize. Converting
    // before multiplying avoids integer overflow. For example, 250000 blocks of 4096 bytes give
    // 1024 decimal megabytes.
    return static_cast<double>(volume.f_bavail) * static_cast<double>(volume.f_frsize) / 1e6;
}
