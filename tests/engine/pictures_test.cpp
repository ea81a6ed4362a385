// Pictures on the headless platform: found as files through the search
// paths first, then as frames of the loaded sheets; a miss is logged once.
// The sheet loader reads format 2 atlases with rotated and trimmed frames
// and refuses frames outside their texture; drawing batches by texture.
// Sheets decode on workers and are waited for when first drawn; textures
// over the budget are evicted and decoded again, those of a view the player
// left at once; oversized pictures are refused from their header.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WorkerPool.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/objects/PlistReader.h"
#include "engine/scene/Pictures.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/MenuItem.h"
#include "support/HeadlessFixture.h"
#include "support/ScratchDirectory.h"

namespace {

using enginetest::kDataDir;
using enginetest::LogLines;

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class PicturesTest : public swtest::HeadlessFixture {
protected:
    void SetUp() override
    {
        HeadlessFixture::SetUp();
        eng::FileUtils::instance().setSearchPaths({kDataDir + "/pictures", kDataDir + "/sheets"});
        eng::Pictures::resetMissingLog();
        liveAtStart_ = eng::Ref::liveCount();
    }

    void TearDown() override
    {
        HeadlessFixture::TearDown();
        eng::FileUtils::instance().setSearchPaths({});
        EXPECT_EQ(eng::Ref::liveCount(), liveAtStart_) << "engine objects left after Director::end()";
        EXPECT_EQ(eng::TextureCache::instance().count(), 0u);
    }

    void loadSheets()
    {
        ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("sheet_a.plist"));
        ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("sheet_b.plist"));
    }

    eng::Scene* runScene()
    {
        eng::Scene* scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
        return scene;
    }

    // A square PNG of one colour in the scratch folder.
    static void writePicture(const swtest::ScratchDirectory& scratch, const char* name, int side,
                             SDL_Color colour = {200, 40, 40, 255})
    {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, colour.a));
        ASSERT_EQ(IMG_SavePNG(surface, (scratch.path() + "/" + name).c_str()), 0);
        SDL_FreeSurface(surface);
    }

    std::size_t liveAtStart_ = 0;
};

