// An ordered list of engine objects. The array keeps one reference to each
// element; null elements are refused. Look-ups compare identity, not value.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/base/RefPtr.h"

namespace eng {

class Array : public Ref {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // Non-negative random numbers (lrand48 fits).
    using RandomSource = std::function<long()>;

    static Array* create();
    // An array holding the given objects in order (nulls are skipped).
    static Array* createWithObjects(std::initializer_list<Ref*> objects);
    bool init() { return true; }

    std::size_t count() const { return elements_.size(); }
    bool empty() const { return elements_.empty(); }
    // Null when index is out of range.
    Ref* objectAtIndex(std::size_t index) const;
    template <class T>
    T* objectAtIndexAs(std::size_t index) const { return dynamic_cast<T*>(objectAtIndex(index)); }
    Ref* lastObject() const;

    void addObject(Ref* object);
    // index may equal count() (append); beyond that the call is refused.
    void insertObject(Ref* object, std::size_t index);
    void removeLastObject();
    void removeObjectAtIndex(std::size_t index);
    // Removes the first occurrence.
    void removeObject(const Ref* object);
    void removeAllObjects();

    // Index of the first occurrence, or npos.
    std::size_t indexOfObject(const Ref* object) const;
    bool containsObject(const Ref* object) const { return indexOfObject(object) != npos; }
    void exchangeObjectAtIndex(std::size_t first, std::size_t second);

    // Fisher-Yates over the first n elements: for i from n - 1 down to 0,
    // exchange i with random() mod (i + 1). n is capped at count().
    void shuffle(std::size_t n, const RandomSource& random);
    void shuffle(const RandomSource& random) { shuffle(count(), random); }

    auto begin() const { return elements_.begin(); }
    auto end() const { return elements_.end(); }

private:
    std::vector<RefPtr<Ref>> elements_;
};

}  // namespace eng
