// PrivateUserDefault: the game's only door to persistent data. Static
// functions over the engine's settings store; every key is "Mirelund_" +
// its name from SaveKeys.h, every set is flushed at once, and the first
// clear, secret event or bad ending of a day is reported to analytics.
// A commit the storage refuses (full, read-only) loses nothing of the run:
// the values read back as set (UnsavedSettings) and go with the next commit.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/storage/SettingsStore.h"

class ItemInfo;

class PrivateUserDefault {
public:
    static constexpr const char* kKeyPrefix = "Mirelund";

    // "Mirelund_" + key.
    static std::string getKeyName(const std::string& key);
    // "Mirelund_" + format with its first "%d" replaced by n. Nothing else
    // in format is interpreted.
    static std::string getKeyName(const std::string& format, int n);

    // The store layer, on full key names. A string default given as a
    // literal stays a string (it must not turn into the bool overload).
    static std::string getValue(const std::string& key, const std::string& defaultValue);
    static std::string getValue(const std::string& key, const char* defaultValue);
    static bool getValue(const std::string& key, bool defaultValue);
    static int getValue(const std::string& key, int defaultValue);
    static void setValue(const std::string& key, const std::string& value);
    static void setValue(const std::string& key, const char* value);
    static void setValue(const std::string& key, bool value);
    static void setValue(const std::string& key, int value);

    static bool getSound();
    static void setSound(bool on);
    static int getCurrentStageIndex();
    static void setCurrentStageIndex(int day);
    static bool getCurrentStageClearSecretEvent();
    static void setCurrentStageClearSecretEvent(bool cleared);
    static int getCurrentStageItemFlag();
    static void setCurrentStageItemFlag(int flags);
    static int getCurrentStageEventFlag();
    static void setCurrentStageEventFlag(int flags);
    static int getCurrentStageStoryFlag();
    static void setCurrentStageStoryFlag(int flags);
    static int getCurrentItemCount();
    // The saved count as slots to read back: a count outside the item bar's
    // slots is a damaged save, logged once and read as the default.
    static int getCurrentItemSlotCount();
    static void setCurrentItemCount(int count);

    static int getCurrentStageBookFlag(int n);
    static void setCurrentStageBookFlag(int n, int value);
    static int getCurrentItemInfo_Id(int n);
    static void setCurrentItemInfo_Id(int n, int index);
    static int getCurrentItemInfo_Status(int n);
    static void setCurrentItemInfo_Status(int n, int status);

    // The three results of a day. Setting one to true for the first time
    // sends "<DAY>_CLEAR", "<DAY>_SECRET_EVENT" or "<DAY>_BAD_END", once the
    // value is committed (inside a Batch: when the outermost one ends).
    static bool getStageClear(int day);
    static void setStageClear(int day, bool cleared);
    static bool getStageSecretEvent(int day);
    static void setStageSecretEvent(int day, bool cleared);
    static bool getStageBadClear(int day);
    static void setStageBadClear(int day, bool reached);
    // Result stars of a day: how many of the three results are reached.
    static int getStageClearNormCount(int day);

    static bool getStillRemoval(int still);
    static void setStillRemoval(int still, bool seen);
    // n is a _ZipResourceIndex (1..8).
    static std::string getZipResourceFileName(int archive);
    static void setZipResourceFileName(int archive, const std::string& fileName);
    static int getCountByStageNumber(int day);
    static void setCountByStageNumber(int day, int count);
    static int getNormalBestScore(int board);

    // A new autoreleased record of saved slot n: its index and status, no
    // animation frames.
    static ItemInfo* getCurrentItemInfo(int n);
    // Saves the record's index and status in slot n; a null record saves
    // nothing.
    static void setCurrentItemInfo(int n, const ItemInfo* item);

    // "MONDAY" .. "SATURDAY" for 0..5, "SUNDAY" for any other value.
    static const char* getStageDayChar(int day);

    // Called once per run, on the main thread, when a save could not be
    // stored (at once if one already failed).
    static void setSaveFailureListener(std::function<void()> listener);

    // While a Batch lives, the flushes of every set wait; the outermost
    // batch commits all of them, and every value an earlier commit could
    // not store, as one transaction when it ends.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        std::optional<eng::SettingsStore::Batch> batch_;
    };
};
