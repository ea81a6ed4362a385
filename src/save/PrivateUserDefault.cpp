#include "save/PrivateUserDefault.h"

#include <type_traits>

#include "item/ItemInfo.h"
#include "native/NativeInterface.h"
#include "save/SaveKeys.h"

namespace {

template <SaveType T>
struct StoredType;
template <>
struct StoredType<SaveType::Bool> { using type = bool; };
template <>
struct StoredType<SaveType::Int> { using type = int; };
template <>
struct StoredType<SaveType::String> { using type = std::string; };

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
    if (reached && !read<K>(day)) {
        std::string event = std::string(PrivateUserDefault::getStageDayChar(day)) + eventSuffix;
        NativeInterface::reportFlurryWithEvent(event.c_str());
    }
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
    if (at != std::string::npos) key.replace(at, 2, std::to_string(n));
    return getKeyName(key);
}

std::string PrivateUserDefault::getValue(const std::string& key, const std::string& defaultValue)
{
    return eng::SettingsStore::instance().getString(key, defaultValue);
}

std::string PrivateUserDefault::getValue(const std::string& key, const char* defaultValue)
{
    return getValue(key, std::string(defaultValue ? defaultValue : ""));
}

bool PrivateUserDefault::getValue(const std::string& key, bool defaultValue)
{
    return eng::SettingsStore::instance().getBool(key, defaultValue);
}

int PrivateUserDefault::getValue(const std::string& key, int defaultValue)
{
    return eng::SettingsStore::instance().getInt(key, defaultValue);
}

void PrivateUserDefault::setValue(const std::string& key, const std::string& value)
{
    eng::SettingsStore& store = eng::SettingsStore::instance();
    store.setString(key, value);
    store.flush();
}

void PrivateUserDefault::setValue(const std::string& key, const char* value)
{
    setValue(key, std::string(value ? value : ""));
}

void PrivateUserDefault::setValue(const std::string& key, bool value)
{
    eng::SettingsStore& store = eng::SettingsStore::instance();
    store.setBool(key, value);
    store.flush();
}

void PrivateUserDefault::setValue(const std::string& key, int value)
{
    eng::SettingsStore& store = eng::SettingsStore::instance();
    store.setInt(key, value);
    store.flush();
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
    return ItemInfo::create(getCurrentItemInfo_Id(n), getCurrentItemInfo_Status(n));
}

void PrivateUserDefault::setCurrentItemInfo(int n, const ItemInfo* item)
{
    if (!item) return;
    setCurrentItemInfo_Id(n, item->getIndex());
    setCurrentItemInfo_Status(n, item->getStatus());
}

const char* PrivateUserDefault::getStageDayChar(int day)
{
    static const char* const kDays[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
    return day >= 0 && day < 6 ? kDays[day] : "SUNDAY";
}