TEST_F(PicturesTest, PictureIsAFileFirstThenASheetFrame)
{
    loadSheets();
    struct Case {
        const char* name;
        eng::Size size;       // points
        const char* texture;  // end of the texture's path
    };
    const Case cases[] = {
        {"button.png", {40, 20}, "pictures/button.png"},
        {"shared.png", {10, 5}, "pictures/shared.png"},  // also a frame of sheet_a
        {"a_red.png", {16, 16}, "sheets/sheet_a.png"},
        {"a_turned.png", {24, 16}, "sheets/sheet_a.png"},
        {"b_3.png", {16, 16}, "sheets/sheet_b.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Sprite* sprite = eng::Sprite::create(c.name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), c.size);
        EXPECT_TRUE(endsWith(sprite->getTexture()->getName(), c.texture)) << sprite->getTexture()->getName();
        EXPECT_EQ(sprite->getPictureName(), c.name);
    }
    // Asked for as a frame name, the sheet's frame comes first.
    eng::Sprite* frame = eng::Sprite::createWithSpriteFrameName("shared.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getContentSize(), eng::Size(16, 16));
}

TEST_F(PicturesTest, MissingPictureIsLoggedOnceAndGivesNoSprite)
{
    loadSheets();
    LogLines log;
    EXPECT_EQ(eng::Sprite::create("nowhere.png"), nullptr);
    EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("nowhere.png"), nullptr);
    eng::MenuItemImage* item = eng::MenuItemImage::create("nowhere.png", "nowhere.png", nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getNormalImage(), nullptr);
    EXPECT_EQ(eng::Sprite::create("elsewhere.png"), nullptr);
    EXPECT_FALSE(eng::Pictures::exists("nowhere.png"));

    EXPECT_EQ(log.count("W/Assets: missing picture nowhere.png"), 1);
    EXPECT_EQ(log.count("W/Assets: missing picture elsewhere.png"), 1);
    EXPECT_EQ(log.countContaining("missing picture"), 2);
}

TEST_F(PicturesTest, SheetLoaderReadsRotatedAndTrimmedFrames)
{
    loadSheets();
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    EXPECT_EQ(cache.count(), 8u);
    struct Case {
        const char* name;
        eng::Rect rect;  // pixels
        bool rotated;
        eng::Vec2 offset;
        eng::Size original;
    };
    const Case cases[] = {
        {"a_red.png", {0, 0, 32, 32}, false, {0, 0}, {32, 32}},
        // Stored turned at (64, 0): copied upright into the sheet's free space.
        {"a_turned.png", {36, 36, 40, 24}, false, {2, -3}, {48, 32}},
        {"b_3.png", {32, 32, 32, 32}, false, {0, 0}, {32, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::SpriteFrame* frame = cache.spriteFrameByName(c.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRectInPixels(), c.rect);
        EXPECT_EQ(frame->isRotated(), c.rotated);
        EXPECT_EQ(frame->getOffsetInPixels(), c.offset);
        EXPECT_EQ(frame->getOriginalSizeInPixels(), c.original);
    }
    EXPECT_EQ(cache.spriteFrameByName("a_turned.png")->getTexture(), cache.spriteFrameByName("a_red.png")->getTexture());
    EXPECT_EQ(cache.spriteFrameByName("a_red.png")->getTexture()->getPixelWidth(), 128);
    EXPECT_EQ(cache.spriteFrameByName("a_red.png")->getTexture()->getPixelHeight(), 64);
    // A sheet is read once: its texture too.
    std::size_t textures = eng::TextureCache::instance().count();
    EXPECT_TRUE(cache.addSpriteFramesWithFile("sheet_a.plist"));
    EXPECT_EQ(eng::TextureCache::instance().count(), textures);
    EXPECT_EQ(cache.spriteFrameByName("a_red.png")->getTexture(), cache.spriteFrameByName("a_green.png")->getTexture());
}

TEST_F(PicturesTest, FramesOutsideTheirTextureAreRefused)
{
    struct Case {
        const char* frame;
        bool rotated;
        bool accepted;
    };
    // The texture is 128 x 64 pixels; a rotated frame's rect gives its own
    // size, it occupies that size turned.
    const Case cases[] = {
        {"{{0,0},{128,64}}", false, true},  {"{{100,0},{32,32}}", false, false}, {"{{100,0},{32,28}}", true, true},
        {"{{100,0},{28,32}}", true, false}, {"{{0,40},{24,32}}", true, true},    {"{{0,40},{24,32}}", false, false},
        {"{{-1,0},{8,8}}", false, false},   {"{{0,0},{0,8}}", false, false},     {"{{0,60},{8,8}}", false, false},
    };
    eng::Texture* texture = eng::TextureCache::instance().addImage(kDataDir + "/sheets/sheet_a.png");
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->getPixelWidth(), 128);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + (c.rotated ? " rotated" : ""));
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        std::string atlas = std::string("<plist version=\"1.0\"><dict><key>frames</key><dict>") +
                            "<key>probe.png</key><dict><key>frame</key><string>" + c.frame + "</string>" +
                            "<key>offset</key><string>{0,0}</string><key>rotated</key>" +
                            (c.rotated ? "<true/>" : "<false/>") +
                            "<key>sourceSize</key><string>{128,64}</string></dict>" +
                            "<key>fine.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>" +
                            "<key>rotated</key><false/></dict>" +
                            "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
        LogLines log;
        eng::Dictionary* dictionary = eng::PlistReader::dictionaryFromString(atlas);
        ASSERT_NE(dictionary, nullptr);
        EXPECT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithDictionary(dictionary, texture, "probe"));
        EXPECT_EQ(eng::SpriteFrameCache::instance().spriteFrameByName("probe.png") != nullptr, c.accepted);
        EXPECT_NE(eng::SpriteFrameCache::instance().spriteFrameByName("fine.png"), nullptr) << "the others stay";
        EXPECT_EQ(log.countContaining("W/Assets: sprite sheet probe: frame probe.png"), c.accepted ? 0 : 1);
    }
}

