#include "engine/base/Ref.h"

#include <atomic>
#include <cassert>

namespace eng {

namespace {
std::atomic<std::size_t> g_liveRefs{0};
}  // namespace

Ref::Ref()
{
    ++g_liveRefs;
}

Ref::~Ref()
{
    --g_liveRefs;
}

void Ref::release()
{
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease()
{
    AutoreleasePool::current().add(this);
    return this;
}

std::size_t Ref::liveCount()
{
    return g_liveRefs.load();
}

AutoreleasePool& AutoreleasePool::current()
{
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain()
{
    // Releasing may destroy objects whose destructors autorelease again;
    // keep draining until nothing is left.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
    }
}

}  // namespace eng
