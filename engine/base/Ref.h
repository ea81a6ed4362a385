// Reference counting for every engine object. Factories hand out objects
// that are autoreleased: the pool drops that reference at the end of the
// frame, so whoever wants to keep an object retains it (a parent keeps its
// children, a RefPtr keeps its pointee).
#pragma once

#include <cstddef>
#include <vector>

namespace eng {

class Ref {
public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refCount_; }
    void release();
    // Hands one reference to the current autorelease pool.
    Ref* autorelease();
    int referenceCount() const { return refCount_; }

    // Live objects of any Ref class; the leak check at exit reads it.
    static std::size_t liveCount();

private:
    int refCount_ = 1;
};

// Drained once per frame by the director; objects that nobody retained die.
class AutoreleasePool {
public:
    static AutoreleasePool& current();
    void add(Ref* object) { objects_.push_back(object); }
    void drain();
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Creates T with the given arguments, runs its init, and returns it
// autoreleased, or null (and destroys it) when init fails.
template <class T, class... InitArgs>
T* createAutoreleased(InitArgs&&... args)
{
    T* object = new T();
    if (!object->init(static_cast<InitArgs&&>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace eng
