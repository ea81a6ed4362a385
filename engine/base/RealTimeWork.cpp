/*
 * Counts living RealTimeWork objects in one atomic, so different threads may create, destroy and
 * query them.
 */
#include "engine/base/RealTimeWork.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<int> g_running{0};
}  // namespace

RealTimeWork::RealTimeWork()
{
    ++g_running;
}

RealTimeWork::~RealTimeWork()
{
    --g_running;
}

bool RealTimeWork::isAnyRunning()
{
    return g_running.load() > 0;
}

}  // namespace eng
