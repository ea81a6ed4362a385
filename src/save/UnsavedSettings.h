// UnsavedSettings: what this run wrote to the settings store and the store
// has not shown back. A full or read-only storage makes commits fail; the
// values stay here so the run keeps showing what it earned, and every later
// commit carries them again until one of them lands. Belongs to one store
// file: a store moved to another folder starts afresh.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace eng {
class SettingsStore;
}

class UnsavedSettings {
public:
    using Value = std::variant<bool, int, std::string>;

    // The run's only ledger, for the game's store.
    static UnsavedSettings& instance();

    // A value just set in the store, to be checked at the next commit.
    void noteWrite(eng::SettingsStore& store, const std::string& key, Value value);
    // The value this run believes the key holds, when the store may not: a
    // write not yet checked or not kept. Null when the store is to be asked.
    const Value* find(eng::SettingsStore& store, const std::string& key);
    // Sets every value not kept so far again, into the open transaction.
    void replayInto(eng::SettingsStore& store);
    // After a commit: reads each value back; those the store holds are
    // kept for good, the others wait for the next commit. The first
    // failure of the run calls the failure listener. True when nothing waits.
    bool confirm(eng::SettingsStore& store);

    bool hasUnsaved() const { return !unsaved_.empty(); }
    // Called once per run, at the first commit that did not keep what it
    // held (at once if that already happened).
    void setFailureListener(std::function<void()> listener);

private:
    // Drops everything of another store file.
    void follow(eng::SettingsStore& store);
    void announceFailure();

    std::string storeFile_;
    std::map<std::string, Value> written_;
    std::map<std::string, Value> unsaved_;
    bool failed_ = false;
    bool announced_ = false;
    std::function<void()> listener_;
};
