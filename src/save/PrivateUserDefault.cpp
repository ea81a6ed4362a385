/*
 * Reads and writes the game's saved values by typed key, and sends a day's result to analytics
 * after the write has been through a commit. A named setter goes through write to setValue and
 * setThrough, which opens a Batch, puts the value in the store and notes it in UnsavedSettings. A
 * named getter goes through read to getValue, which asks UnsavedSettings before the store, so a
 * value the store did not keep still reads back as set. Batches nest through one shared depth
 * counter, and the outermost one commits, checks what was kept and sends the queued events.
 */
#include "save/PrivateUserDefault.h"

#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/base/Log.h"
#include "item/ItemInfo.h"
#include "native/NativeInterface.h"
#include "save/SaveKeys.h"
#include "save/UnsavedSettings.h"

namespace {

// Counts the Batch objects alive now. Plain and unlocked like the queue below, so batches have to
// be used from one thread.
int g_batchDepth = 0;
// Result events wait for the commit of the value they report: a kill in
// between must not leave analytics told of a result the save lacks.
std::vector<std::string> g_pendingEvents;

eng::SettingsStore& settings()
{
    return eng::SettingsStore::instance();
}

void storeValue(const std::string& key, bool value) { settings().setBool(key, value); }
void storeValue(const std::string& key, int value) { settings().setInt(key, value); }
void storeValue(const std::string& key, const std::string& value) { settings().setString(key, value); }

// Every set is its own commit unless a batch holds it.
template <class T>
void setThrough(const std::string& key, const T& value)
{
    // Declared first so that it is destroyed last: the value is already in the store and in the
    // ledger when the destructor commits and reads it back.
    PrivateUserDefault::Batch commit;
    storeValue(key, value);
    UnsavedSettings::instance().noteWrite(settings(), key, value);
}

// What this run set last when the store did not keep it, else nothing.
template <class T>
std::optional<T> unsavedValue(const std::string& key)
{
    const UnsavedSettings::Value* value = UnsavedSettings::instance().find(settings(), key);
    if (!value) return std::nullopt;
    // A value noted under another type is passed over and the store is asked, the same as for a
    // key with nothing noted.
    if (const T* typed = std::get_if<T>(value)) return *typed;
    return std::nullopt;
}

template <SaveType T>
struct StoredType;
template <>
struct StoredType<SaveType::Bool> { using type = bool; };
template <>
struct StoredType<SaveType::Int> { using type = int; };
template <>
struct StoredType<SaveType::String> { using type = std::string; };

// Turns a key into the C++ type of its declaration at compile time; writing a string to a Bool key
// therefore does not compile.
template <SaveKey K>
using ValueOf = typename StoredType<declarationOf(K).type>::type;

template <SaveKey K>
ValueOf<K> defaultOf()
{
    constexpr const SaveKeyDeclaration& row = declarationOf(K);
    if constexpr (row.type == SaveType::Bool) return row.fallback.boolValue;
    else if constexpr (row.type == SaveType::Int) return row.fallback.intValue;
    else return std::string(row.fallback.stringValue);
}

template <SaveKey K>
std::string keyOf()
{
    static_assert(!isNumbered(declarationOf(K)), "numbered key used without its number");
    return PrivateUserDefault::getKeyName(declarationOf(K).name);
}

template <SaveKey K>
std::string keyOf(int n)
{
    static_assert(isNumbered(declarationOf(K)), "plain key used with a number");
    return PrivateUserDefault::getKeyName(declarationOf(K).name, n);
}

template <SaveKey K, class... Number>
ValueOf<K> read(Number... n)
{
    return PrivateUserDefault::getValue(keyOf<K>(n...), defaultOf<K>());
}

template <SaveKey K>
void write(const ValueOf<K>& value)
{
    PrivateUserDefault::setValue(keyOf<K>(), value);
}

template <SaveKey K>
void write(int n, const ValueOf<K>& value)
{
    PrivateUserDefault::setValue(keyOf<K>(n), value);
}

// Stores a day's result; the first time it becomes true, analytics hears
// of it as the day's name followed by eventSuffix.
template <SaveKey K>
void recordResult(int day, bool reached, const char* eventSuffix)
{
    static_assert(declarationOf(K).type == SaveType::Bool);
    // Holds write's own batch inside it, so the depth is at least 2 during the write, and the
    // commit and the event wait for this function's end, or for a caller's Batch that is still
    // open.
    PrivateUserDefault::Batch commit;
    // The old value has to be read before the write replaces it, and only a step from false to
    // true queues an event. Day 2 with "_CLEAR" gives "WEDNESDAY_CLEAR"; setting true over true
    // queues nothing.
    if (reached && !read<K>(day))
        g_pendingEvents.push_back(std::string(PrivateUserDefault::getStageDayChar(day)) + eventSuffix);
    write<K>(day, reached);
}

}  // namespace

