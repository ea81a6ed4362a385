// The launch over the pack: its sounds through the search paths it sets,
// its sheets in the sprite-frame cache, and the title it shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/GameApplication.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"
#include "pack/PackFixture.h"

namespace pack_test {
namespace {

using ::testing::IsEmpty;

class LaunchTest : public LaunchedPackFixture {};

TEST_F(LaunchTest, FindsEveryLaunchSoundAndSheetAndShowsTheTitleWhole)
{
    for (const char* sound : GameApplication::kLaunchSounds)
        EXPECT_NE(eng::FileUtils::instance().fullPathForFilename(sound), "") << sound;
    for (const char* sheet : GameApplication::kLaunchSheets)
        EXPECT_TRUE(eng::SpriteFrameCache::instance().isSheetLoaded(sheet)) << sheet;

    advanceFrames(180);
    EXPECT_THAT(missingPictures(), IsEmpty());
}

}  // namespace
}  // namespace pack_test
