/*
 * Each value set in the store is first noted in written_; after a commit, confirm moves it to
 * unsaved_, reads it back and drops it once the store shows it from a real file. What remains is
 * set again by replayInto, which has to run before the next commit, and find answers from both
 * maps in the meantime. A key is in at most one of the maps, and follow empties both when the
 * store's path changes.
 */
#include "save/UnsavedSettings.h"

#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"

namespace {

constexpr const char* kTag = "Save";

void store(eng::SettingsStore& settings, const std::string& key, const UnsavedSettings::Value& value)
{
    if (const bool* flag = std::get_if<bool>(&value))
        settings.setBool(key, *flag);
    else if (const int* number = std::get_if<int>(&value))
        settings.setInt(key, *number);
    else
        settings.setString(key, std::get<std::string>(value));
}

// The stored value equals the one given; each read's default differs from it,
// so a missing key never passes.
bool holds(eng::SettingsStore& settings, const std::string& key, const UnsavedSettings::Value& value)
{
    if (const bool* flag = std::get_if<bool>(&value)) return settings.getBool(key, !*flag) == *flag;
    // The complement differs from the number in every bit, so it can never equal it: for 0 the
    // default is -1, for 5 it is -6.
    if (const int* number = std::get_if<int>(&value)) return settings.getInt(key, ~*number) == *number;
    const std::string& text = std::get<std::string>(value);
    return settings.getString(key, text + '\x01') == text;
}

// A store that could not open its file runs in memory: it shows back what
// it was given and keeps none of it.
bool isOnDisk(eng::SettingsStore& settings)
{
    // With an error code the check does not throw; a path that cannot be examined just counts as
    // not on disk.
    std::error_code ignored;
    return std::filesystem::is_regular_file(settings.path(), ignored);
}

}  // namespace

UnsavedSettings& UnsavedSettings::instance()
{
    static UnsavedSettings ledger;
    return ledger;
}

void UnsavedSettings::follow(eng::SettingsStore& settings)
{
    const std::string file = settings.path();
    if (file == storeFile_) return;
    storeFile_ = file;
    written_.clear();
    unsaved_.clear();
    failed_ = false;
    // A new store file may announce its own first failure, to the listener already set.
    announced_ = false;
}

void UnsavedSettings::noteWrite(eng::SettingsStore& settings, const std::string& key, Value value)
{
    follow(settings);
    // The older failed value must go: merge in confirm keeps an entry already in unsaved_, so the
    // new value would be lost there.
    unsaved_.erase(key);
    written_[key] = std::move(value);
}

const UnsavedSettings::Value* UnsavedSettings::find(eng::SettingsStore& settings, const std::string& key)
{
    if (written_.empty() && unsaved_.empty()) return nullptr;
    follow(settings);
    if (auto at = written_.find(key); at != written_.end()) return &at->second;
    if (auto at = unsaved_.find(key); at != unsaved_.end()) return &at->second;
    return nullptr;
}

void UnsavedSettings::replayInto(eng::SettingsStore& settings)
{
    if (unsaved_.empty()) return;
    follow(settings);
    for (const auto& [key, value] : unsaved_) {
        if (!written_.count(key)) store(settings, key, value);
    }
}

bool UnsavedSettings::confirm(eng::SettingsStore& settings)
{
    follow(settings);
    unsaved_.merge(written_);
    written_.clear();
    const bool onDisk = isOnDisk(settings);
    for (auto at = unsaved_.begin(); at != unsaved_.end();) {
        if (onDisk && holds(settings, at->first, at->second))
            at = unsaved_.erase(at);
        else
            ++at;
    }
    if (unsaved_.empty()) {
        if (failed_) ENG_LOGI(kTag, "the settings this run could not keep are stored now");
        failed_ = false;
        return true;
    }
    if (!failed_) {
        ENG_LOGE(kTag, "%zu settings could not be stored in %s; they are kept for this run and written again "
                 "with the next save", unsaved_.size(), storeFile_.c_str());
    }
    failed_ = true;
    announceFailure();
    return false;
}

void UnsavedSettings::setFailureListener(std::function<void()> listener)
{
    listener_ = std::move(listener);
    if (failed_) announceFailure();
}

void UnsavedSettings::announceFailure()
{
    if (announced_ || !listener_) return;
    // Set before the call, so a listener that saves and fails again is not called a second time
    // from within itself.
    announced_ = true;
    listener_();
}