std::string PrivateUserDefault::getKeyName(const std::string& key)
{
    return std::string(kKeyPrefix) + "_" + key;
}

std::string PrivateUserDefault::getKeyName(const std::string& format, int n)
{
    std::string key = format;
    std::size_t at = key.find("%d");
    // For format "A_%d" and n 12 the two characters at "%d" become "12", giving "Mirelund_A_12". A
    // format without "%d" drops n, so different numbers would share one key.
    if (at != std::string::npos) key.replace(at, 2, std::to_string(n));
    return getKeyName(key);
}

std::string PrivateUserDefault::getValue(const std::string& key, const std::string& defaultValue)
{
    if (auto unsaved = unsavedValue<std::string>(key)) return *unsaved;
    return settings().getString(key, defaultValue);
}

std::string PrivateUserDefault::getValue(const std::string& key, const char* defaultValue)
{
    return getValue(key, std::string(defaultValue ? defaultValue : ""));
}

bool PrivateUserDefault::getValue(const std::string& key, bool defaultValue)
{
    if (auto unsaved = unsavedValue<bool>(key)) return *unsaved;
    return settings().getBool(key, defaultValue);
}

int PrivateUserDefault::getValue(const std::string& key, int defaultValue)
{
    if (auto unsaved = unsavedValue<int>(key)) return *unsaved;
    return settings().getInt(key, defaultValue);
}

void PrivateUserDefault::setValue(const std::string& key, const std::string& value) { setThrough(key, value); }

void PrivateUserDefault::setValue(const std::string& key, const char* value)
{
    // Null is stored as an empty string, since building a std::string from a null pointer is
    // undefined.
    setValue(key, std::string(value ? value : ""));
}

void PrivateUserDefault::setValue(const std::string& key, bool value) { setThrough(key, value); }
void PrivateUserDefault::setValue(const std::string& key, int value) { setThrough(key, value); }

void PrivateUserDefault::setSaveFailureListener(std::function<void()> listener)
{
    UnsavedSettings::instance().setFailureListener(std::move(listener));
}

PrivateUserDefault::Batch::Batch()
{
    ++g_batchDepth;
    batch_.emplace(settings());
}

PrivateUserDefault::Batch::~Batch()
{
    UnsavedSettings& ledger = UnsavedSettings::instance();
    // Must run while this batch's transaction is still open, so that the values earlier commits
    // did not keep go out with the new ones. Depth 1 means no other batch encloses this one.
    if (g_batchDepth == 1) ledger.replayInto(settings());
    // Ends the store's batch before the check below, because confirm reads back what the commit
    // kept.
    batch_.reset();
    // An inner batch stops here; its values and events are left to the outermost one.
    if (--g_batchDepth > 0) return;
    ledger.confirm(settings());
    std::vector<std::string> events;
    // Emptying the shared queue before the calls means that a set made while reporting queues into
    // a fresh list, not the one being walked, and no event is sent twice.
    events.swap(g_pendingEvents);
    for (const std::string& event : events) NativeInterface::reportFlurryWithEvent(event.c_str());
}

bool PrivateUserDefault::getSound() { return read<SaveKey::Sound>(); }
void PrivateUserDefault::setSound(bool on) { write<SaveKey::Sound>(on); }
int PrivateUserDefault::getCurrentStageIndex() { return read<SaveKey::CurrentStageIndex>(); }
void PrivateUserDefault::setCurrentStageIndex(int day) { write<SaveKey::CurrentStageIndex>(day); }
bool PrivateUserDefault::getCurrentStageClearSecretEvent() { return read<SaveKey::CurrentStageClearSecretEvent>(); }
void PrivateUserDefault::setCurrentStageClearSecretEvent(bool cleared)
{
    write<SaveKey::CurrentStageClearSecretEvent>(cleared);
}
int PrivateUserDefault::getCurrentStageItemFlag() { return read<SaveKey::CurrentStageItemFlag>(); }
void PrivateUserDefault::setCurrentStageItemFlag(int flags) { write<SaveKey::CurrentStageItemFlag>(flags); }
int PrivateUserDefault::getCurrentStageEventFlag() { return read<SaveKey::CurrentStageEventFlag>(); }
void PrivateUserDefault::setCurrentStageEventFlag(int flags) { write<SaveKey::CurrentStageEventFlag>(flags); }
int PrivateUserDefault::getCurrentStageStoryFlag() { return read<SaveKey::CurrentStageStoryFlag>(); }
void PrivateUserDefault::setCurrentStageStoryFlag(int flags) { write<SaveKey::CurrentStageStoryFlag>(flags); }
int PrivateUserDefault::getCurrentItemCount() { return read<SaveKey::CurrentItemCount>(); }

