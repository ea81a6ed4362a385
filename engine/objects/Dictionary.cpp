/*
 * Pairs a vector of entries, which holds the order, with a hash map from key to position in that
 * vector. Look-ups go through the map; each change must keep both in step, so that every stored
 * position names the entry with that key.
 */
#include "engine/objects/Dictionary.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/objects/Number.h"

namespace eng {

Dictionary* Dictionary::create()
{
    return createAutoreleased<Dictionary>();
}

Ref* Dictionary::objectForKey(const std::string& key) const
{
    auto found = indexByKey_.find(key);
    return found == indexByKey_.end() ? nullptr : entries_[found->second].object.get();
}

std::string Dictionary::valueForKey(const std::string& key) const
{
    return textOf(objectForKey(key));
}

void Dictionary::setObject(Ref* object, const std::string& key)
{
    if (!object) {
        ENG_LOGW("Dictionary", "setObject: null refused for key \"%s\"", key.c_str());
        return;
    }
    auto found = indexByKey_.find(key);
    if (found != indexByKey_.end()) {
        // The old value may die here; release it after the swap.
        RefPtr<Ref> previous(object);
        std::swap(previous, entries_[found->second].object);
        return;
    }
    // The size before the append is the position the new entry gets: with two entries stored, the
    // key maps to 2.
    indexByKey_.emplace(key, entries_.size());
    entries_.push_back({key, RefPtr<Ref>(object)});
}

void Dictionary::removeObjectForKey(const std::string& key)
{
    auto found = indexByKey_.find(key);
    if (found == indexByKey_.end()) return;
    // Read before the erase, which invalidates the iterator.
    std::size_t index = found->second;
    indexByKey_.erase(found);
    // Holds the value until return, so it can die only after the positions are right again.
    Entry removed = std::move(entries_[index]);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    // Entries behind the gap moved down by one. Removing a from a, b, c takes b from 1 to 0 and c
    // from 2 to 1, so a removal costs time in proportion to the entries behind it.
    for (std::size_t i = index; i < entries_.size(); ++i) indexByKey_[entries_[i].key] = i;
}

void Dictionary::removeAllObjects()
{
    std::vector<Entry> removed;
    removed.swap(entries_);
    indexByKey_.clear();
}

std::vector<std::string> Dictionary::allKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const Entry& entry : entries_) keys.push_back(entry.key);
    return keys;
}

}  // namespace eng
