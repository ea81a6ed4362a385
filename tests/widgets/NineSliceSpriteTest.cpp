#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "QuadRecorder.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/Texture.h"
#include "engine/ui/NineSliceSprite.h"

namespace {

using widgets_test::QuadRecorder;
using widgets_test::RecordedQuad;

constexpr eng::TextureId kTexture = 7;

class NineSliceSpriteTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Director::instance().setContentScaleFactor(1); }
    void TearDown() override { eng::AutoreleasePool::current().drain(); }

    // A whole 64 x 64 pixel texture as one frame.
    static eng::SpriteFrame* plainFrame()
    {
        return eng::SpriteFrame::create(eng::Texture::create(kTexture, 64, 64, "window"), "window.png");
    }

    QuadRecorder recorder;
};

struct GridCase {
    const char* name;
    eng::Rect inner;  // from the picture's top left
    eng::Size size;
    std::vector<float> xCuts, yCuts;  // expected target cells, y upwards
    std::vector<float> uCuts, vCuts;  // the source cells they show, v downwards
};

// Every recorded quad is one cell of the expected grid, every cell with an
// area appears once, and each shows its own cell of the picture.
void expectGrid(const GridCase& c, const std::vector<RecordedQuad>& quads)
{
    std::size_t expected = 0;
    for (std::size_t row = 0; row + 1 < c.yCuts.size(); ++row) {
        for (std::size_t column = 0; column + 1 < c.xCuts.size(); ++column) {
            eng::Rect cell(c.xCuts[column], c.yCuts[row], c.xCuts[column + 1] - c.xCuts[column],
                           c.yCuts[row + 1] - c.yCuts[row]);
            if (cell.size.width <= 0 || cell.size.height <= 0) continue;
            ++expected;
            auto it = std::find_if(quads.begin(), quads.end(), [&](const RecordedQuad& q) {
                eng::Rect r = q.rect();
                return std::abs(r.minX() - cell.minX()) < 1e-3f && std::abs(r.minY() - cell.minY()) < 1e-3f &&
                       std::abs(r.maxX() - cell.maxX()) < 1e-3f && std::abs(r.maxY() - cell.maxY()) < 1e-3f;
            });
            ASSERT_NE(it, quads.end()) << c.name << ": no quad for cell " << column << "," << row;
            // Bottom-left and top-right texture corners; v runs down the picture.
            std::size_t sourceRow = c.vCuts.size() - 2 - row;
            EXPECT_NEAR(it->quad.uvs[0].x, c.uCuts[column], 1e-5f) << c.name;
            EXPECT_NEAR(it->quad.uvs[0].y, c.vCuts[sourceRow + 1], 1e-5f) << c.name;
            EXPECT_NEAR(it->quad.uvs[3].x, c.uCuts[column + 1], 1e-5f) << c.name;
            EXPECT_NEAR(it->quad.uvs[3].y, c.vCuts[sourceRow], 1e-5f) << c.name;
        }
    }
    EXPECT_EQ(quads.size(), expected) << c.name;
}

TEST_F(NineSliceSpriteTest, StretchesTheMiddleAndKeepsTheCorners)
{
    const float third = 64.0f / 3;
    const std::vector<float> quarters{0, 0.25f, 0.75f, 1};
    const GridCase cases[] = {
        {"unstretched", {16, 16, 32, 32}, {64, 64}, {0, 16, 48, 64}, {0, 16, 48, 64}, quarters, quarters},
        {"stretched", {16, 16, 32, 32}, {128, 96}, {0, 16, 112, 128}, {0, 16, 80, 96}, quarters, quarters},
        // Left 8, right 16, top 4, bottom 10: the inner rectangle is measured from the top.
        {"uneven borders", {8, 4, 40, 50}, {100, 80}, {0, 8, 84, 100}, {0, 10, 76, 80},
         {0, 8 / 64.0f, 48 / 64.0f, 1}, {0, 4 / 64.0f, 54 / 64.0f, 1}},
        // Too small for the corners: they shrink alike and the middle vanishes.
        {"smaller than the corners", {16, 16, 32, 32}, {20, 20}, {0, 10, 10, 20}, {0, 10, 10, 20}, quarters,
         quarters},
        {"flat", {16, 16, 32, 32}, {200, 24}, {0, 16, 184, 200}, {0, 12, 12, 24}, quarters, quarters},
        {"no inner rectangle: the middle third", {}, {90, 90}, {0, third, 90 - third, 90},
         {0, third, 90 - third, 90}, {0, 1 / 3.0f, 2 / 3.0f, 1}, {0, 1 / 3.0f, 2 / 3.0f, 1}},
    };
    for (const GridCase& c : cases) {
        eng::NineSliceSprite* sprite = eng::NineSliceSprite::createWithSpriteFrame(plainFrame(), c.inner);
        ASSERT_NE(sprite, nullptr);
        sprite->setAnchorPoint({0, 0});
        sprite->setPreferredSize(c.size);
        std::vector<RecordedQuad> quads = recorder.draw(*sprite);
        expectGrid(c, quads);
        EXPECT_EQ(recorder.drawCalls(), 1) << c.name;
    }
}

