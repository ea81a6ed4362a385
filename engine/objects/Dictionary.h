// String keys to engine objects, kept in insertion order (a dictionary read
// from a plist lists its keys in file order). The dictionary keeps one
// reference to each value. Integer keys are their decimal text, so
// objectForKey(2003) and objectForKey("2003") are the same entry.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"

namespace eng {

class Dictionary : public Ref {
public:
    struct Entry {
        std::string key;
        RefPtr<Ref> object;
    };

    static Dictionary* create();
    bool init() { return true; }

    std::size_t count() const { return entries_.size(); }

    // Null when the key is absent.
    Ref* objectForKey(const std::string& key) const;
    Ref* objectForKey(int key) const { return objectForKey(std::to_string(key)); }
    template <class T>
    T* objectForKeyAs(const std::string& key) const { return dynamic_cast<T*>(objectForKey(key)); }
    // The value's text (see textOf): "" when absent or not a plain value.
    std::string valueForKey(const std::string& key) const;

    // A new key goes last; an existing key keeps its place and takes the
    // new object. Null is refused.
    void setObject(Ref* object, const std::string& key);
    void setObject(Ref* object, int key) { setObject(object, std::to_string(key)); }
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(int key) { removeObjectForKey(std::to_string(key)); }
    void removeAllObjects();

    // Keys in insertion order.
    std::vector<std::string> allKeys() const;
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> indexByKey_;
};

}  // namespace eng
