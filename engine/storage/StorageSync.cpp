/*
 * Passes save requests and left-out folders to the page's storage script in a browser build, and
 * on each poll() turns that script's queued reports into log lines and listener calls. Troubles
 * wait in a queue until the listener accepts them, so one reported before a listener is set is
 * kept. Other builds store the listener but never call it, and their poll() never holds a frame.
 */
#include "engine/storage/StorageSync.h"

#include <utility>

#include "engine/base/Log.h"

namespace eng {

namespace {
StorageSync::TroubleListener g_listener;
}  // namespace

void StorageSync::setTroubleListener(TroubleListener listener)
{
    g_listener = std::move(listener);
}

}  // namespace eng

#ifdef __EMSCRIPTEN__

#include <array>
#include <deque>

// engine/storage/StorageSync.js
extern "C" {
void sw_storage_request();
void sw_storage_leave_out(const char* folder);
int sw_storage_holding();
int sw_storage_take_event(char* buffer, int size, int* trouble);
}

namespace eng {

namespace {
constexpr const char* kTag = "Storage";

// Troubles heard but not yet told: each waits for a listener that can tell it.
std::deque<StorageSync::Trouble> g_untold;

LogPriority priorityOf(int letter)
{
    switch (letter) {
    case 'E': return LogPriority::Error;
    case 'W': return LogPriority::Warn;
    default: return LogPriority::Info;
    }
}

void takeEvents()
{
    std::array<char, 512> text{};
    int trouble = 0;
    while (const int letter = sw_storage_take_event(text.data(), static_cast<int>(text.size()), &trouble)) {
        Log::write(priorityOf(letter), kTag, text.data());
        // Codes 1 to 3 map to the enum's 0 to 2, so 2 becomes Full; other codes are only logged.
        if (trouble >= 1 && trouble <= 3) g_untold.push_back(static_cast<StorageSync::Trouble>(trouble - 1));
    }
}

// Stops at the first trouble the listener declines, so later ones wait behind it in order.
void tellTroubles()
{
    while (!g_untold.empty() && g_listener && g_listener(g_untold.front())) g_untold.pop_front();
}
}  // namespace

void StorageSync::request()
{
    sw_storage_request();
}

void StorageSync::leaveOut(const std::string& folder)
{
    sw_storage_leave_out(folder.c_str());
}

bool StorageSync::poll()
{
    takeEvents();
    tellTroubles();
    return sw_storage_holding() != 0;
}

}  // namespace eng

#else

namespace eng {

void StorageSync::request() {}
void StorageSync::leaveOut(const std::string&) {}
bool StorageSync::poll()
{
    return false;
}

}  // namespace eng

#endif