TEST_F(NineSliceSpriteTest, StartsAtThePictureSizeAndTintsEveryQuad)
{
    eng::NineSliceSprite* sprite = eng::NineSliceSprite::createWithSpriteFrame(plainFrame(), {10, 10, 40, 40});
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), eng::Size(64, 64));
    EXPECT_EQ(sprite->getOriginalSize(), eng::Size(64, 64));
    sprite->setColor({200, 100, 50});
    sprite->setOpacity(90);
    sprite->setPreferredSize({64 * 2.5f, 64 * 0.4f});
    std::vector<RecordedQuad> quads = recorder.draw(*sprite);
    ASSERT_FALSE(quads.empty());
    for (const RecordedQuad& q : quads) {
        EXPECT_EQ(q.texture, kTexture);
        EXPECT_EQ(q.quad.color, (eng::Color4B{200, 100, 50, 90}));
    }
}

TEST_F(NineSliceSpriteTest, MapsCellsOfARotatedSheetFrame)
{
    // A 64 x 32 picture stored turned a quarter clockwise at (10, 20) of a 128 x 128 sheet.
    eng::Texture* sheet = eng::Texture::create(kTexture, 128, 128, "sheet");
    eng::SpriteFrame* frame = eng::SpriteFrame::create(sheet, {10, 20, 64, 32}, true, {}, {64, 32}, "turned.png");
    eng::NineSliceSprite* sprite = eng::NineSliceSprite::createWithSpriteFrame(frame, {4, 6, 56, 20});
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint({0, 0});
    std::vector<RecordedQuad> quads = recorder.draw(*sprite);
    ASSERT_EQ(quads.size(), 9u);
    // The bottom-left corner cell: 4 wide, 6 high (32 - 6 - 20).
    auto corner = std::find_if(quads.begin(), quads.end(),
                               [](const RecordedQuad& q) { return q.rect() == eng::Rect(0, 0, 4, 6); });
    ASSERT_NE(corner, quads.end());
    // The picture's x runs down the sheet, its y to the right.
    EXPECT_NEAR(corner->quad.uvs[0].x, 10 / 128.0f, 1e-6f);
    EXPECT_NEAR(corner->quad.uvs[0].y, 20 / 128.0f, 1e-6f);
    EXPECT_NEAR(corner->quad.uvs[3].x, (10 + 6) / 128.0f, 1e-6f);
    EXPECT_NEAR(corner->quad.uvs[3].y, (20 + 4) / 128.0f, 1e-6f);
}

TEST_F(NineSliceSpriteTest, TrimmedFrameDrawsOnlyItsPictureStretchedInProportion)
{
    // Only the left half of a 64 x 64 original is stored (trimmed, offset to the left).
    eng::Texture* texture = eng::Texture::create(kTexture, 32, 64, "half");
    eng::SpriteFrame* frame = eng::SpriteFrame::create(texture, {0, 0, 32, 64}, false, {-16, 0}, {64, 64}, "half.png");
    eng::NineSliceSprite* sprite = eng::NineSliceSprite::createWithSpriteFrame(frame, {16, 16, 32, 32});
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint({0, 0});
    sprite->setPreferredSize({128, 64});
    std::vector<RecordedQuad> quads = recorder.draw(*sprite);
    // Left column and half of the middle one: the middle's 16 stored points of 32 stretch to 48.
    ASSERT_EQ(quads.size(), 6u);
    float right = 0;
    for (const RecordedQuad& q : quads) right = std::max(right, q.rect().maxX());
    EXPECT_FLOAT_EQ(right, 16 + 16 * (96.0f / 32));
    for (const RecordedQuad& q : quads) EXPECT_LE(q.quad.uvs[3].x, 1.0f + 1e-6f);
}

}  // namespace
