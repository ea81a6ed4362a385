/*
 * Checks which part of its sprite a progress bar shows, and which part of the texture lands there.
 * A timer is built around a sprite, given a percentage, and then either asked for its visible
 * rectangle or drawn through the recorder, whose quads are compared with hand-worked corners. Quad
 * corners run bottom-left, bottom-right, top-left, top-right, so 0 and 3 span the rectangle;
 * texture v runs downwards, the opposite way to y. Plain sprites are checked as well, because the
 * full bar is measured against them.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "QuadRecorder.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/ui/ProgressTimer.h"

namespace {

using widgets_test::QuadRecorder;
using widgets_test::RecordedQuad;

class ProgressTimerTest : public ::testing::Test {
protected:
    // At scale 1 texture pixels and points are the same, so the 100 x 40 texture makes a 100 x 40
    // bar.
    void SetUp() override { eng::Director::instance().setContentScaleFactor(1); }
    // The tests hold what create() returns as raw pointers, so the pool may be drained only once a
    // test is over.
    void TearDown() override { eng::AutoreleasePool::current().drain(); }

    static eng::Sprite* barSprite()
    {
        eng::Texture* texture = eng::Texture::create(3, 100, 40, "bar");
        return eng::Sprite::createWithSpriteFrame(eng::SpriteFrame::create(texture, "bar.png"));
    }

    // Each draw starts from an empty list and returns a copy, so one recorder serves several draws
    // in a test.
    QuadRecorder recorder;
};

// Compares within a tolerance because the edges come from float arithmetic; name tells which table
// row failed.
void expectRectNear(const eng::Rect& actual, const eng::Rect& expected, const char* name)
{
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-4f) << name;
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-4f) << name;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-4f) << name;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-4f) << name;
}

TEST_F(ProgressTimerTest, VisiblePartFollowsPercentageMidpointAndRate)
{
    struct Case {
        const char* name;
        // The midpoint is the spot the bar grows from, as a fraction of its size. A rate of 1 lets
        // that axis follow the percentage, and 0 keeps it at full length.
        eng::Vec2 midpoint, rate;
        float percentage;
        float expectedPercentage;
        eng::Rect visible;
    };
    // The hidden length is shared out by the midpoint. At 25 percent from the right, 75 of 100 are
    // hidden and all lie on the left, so the part starts at 75. At 50 percent from the middle, 0.5
    // * 50 = 25 and 0.5 * 20 = 10 give the lower left corner.
    const Case cases[] = {
        {"meter empty", {0, 0}, {1, 0}, 0, 0, {0, 0, 0, 40}},
        {"meter half", {0, 0}, {1, 0}, 50, 50, {0, 0, 50, 40}},
        {"meter full", {0, 0}, {1, 0}, 100, 100, {0, 0, 100, 40}},
        {"above 100 is full", {0, 0}, {1, 0}, 150, 100, {0, 0, 100, 40}},
        {"below 0 is empty", {0, 0}, {1, 0}, -20, 0, {0, 0, 0, 40}},
        {"grows from the right", {1, 0}, {1, 0}, 25, 25, {75, 0, 25, 40}},
        {"grows from the middle", {0.5f, 0.5f}, {1, 1}, 50, 50, {25, 10, 50, 20}},
        {"vertical from the bottom", {0, 0}, {0, 1}, 50, 50, {0, 0, 100, 20}},
    };
    for (const Case& c : cases) {
        // A new timer for each row, so no midpoint or rate carries over from the row before.
        eng::ProgressTimer* timer = eng::ProgressTimer::create(barSprite());
        ASSERT_NE(timer, nullptr);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percentage);
        // The percentage is clamped when stored, not just when drawn: 150 reads back as 100 and
        // -20 as 0.
        EXPECT_FLOAT_EQ(timer->getPercentage(), c.expectedPercentage) << c.name;
        expectRectNear(timer->visibleRect(), c.visible, c.name);
    }
}

TEST_F(ProgressTimerTest, DrawsTheVisiblePartOfTheFrame)
{
    eng::ProgressTimer* timer = eng::ProgressTimer::create(barSprite());
    ASSERT_NE(timer, nullptr);
    timer->setAnchorPoint({0, 0});
    timer->setMidpoint({0, 0});
    timer->setBarChangeRate({1, 0});
    // A new timer stands at 0 without being told, and it must send no quad at all, not one of zero
    // width.
    EXPECT_TRUE(recorder.draw(*timer).empty()) << "0 percent shows nothing";

    timer->setPercentage(50);
    std::vector<RecordedQuad> quads = recorder.draw(*timer);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].rect(), eng::Rect(0, 0, 50, 40));
    // The bottom-left corner has v = 1 because v runs down. Half the bar shows half the texture,
    // so u ends at 0.5 and the picture is cut, not squeezed.
    EXPECT_EQ(quads[0].quad.uvs[0], eng::Vec2(0, 1));
    EXPECT_EQ(quads[0].quad.uvs[3], eng::Vec2(0.5f, 0));
}

// The texture corners a sprite of a sheet frame uses, for the sprite's
// bottom-left, bottom-right, top-left and top-right corners.
TEST_F(ProgressTimerTest, SpriteShowsTheSheetCornersOfItsFrame)
{
    eng::Texture* sheet = eng::Texture::create(4, 256, 256, "sheet");
    // Left and top are shared by both layouts, since the frame starts at (16, 8) either way; only
    // the right and bottom edges change when it is turned.
    const float l = 16 / 256.0f, t = 8 / 256.0f;
    const float r = (16 + 100) / 256.0f, b = (8 + 40) / 256.0f;  // upright: 100 x 40
    const float rr = (16 + 40) / 256.0f, rb = (8 + 100) / 256.0f;  // turned: 40 x 100 in the sheet
    struct Case {
        const char* name;
        bool rotated, flipX, flipY;
        std::array<eng::Vec2, 4> uvs;
    };
    // A clockwise turn puts the picture's left edge at the top of the sheet area and its bottom
    // edge at the left, so the bottom-left corner reads (l, t). Flips act on the picture as seen,
    // not on the sheet: flipping x swaps corners 0 with 1 and 2 with 3, flipping y swaps 0 with 2
    // and 1 with 3, and both together reverse the order.
    const Case cases[] = {
        {"upright", false, false, false, {{{l, b}, {r, b}, {l, t}, {r, t}}}},
        {"upright flipped x", false, true, false, {{{r, b}, {l, b}, {r, t}, {l, t}}}},
        {"upright flipped y", false, false, true, {{{l, t}, {r, t}, {l, b}, {r, b}}}},
        {"rotated", true, false, false, {{{l, t}, {l, rb}, {rr, t}, {rr, rb}}}},
        {"rotated flipped x", true, true, false, {{{l, rb}, {l, t}, {rr, rb}, {rr, t}}}},
        {"rotated flipped both", true, true, true, {{{rr, rb}, {rr, t}, {l, rb}, {l, t}}}},
    };
    for (const Case& c : cases) {
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(
            eng::SpriteFrame::create(sheet, {16, 8, 100, 40}, c.rotated, {}, {100, 40}, "frame"));
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        std::vector<RecordedQuad> quads = recorder.draw(*sprite);
        ASSERT_EQ(quads.size(), 1u) << c.name;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(quads[0].quad.uvs[i].x, c.uvs[i].x, 1e-6f) << c.name << " corner " << i;
            EXPECT_NEAR(quads[0].quad.uvs[i].y, c.uvs[i].y, 1e-6f) << c.name << " corner " << i;
        }
    }
}

TEST_F(ProgressTimerTest, FullBarDrawsExactlyWhatItsSpriteDraws)
{
    eng::Texture* sheet = eng::Texture::create(4, 256, 256, "sheet");
    struct Case {
        const char* name;
        eng::SpriteFrame* frame;
        bool flipX, flipY;
    };
    // The trimmed frames hold 80 x 30 of a 100 x 40 original. The offset moves the picture from
    // the centre, so unflipped its left edge is at (100 - 80) / 2 + 6 = 16, and the bar has to
    // keep that margin.
    const Case cases[] = {
        {"plain", eng::SpriteFrame::create(sheet, {16, 8, 100, 40}, false, {}, {100, 40}, "plain"), false, false},
        {"rotated", eng::SpriteFrame::create(sheet, {16, 8, 100, 40}, true, {}, {100, 40}, "rotated"), false, false},
        {"trimmed", eng::SpriteFrame::create(sheet, {16, 8, 80, 30}, false, {6, -2}, {100, 40}, "trimmed"), false,
         false},
        {"rotated, trimmed, flipped", eng::SpriteFrame::create(sheet, {16, 8, 80, 30}, true, {6, -2}, {100, 40}, "all"),
         true, true},
    };
    for (const Case& c : cases) {
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(c.frame);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        // Sprite and timer both get their origin at the bottom left, so their corners can be
        // compared without any shift.
        sprite->setAnchorPoint({0, 0});
        eng::ProgressTimer* timer = eng::ProgressTimer::create(sprite);
        timer->setAnchorPoint({0, 0});
        // Midpoint and rate stay unset because a full bar shows everything, whichever side it
        // grows from.
        timer->setPercentage(100);

        // The result is a copy, so it outlasts the next draw, which clears the recorder's list.
        std::vector<RecordedQuad> own = recorder.draw(*sprite);
        std::vector<RecordedQuad> shown = recorder.draw(*timer);
        ASSERT_EQ(own.size(), 1u) << c.name;
        ASSERT_EQ(shown.size(), 1u) << c.name;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(shown[0].quad.corners[i].x, own[0].quad.corners[i].x, 1e-4f) << c.name << " corner " << i;
            EXPECT_NEAR(shown[0].quad.corners[i].y, own[0].quad.corners[i].y, 1e-4f) << c.name << " corner " << i;
            EXPECT_NEAR(shown[0].quad.uvs[i].x, own[0].quad.uvs[i].x, 1e-6f) << c.name << " uv " << i;
            EXPECT_NEAR(shown[0].quad.uvs[i].y, own[0].quad.uvs[i].y, 1e-6f) << c.name << " uv " << i;
        }
    }
}

TEST_F(ProgressTimerTest, HalfBarOfARotatedFrameShowsItsLeftHalf)
{
    // A 64 x 32 picture stored turned a quarter clockwise at (10, 20) of a 128 x 128 sheet.
    eng::Texture* sheet = eng::Texture::create(5, 128, 128, "sheet");
    // The rectangle's size is that of the upright picture; in the sheet it covers 32 across and 64
    // down.
    eng::SpriteFrame* frame = eng::SpriteFrame::create(sheet, {10, 20, 64, 32}, true, {}, {64, 32}, "turned");
    eng::ProgressTimer* timer = eng::ProgressTimer::create(eng::Sprite::createWithSpriteFrame(frame));
    timer->setAnchorPoint({0, 0});
    timer->setMidpoint({0, 0});
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(50);
    std::vector<RecordedQuad> quads = recorder.draw(*timer);
    ASSERT_EQ(quads.size(), 1u);
    // Half of the width of 64 is 32, and the height stays at 32.
    EXPECT_EQ(quads[0].rect(), eng::Rect(0, 0, 32, 32));
    // Picture x runs down the sheet, picture y to the right.
    const eng::Vec2 expected[4] = {{10, 20}, {10, 20 + 32}, {10 + 32, 20}, {10 + 32, 20 + 32}};
    // The left half of the picture is the upper half of its sheet area, so v stops at 52 of 84
    // while u covers its full range from 10 to 42. A cut along the sheet's own x would end at u =
    // 26 instead.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(quads[0].quad.uvs[i].x, expected[i].x / 128, 1e-6f) << "corner " << i;
        EXPECT_NEAR(quads[0].quad.uvs[i].y, expected[i].y / 128, 1e-6f) << "corner " << i;
    }
}

}  // namespace
