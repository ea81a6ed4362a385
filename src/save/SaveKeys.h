// Every key of the save data, declared once: its name after the "Mirelund_"
// prefix (a numbered key carries one "%d" for its number), its type, its
// default and what it means. PrivateUserDefault reads and writes through
// this table only.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

// A SaveKey's number is the row of kSaveKeys that describes it, so declarationOf finds a
// declaration without a search. The row's SaveType tells which of the three members of its
// SaveDefault counts, and isNumbered tells whether its name still needs a number put in. The
// direct indexing works only while the enum and the table run in the same order, which
// rowsInEnumOrder checks at compile time for the static_assert at the end.
enum class SaveType { Bool, Int, String };

// Row names of the table, in table order.
enum class SaveKey {
    Sound,
    CurrentStageIndex,
    CurrentStageClearSecretEvent,
    CurrentStageItemFlag,
    CurrentStageEventFlag,
    CurrentStageStoryFlag,
    CurrentStageBookFlag,
    CurrentItemCount,
    CurrentItemInfoId,
    CurrentItemInfoStatus,
    StageClear,
    StageSecretEvent,
    StageBadClear,
    StillRemoval,
    ZipResourceFileName,
    PlayCountStage,
    // rowsInEnumOrder takes the expected row count from this enumerator: its value is 16, so the
    // table must have 17 rows. A key added after it has to take its place in that check.
    BestScorePoint,
};

// Members a row leaves out keep the values here, so .fallback = {} means false for a Bool row and
// 0 for an Int row. Only two rows set a member: Sound starts as true, and CurrentStageIndex as -1
// because 0 is a real day.
struct SaveDefault {
    bool boolValue = false;
    int intValue = 0;
    const char* stringValue = "";
};

struct SaveKeyDeclaration {
    SaveKey key;
    // Part of the stored key, so changing this text makes values saved under the old name
    // unreachable.
    const char* name;
    // Nothing ties this to the member set in fallback: an Int row that set only boolValue would
    // compile and get the default 0.
    SaveType type;
    SaveDefault fallback;
    const char* description;
};

inline constexpr SaveKeyDeclaration kSaveKeys[] = {
    {.key = SaveKey::Sound, .name = "Sound", .type = SaveType::Bool, .fallback = {.boolValue = true},
     .description = "sound on or off"},
    {.key = SaveKey::CurrentStageIndex, .name = "CurrentStage_Index", .type = SaveType::Int,
     .fallback = {.intValue = -1}, .description = "day of the saved stage in progress, -1 for none"},
    {.key = SaveKey::CurrentStageClearSecretEvent, .name = "CurrentStage_ClearSecretEvent", .type = SaveType::Bool,
     .fallback = {}, .description = "the stage in progress has cleared its secret event"},
    {.key = SaveKey::CurrentStageItemFlag, .name = "CurrentStage_ItemFlag", .type = SaveType::Int, .fallback = {},
     .description = "item bit set of the stage in progress"},
    {.key = SaveKey::CurrentStageEventFlag, .name = "CurrentStage_EventFlag", .type = SaveType::Int, .fallback = {},
     .description = "event bit set of the stage in progress"},
    {.key = SaveKey::CurrentStageStoryFlag, .name = "CurrentStage_StoryFlag", .type = SaveType::Int, .fallback = {},
     .description = "story bit set of the stage in progress"},
    {.key = SaveKey::CurrentStageBookFlag, .name = "CurrentStage_BookFlag_%d", .type = SaveType::Int,
     .fallback = {}, .description = "book integer n (0..3) of the stage in progress"},
    {.key = SaveKey::CurrentItemCount, .name = "CurrentItem_Count", .type = SaveType::Int, .fallback = {},
     .description = "number of items saved with the stage"},
    {.key = SaveKey::CurrentItemInfoId, .name = "CurrentItem_Info_%d_Id", .type = SaveType::Int, .fallback = {},
     .description = "index of the saved item in slot n"},
    {.key = SaveKey::CurrentItemInfoStatus, .name = "CurrentItem_Info_%d_Status", .type = SaveType::Int,
     .fallback = {}, .description = "status of the saved item in slot n"},
    {.key = SaveKey::StageClear, .name = "Stage%d_StageClear", .type = SaveType::Bool, .fallback = {},
     .description = "day n has been cleared (good ending)"},
    {.key = SaveKey::StageSecretEvent, .name = "Stage%d_SecretEvent", .type = SaveType::Bool, .fallback = {},
     .description = "the secret event of day n has been cleared"},
    {.key = SaveKey::StageBadClear, .name = "Stage%d_BadClear", .type = SaveType::Bool, .fallback = {},
     .description = "the bad ending of day n has been reached"},
    {.key = SaveKey::StillRemoval, .name = "Still%d_Removal", .type = SaveType::Bool, .fallback = {},
     .description = "still picture n has been seen (unlocked in the gallery)"},
    {.key = SaveKey::ZipResourceFileName, .name = "ZipResourceFileName_%d", .type = SaveType::String,
     .fallback = {}, .description = "file name of the archive last unpacked for archive n (1..8)"},
    {.key = SaveKey::PlayCountStage, .name = "playCountStage%d", .type = SaveType::Int, .fallback = {},
     .description = "how often day n was started from the stage select"},
    {.key = SaveKey::BestScorePoint, .name = "BestScore_Point_%d", .type = SaveType::Int, .fallback = {},
     .description = "best score of board n (never written by the game)"},
};

constexpr const SaveKeyDeclaration& declarationOf(SaveKey key)
{
    // There is no range check: key must be one of the enumerators, since another number cast to
    // SaveKey would index past the table.
    return kSaveKeys[static_cast<std::size_t>(key)];
}

// A numbered key's name is a format with one "%d".
constexpr bool isNumbered(const SaveKeyDeclaration& declaration)
{
    return std::string_view(declaration.name).find("%d") != std::string_view::npos;
}

namespace save_keys_detail {
constexpr bool rowsInEnumOrder()
{
    for (std::size_t i = 0; i < std::size(kSaveKeys); ++i) {
        if (static_cast<std::size_t>(kSaveKeys[i].key) != i) return false;
    }
    // The loop only sees rows that exist, so a missing last row is caught here: 16 rows in perfect
    // order still fail against 16 + 1.
    return std::size(kSaveKeys) == static_cast<std::size_t>(SaveKey::BestScorePoint) + 1;
}
}  // namespace save_keys_detail

static_assert(save_keys_detail::rowsInEnumOrder(), "kSaveKeys rows must follow the SaveKey order");