TEST_F(PicturesTest, SheetWithoutItsPlistOrTextureIsNotLoaded)
{
    swtest::ScratchDirectory scratch{"sw-enginetest-sheet-"};
    const std::filesystem::path dir = scratch.path();
    std::ofstream(dir / "lonely.plist")
        << "<plist version=\"1.0\"><dict><key>frames</key><dict><key>x.png</key><dict><key>frame</key>"
           "<string>{{0,0},{4,4}}</string></dict></dict><key>metadata</key><dict><key>textureFileName</key>"
           "<string>absent.png</string></dict></dict></plist>";
    eng::FileUtils::instance().setSearchPaths({dir.string()});

    LogLines log;
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    EXPECT_FALSE(cache.addSpriteFramesWithFile("none.plist"));
    EXPECT_EQ(log.count("W/Assets: missing sprite sheet none.plist"), 1);
    EXPECT_FALSE(cache.addSpriteFramesWithFile("lonely.plist"));
    EXPECT_EQ(log.countContaining("E/Assets: sprite sheet lonely.plist: cannot load texture absent.png"), 1);
    EXPECT_FALSE(cache.isSheetLoaded("lonely.plist"));
    EXPECT_EQ(cache.spriteFrameByName("x.png"), nullptr);
}

// a_turned.png is 40 x 24 pixels, red in its top-left 8 x 8, stored turned
// in the sheet and trimmed out of 48 x 32 with offset (2, -3). Drawn with
// its bottom-left corner at point (100, 100) it must appear upright: the
// picture spans points (103, 100.5) to (123, 112.5), frame pixels x 206 to
// 246 and y 735 to 759 (origin top left).
TEST_F(PicturesTest, RotatedTrimmedFrameIsDrawnUprightAtItsOffset)
{
    loadSheets();
    eng::Scene* scene = runScene();
    eng::Sprite* sprite = eng::Sprite::create("a_turned.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    eng::Image frame = renderFrame();
    ASSERT_EQ(frame.width, 640);

    struct Probe {
        int x, y;
        eng::Color4B colour;
    };
    const eng::Color4B red{255, 0, 0, 255}, yellow{255, 255, 0, 255}, background = pixelAt(frame, 5, 5);
    const Probe probes[] = {
        {209, 738, red},         // the picture's top left
        {243, 738, yellow},      // top right
        {209, 756, yellow},      // bottom left
        {243, 756, yellow},      // bottom right
        {203, 745, background},  // left of the trimmed picture, inside the sprite
        {226, 732, background},  // above it
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE("pixel " + std::to_string(p.x) + "," + std::to_string(p.y));
        eng::Color4B got = pixelAt(frame, p.x, p.y);
        EXPECT_EQ(got.r, p.colour.r);
        EXPECT_EQ(got.g, p.colour.g);
        EXPECT_EQ(got.b, p.colour.b);
    }
}

TEST_F(PicturesTest, DrawCallsFollowTextureChangesInDrawOrder)
{
    loadSheets();
    struct Case {
        const char* name;
        std::vector<const char*> pictures;  // in draw order
        uint32_t drawCalls;
    };
    const Case cases[] = {
        {"one sheet", {"a_red.png", "a_green.png", "a_turned.png"}, 1},
        {"sheet by sheet", {"a_red.png", "a_green.png", "b_1.png", "b_2.png", "b_3.png"}, 2},
        {"alternating", {"a_red.png", "b_1.png", "a_green.png", "b_2.png"}, 4},
        {"a file between frames", {"a_red.png", "button.png", "a_green.png"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Scene* scene = runScene();
        for (const char* picture : c.pictures) {
            scene->addChild(eng::Sprite::create(picture));
            if (scene->getChildrenCount() > 1) continue;
            // Hidden and transparent sprites draw nothing and break no batch.
            eng::Sprite* hidden = eng::Sprite::create("button.png");
            hidden->setVisible(false);
            scene->addChild(hidden);
            eng::Sprite* clear = eng::Sprite::create("b_0.png");
            clear->setOpacity(0);
            scene->addChild(clear);
        }
        eng::FrameStats stats = eng::Director::instance().drawFrame(&platform().renderDevice());
        EXPECT_EQ(stats.quads, c.pictures.size());
        EXPECT_EQ(stats.drawCalls, c.drawCalls);
        EXPECT_EQ(stats.textureChanges, c.drawCalls);
        eng::Director::instance().end();
        loadSheets();
    }
}

}  // namespace

namespace {

// Both sheets' frames in one scene, the turned one among them.
void addSheetSprites(eng::Scene* scene)
{
    const char* names[] = {"a_red.png", "a_green.png", "a_turned.png", "b_1.png", "b_3.png"};
    float x = 40;
    for (const char* name : names) {
        eng::Sprite* sprite = eng::Sprite::create(name);
        sprite->setPosition(x, 200);
        scene->addChild(sprite);
        x += 50;
    }
}

}  // namespace

TEST_F(PicturesTest, FrameDrawnBeforeItsSheetIsDecodedWaitsAndDrawsTheSame)
{
    // Settled: every sheet decoded before the frame is drawn.
    loadSheets();
    addSheetSprites(runScene());
    eng::Image settled = renderFrame();
    eng::Director::instance().end();

    eng::WorkerPool& loader = eng::WorkerPool::instance();
    struct Case {
        const char* name;
        bool workersHeld;  // the decode has not begun: the frame decodes it itself
    };
    for (const Case c : {Case{"not begun", true}, Case{"on a worker", false}}) {
        SCOPED_TRACE(c.name);
        loader.setHeld(c.workersHeld);
        loadSheets();
        eng::SpriteFrame* turned = eng::SpriteFrameCache::instance().spriteFrameByName("a_turned.png");
        ASSERT_NE(turned, nullptr);
        // Known at once, before any pixel: frames measure without waiting.
        EXPECT_EQ(turned->getOriginalSizeInPixels(), eng::Size(48, 32));
        if (c.workersHeld) {
            EXPECT_FALSE(turned->getTexture()->isResident());
        }
        addSheetSprites(runScene());
        eng::Image early = renderFrame();
        loader.setHeld(false);
        EXPECT_TRUE(turned->getTexture()->isResident());
        EXPECT_TRUE(early.pixels == settled.pixels) << "the early frame draws other pixels";
        eng::Director::instance().end();
    }
}

TEST_F(PicturesTest, EvictedTextureComesBackIdentical)
{
    eng::TextureCache& textures = eng::TextureCache::instance();
    const std::size_t budget = textures.budgetBytes();
    loadSheets();
    eng::Scene* scene = runScene();
    addSheetSprites(scene);
    scene->addChild(eng::Sprite::create("button.png"));
    eng::Image before = renderFrame();
    eng::Texture* sheet = eng::SpriteFrameCache::instance().spriteFrameByName("a_turned.png")->getTexture();
    ASSERT_TRUE(sheet->isResident());

    struct Case {
        const char* name;
        std::size_t budget;
        bool evicted;
    };
    // A scene change with room in the budget keeps everything; without,
    // pictures not drawn since the last change give their pixels back.
    for (const Case c : {Case{"within the budget", budget, false}, Case{"over the budget", 0, true}}) {
        SCOPED_TRACE(c.name);
        textures.setBudgetBytes(c.budget);
        textures.sceneChanged();
        textures.sceneChanged();
        EXPECT_EQ(sheet->isResident(), !c.evicted);
        EXPECT_EQ(textures.decodedBytes() == 0, c.evicted);
        eng::Image after = renderFrame();
        EXPECT_TRUE(sheet->isResident());
        EXPECT_TRUE(after.pixels == before.pixels) << "the frame changed";
    }
    textures.setBudgetBytes(budget);
}

// Over the budget, a picture of a view the player left goes after a short
// idle time, a picture larger than a screen (a sheet several views share)
// after a longer one; and a picture drawn again makes that room before
// its pixels come back.
TEST_F(PicturesTest, IdlePicturesGiveBackTheirPixelsViewsSoonerThanSheets)
{
    swtest::ScratchDirectory scratch{"sw-enginetest-idle-"};
    writePicture(scratch, "view.png", 64);
    writePicture(scratch, "sheet.png", 1024);  // larger than a screen
    writePicture(scratch, "next.png", 8);
    eng::FileUtils::instance().setSearchPaths({scratch.path()});
    eng::TextureCache& textures = eng::TextureCache::instance();
    const std::size_t budget = textures.budgetBytes();

    eng::Scene* scene = runScene();
    eng::Sprite* view = eng::Sprite::create("view.png");
    eng::Sprite* sheet = eng::Sprite::create("sheet.png");
    ASSERT_TRUE(view && sheet);
    scene->addChild(view);
    scene->addChild(sheet);
    renderFrame();
    eng::RefPtr<eng::Texture> viewPicture(view->getTexture());
    eng::RefPtr<eng::Texture> sheetPicture(sheet->getTexture());
    ASSERT_TRUE(viewPicture->isResident() && sheetPicture->isResident());
    view->removeFromParent();
    sheet->removeFromParent();

    textures.setBudgetBytes(0);
    advanceFrames(static_cast<int>(eng::TextureCache::kIdleViewFrames));
    scene->addChild(eng::Sprite::create("next.png"));
    EXPECT_FALSE(viewPicture->isResident()) << "the view's picture outlived its idle time";
    EXPECT_TRUE(sheetPicture->isResident()) << "the sheet went as soon as a view's picture";

    advanceFrames(static_cast<int>(eng::TextureCache::kIdleFrames));
    eng::Sprite* back = eng::Sprite::create("view.png");
    scene->addChild(back);
    EXPECT_TRUE(sheetPicture->isResident()) << "nothing was decoded yet";
    renderFrame();
    EXPECT_TRUE(viewPicture->isResident());
    EXPECT_FALSE(sheetPicture->isResident()) << "the idle sheet stayed while pictures were decoded again";
    textures.setBudgetBytes(budget);
}

// Over the budget, a view change (a room left, a close-up opened or
// closed) makes the pictures no node holds any more idle at once, before
// the new view's come in; what the new view still shows (a sheet it
// shares, the interface drawn after the new picture) is neither given back
// nor decoded again. A view the player comes back to draws as before.
TEST_F(PicturesTest, ViewChangeGivesBackTheLeftViewsPicturesOnly)
{
    swtest::ScratchDirectory scratch{"sw-enginetest-view-"};
    writePicture(scratch, "room.png", 64, {30, 160, 90, 255});
    writePicture(scratch, "next.png", 32, {20, 40, 200, 255});
    writePicture(scratch, "ui.png", 16, {240, 200, 20, 255});
    eng::FileUtils::instance().setSearchPaths({scratch.path(), kDataDir + "/sheets"});
    loadSheets();
    eng::TextureCache& textures = eng::TextureCache::instance();
    const std::size_t budget = textures.budgetBytes();

    eng::Scene* scene = runScene();
    const auto addView = [scene](const char* picture) {
        eng::Node* view = eng::Node::create();
        eng::Sprite* own = eng::Sprite::create(picture);
        own->setPosition(100, 100);
        eng::Sprite* shared = eng::Sprite::createWithSpriteFrameName("a_red.png");
        shared->setPosition(200, 100);
        view->addChild(own);
        view->addChild(shared);
        scene->addChild(view);
        return std::pair{view, own};
    };
    const auto changeView = [this, &textures, &addView](eng::Node* left, const char* picture) {
        left->removeFromParent();
        auto shown = addView(picture);
        textures.viewChanged();
        advanceFrames(1);
        return shown;
    };
    auto [room, roomSprite] = addView("room.png");
    eng::Sprite* ui = eng::Sprite::create("ui.png");
    ui->setPosition(50, 50);
    scene->addChild(ui, 10);
    const eng::Image before = renderFrame();
    eng::RefPtr<eng::Texture> roomPicture(roomSprite->getTexture());
    eng::Texture* sheet = eng::SpriteFrameCache::instance().spriteFrameByName("a_red.png")->getTexture();
    ASSERT_TRUE(roomPicture->isResident() && sheet->isResident() && ui->getTexture()->isResident());

    textures.setBudgetBytes(0);
    const std::size_t decodedAgain = textures.decodedAgainCount();
    auto [next, nextSprite] = changeView(room, "next.png");
    renderFrame();
    EXPECT_FALSE(roomPicture->isResident()) << "the room left kept its pixels";
    EXPECT_TRUE(nextSprite->getTexture()->isResident());
    EXPECT_TRUE(sheet->isResident() && ui->getTexture()->isResident()) << "a picture still shown went";
    EXPECT_EQ(textures.decodedAgainCount(), decodedAgain) << "a picture still shown was decoded again";

    changeView(next, "room.png");
    const eng::Image back = renderFrame();
    EXPECT_TRUE(roomPicture->isResident());
    EXPECT_EQ(textures.decodedAgainCount(), decodedAgain + 1);
    EXPECT_TRUE(back.pixels == before.pixels) << "the room came back different";
    textures.setBudgetBytes(budget);
}

// A fade shows the incoming scene once its curtain is closed: from then on
// the outgoing scene's pictures make room for the incoming one's, and a
// sheet both draw stays.
TEST_F(PicturesTest, FadeGivesTheOutgoingScenesPicturesBackBehindItsCurtain)
{
    swtest::ScratchDirectory scratch{"sw-enginetest-fade-"};
    writePicture(scratch, "outgoing.png", 64);
    writePicture(scratch, "incoming.png", 32);
    eng::FileUtils::instance().setSearchPaths({scratch.path(), kDataDir + "/sheets"});
    loadSheets();
    eng::TextureCache& textures = eng::TextureCache::instance();
    const std::size_t budget = textures.budgetBytes();
    const auto sceneWith = [](eng::Scene* scene, const char* picture) {
        for (eng::Sprite* sprite : {eng::Sprite::create(picture), eng::Sprite::createWithSpriteFrameName("a_red.png")}) {
            sprite->setPosition(100, 100);
            scene->addChild(sprite);
        }
        return scene;
    };
    sceneWith(runScene(), "outgoing.png");
    renderFrame();
    eng::RefPtr<eng::Texture> outgoing(textures.textureForKey(scratch.path() + "/outgoing.png"));
    ASSERT_TRUE(outgoing && outgoing->isResident());

    textures.setBudgetBytes(0);
    eng::Scene* incoming = sceneWith(eng::Scene::create(), "incoming.png");
    eng::TransitionFade* fade = eng::TransitionFade::create(0.8f, incoming);
    eng::Director::instance().replaceScene(fade);
    const auto drawFrame = [this] {
        advanceFrames(1);
        renderFrame();
    };
    drawFrame();
    EXPECT_TRUE(outgoing->isResident()) << "drawn while the curtain closes";
    const std::size_t decodedAgain = textures.decodedAgainCount();
    for (int frame = 0; frame < 60 && fade->shownScene() != incoming; ++frame) drawFrame();
    ASSERT_EQ(fade->shownScene(), incoming);
    EXPECT_FALSE(outgoing->isResident()) << "the scene behind the curtain kept its pixels";
    EXPECT_TRUE(textures.textureForKey(scratch.path() + "/incoming.png")->isResident());
    EXPECT_TRUE(eng::SpriteFrameCache::instance().spriteFrameByName("a_red.png")->getTexture()->isResident());
    EXPECT_EQ(textures.decodedAgainCount(), decodedAgain) << "a picture still shown was decoded again";
    textures.setBudgetBytes(budget);
}

TEST_F(PicturesTest, PictureLargerThanTheLargestTextureIsRefusedUnread)
{
    // A real header claiming 4097 x 2 pixels, then nothing: decoding it
    // would fail with a line of its own.
    swtest::ScratchDirectory scratch{"sw-enginetest-large-"};
    const std::filesystem::path big = std::filesystem::path(scratch.path()) / "big.png";
    {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, eng::TextureCache::kLargestSide + 1, 2, 32,
                                                              SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(IMG_SavePNG(surface, big.c_str()), 0);
        SDL_FreeSurface(surface);
        std::filesystem::resize_file(big, 33);  // signature and header chunk
    }
    eng::FileUtils::instance().setSearchPaths({scratch.path()});
    LogLines log;
    EXPECT_EQ(eng::Sprite::create("big.png"), nullptr);
    EXPECT_EQ(eng::Sprite::create("big.png"), nullptr);
    EXPECT_EQ(log.count("W/Assets: missing picture big.png"), 1);
    EXPECT_EQ(log.countContaining("cannot decode"), 0);
    // By level: the scratch path may itself hold "E/".
    EXPECT_EQ(log.countStartingWith("E/"), 0);
    EXPECT_EQ(eng::TextureCache::instance().count(), 0u);
}
