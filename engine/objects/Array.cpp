/*
 * Implements the list over a vector of counted references. Bad indexes and null objects leave it
 * unchanged, mostly with a logged warning, and look-ups return borrowed pointers. Removal first
 * moves the reference out to a local, so an element's destructor that reaches back into the array
 * finds it already updated.
 */
#include "engine/objects/Array.h"

#include <utility>

#include "engine/base/Log.h"

namespace eng {

namespace {
constexpr const char* kTag = "Array";
}  // namespace

Array* Array::create()
{
    return createAutoreleased<Array>();
}

Array* Array::createWithObjects(std::initializer_list<Ref*> objects)
{
    Array* array = create();
    for (Ref* object : objects) {
        if (object) array->addObject(object);
    }
    return array;
}

Ref* Array::objectAtIndex(std::size_t index) const
{
    return index < elements_.size() ? elements_[index].get() : nullptr;
}

Ref* Array::lastObject() const
{
    return elements_.empty() ? nullptr : elements_.back().get();
}

void Array::addObject(Ref* object)
{
    if (!object) {
        ENG_LOGW(kTag, "addObject: null refused");
        return;
    }
    elements_.emplace_back(object);
}

void Array::insertObject(Ref* object, std::size_t index)
{
    if (!object || index > elements_.size()) {
        ENG_LOGW(kTag, "insertObject: refused (%s, index %zu of %zu)", object ? "object" : "null", index,
                 elements_.size());
        return;
    }
    // An index equal to the size gives the end iterator, which makes this an append.
    elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(index), RefPtr<Ref>(object));
}

void Array::removeLastObject()
{
    if (elements_.empty()) return;
    // The element may die here; let it go only after the array is consistent.
    RefPtr<Ref> removed = std::move(elements_.back());
    elements_.pop_back();
}

void Array::removeObjectAtIndex(std::size_t index)
{
    if (index >= elements_.size()) {
        ENG_LOGW(kTag, "removeObjectAtIndex: index %zu of %zu", index, elements_.size());
        return;
    }
    // Dropped on return, after the erase has closed the gap.
    RefPtr<Ref> removed = std::move(elements_[index]);
    elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Array::removeObject(const Ref* object)
{
    std::size_t index = indexOfObject(object);
    if (index != npos) removeObjectAtIndex(index);
}

void Array::removeAllObjects()
{
    // The elements die with this local, when elements_ is already empty.
    std::vector<RefPtr<Ref>> removed;
    removed.swap(elements_);
}

std::size_t Array::indexOfObject(const Ref* object) const
{
    if (!object) return npos;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i].get() == object) return i;
    }
    return npos;
}

void Array::exchangeObjectAtIndex(std::size_t first, std::size_t second)
{
    if (first >= elements_.size() || second >= elements_.size()) {
        ENG_LOGW(kTag, "exchangeObjectAtIndex: %zu, %zu of %zu", first, second, elements_.size());
        return;
    }
    std::swap(elements_[first], elements_[second]);
}

void Array::shuffle(std::size_t n, const RandomSource& random)
{
    if (n > elements_.size()) n = elements_.size();
    // Testing before the decrement lets the unsigned index reach 0 without wrapping. From A, B, C
    // with draws 5, 4, 7: 5 % 3 = 2 leaves C, 4 % 2 = 0 swaps B and A, 7 % 1 = 0 changes nothing,
    // giving B, A, C. The last step still uses up a draw, so n elements take n draws.
    for (std::size_t i = n; i-- > 0;) {
        auto draw = static_cast<unsigned long>(random());
        exchangeObjectAtIndex(i, static_cast<std::size_t>(draw % (i + 1)));
    }
}

}  // namespace eng
