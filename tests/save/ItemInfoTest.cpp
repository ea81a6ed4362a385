/*
 * Checks that an ItemInfo holds on to its animation frames through a pool drain and lets them go
 * when they are cleared.
 */
#include <gtest/gtest.h>

#include "engine/objects/String.h"
#include "item/ItemInfo.h"

namespace {

TEST(ItemInfoTest, KeepsItsAnimationFramesUntilCleared)
{
    std::size_t live = eng::Ref::liveCount();
    ItemInfo* item = ItemInfo::create(12);
    item->retain();
    EXPECT_FALSE(item->hasAnimation());
    item->setFileName(eng::Array::create());
    EXPECT_FALSE(item->hasAnimation());  // no frames, nothing to play

    item->setFileName(eng::Array::createWithObjects({eng::String::create("a.png"), eng::String::create("b.png")}));
    item->setFrameTime(0.1f);
    // The drain drops the pool's references, so the frames survive only through the item's own.
    eng::AutoreleasePool::current().drain();
    ASSERT_TRUE(item->hasAnimation());
    EXPECT_EQ(item->getFileName()->count(), 2u);
    EXPECT_EQ(item->getFileName()->objectAtIndexAs<eng::String>(1)->compare("b.png"), 0);
    EXPECT_FLOAT_EQ(item->getFrameTime(), 0.1f);

    item->setFileName(nullptr);  // played once: the frames go
    EXPECT_FALSE(item->hasAnimation());
    // Only the item is left from this test; the arrays and strings are gone.
    EXPECT_EQ(eng::Ref::liveCount(), live + 1);
    item->release();
    EXPECT_EQ(eng::Ref::liveCount(), live);
}

}  // namespace