int PrivateUserDefault::getCurrentItemSlotCount()
{
    const int count = getCurrentItemCount();
    // Both ends are valid: 0 is an empty bar, kHeldItemSlots a full one. getCurrentItemCount skips
    // this check and returns the number as it was read.
    if (count >= 0 && count <= kHeldItemSlots) return count;
    // A damaged value: read as the default, like a value of the wrong type.
    static bool logged = false;
    if (!logged) {
        logged = true;
        ENG_LOGW("Save", "saved item count %d is outside 0..%d; the save is damaged, reading it as %d", count,
                 kHeldItemSlots, defaultOf<SaveKey::CurrentItemCount>());
    }
    return defaultOf<SaveKey::CurrentItemCount>();
}
void PrivateUserDefault::setCurrentItemCount(int count) { write<SaveKey::CurrentItemCount>(count); }

int PrivateUserDefault::getCurrentStageBookFlag(int n) { return read<SaveKey::CurrentStageBookFlag>(n); }
void PrivateUserDefault::setCurrentStageBookFlag(int n, int value) { write<SaveKey::CurrentStageBookFlag>(n, value); }
int PrivateUserDefault::getCurrentItemInfo_Id(int n) { return read<SaveKey::CurrentItemInfoId>(n); }
void PrivateUserDefault::setCurrentItemInfo_Id(int n, int index) { write<SaveKey::CurrentItemInfoId>(n, index); }
int PrivateUserDefault::getCurrentItemInfo_Status(int n) { return read<SaveKey::CurrentItemInfoStatus>(n); }
void PrivateUserDefault::setCurrentItemInfo_Status(int n, int status)
{
    write<SaveKey::CurrentItemInfoStatus>(n, status);
}

bool PrivateUserDefault::getStageClear(int day) { return read<SaveKey::StageClear>(day); }
void PrivateUserDefault::setStageClear(int day, bool cleared)
{
    recordResult<SaveKey::StageClear>(day, cleared, "_CLEAR");
}
bool PrivateUserDefault::getStageSecretEvent(int day) { return read<SaveKey::StageSecretEvent>(day); }
void PrivateUserDefault::setStageSecretEvent(int day, bool cleared)
{
    recordResult<SaveKey::StageSecretEvent>(day, cleared, "_SECRET_EVENT");
}
bool PrivateUserDefault::getStageBadClear(int day) { return read<SaveKey::StageBadClear>(day); }
void PrivateUserDefault::setStageBadClear(int day, bool reached)
{
    recordResult<SaveKey::StageBadClear>(day, reached, "_BAD_END");
}

int PrivateUserDefault::getStageClearNormCount(int day)
{
    // Each result is counted on its own, so the range is 0 to 3: a day with a clear and a bad
    // ending but no secret event gives 2.
    return (getStageClear(day) ? 1 : 0) + (getStageSecretEvent(day) ? 1 : 0) + (getStageBadClear(day) ? 1 : 0);
}

bool PrivateUserDefault::getStillRemoval(int still) { return read<SaveKey::StillRemoval>(still); }
void PrivateUserDefault::setStillRemoval(int still, bool seen) { write<SaveKey::StillRemoval>(still, seen); }
std::string PrivateUserDefault::getZipResourceFileName(int archive)
{
    return read<SaveKey::ZipResourceFileName>(archive);
}
void PrivateUserDefault::setZipResourceFileName(int archive, const std::string& fileName)
{
    write<SaveKey::ZipResourceFileName>(archive, fileName);
}
int PrivateUserDefault::getCountByStageNumber(int day) { return read<SaveKey::PlayCountStage>(day); }
void PrivateUserDefault::setCountByStageNumber(int day, int count) { write<SaveKey::PlayCountStage>(day, count); }
int PrivateUserDefault::getNormalBestScore(int board) { return read<SaveKey::BestScorePoint>(board); }

ItemInfo* PrivateUserDefault::getCurrentItemInfo(int n)
{
    // Index and status live under two separate keys with the same n; a slot never written gives a
    // record made from their defaults.
    return ItemInfo::create(getCurrentItemInfo_Id(n), getCurrentItemInfo_Status(n));
}

void PrivateUserDefault::setCurrentItemInfo(int n, const ItemInfo* item)
{
    // Leaves the slot's former index and status in place; null does not clear it.
    if (!item) return;
    setCurrentItemInfo_Id(n, item->getIndex());
    setCurrentItemInfo_Status(n, item->getStatus());
}

const char* PrivateUserDefault::getStageDayChar(int day)
{
    static const char* const kDays[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
    // The range check keeps the index inside the six names. The strings also start the event names
    // built in recordResult, so changing one changes what is reported.
    return day >= 0 && day < 6 ? kDays[day] : "SUNDAY";
}
