#include "backends/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <fstream>

#include "BackendTestSupport.h"
#include "engine/director/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Pictures.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"
#include "engine/ui/Label.h"
#include "support/HeadlessFixture.h"

namespace {

using eng::Color4B;

class HeadlessPlatformTest : public swtest::HeadlessFixture {
protected:
    void SetUp() override
    {
        HeadlessFixture::SetUp();
        ASSERT_TRUE(swtest::writePng(folder.file("red.png"), 20, 20, 255, 0, 0));
        ASSERT_TRUE(swtest::writePng(folder.file("white.png"), 20, 20, 255, 255, 255));
    }

    // A scene on a colour background, running.
    eng::Scene* runScene(Color4B background)
    {
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create(background));
        eng::Director::instance().runWithScene(scene);
        return scene;
    }

    // Pixels inside the rectangle (frame pixels) whose colour passes `test`.
    static int countPixels(const eng::Image& frame, int x0, int y0, int x1, int y1, bool (*test)(Color4B))
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += test(pixelAt(frame, x, y)) ? 1 : 0;
        return count;
    }

    swtest::ScratchDirectory folder{"sw-backends-"};
    swtest::SearchPathGuard searchPath{folder.path()};
};

TEST_F(HeadlessPlatformTest, DrawsLayerAndSpritesIntoTheOffscreenFrame)
{
    eng::Scene* scene = runScene({0, 0, 255, 255});
    eng::Sprite* red = eng::Sprite::create("red.png");
    ASSERT_NE(red, nullptr);
    red->setPosition(100, 100);  // 10 x 10 points around it: frame pixels x 190..210, y 750..770
    scene->addChild(red);
    eng::Sprite* tinted = eng::Sprite::create("white.png");
    ASSERT_NE(tinted, nullptr);
    tinted->setColor({0, 255, 0});
    tinted->setPosition(200, 300);  // frame pixels x 390..410, y 350..370
    scene->addChild(tinted);

    eng::Image frame = renderFrame();
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 960);
    EXPECT_EQ(pixelAt(frame, 200, 760), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(frame, 192, 752), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(frame, 186, 760), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(frame, 400, 360), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(frame, 20, 20), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(frame, 639, 959), (Color4B{0, 0, 255, 255}));
}

TEST_F(HeadlessPlatformTest, FrameCanBeSavedAsPng)
{
    runScene({10, 200, 30, 255});
    eng::Image frame = renderFrame();
    const std::string path = folder.file("shot.png");
    ASSERT_TRUE(platform().renderDevice().savePng(frame, path));
    SDL_Surface* saved = IMG_Load(path.c_str());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->w, 640);
    EXPECT_EQ(saved->h, 960);
    SDL_FreeSurface(saved);
}

TEST_F(HeadlessPlatformTest, ChineseLabelDrawsTintedText)
{
    eng::Scene* scene = runScene({0, 0, 0, 255});
    eng::Label* label = eng::Label::create("侦探事务所", "", 20);
    ASSERT_NE(label, nullptr);
    label->setColor({255, 255, 0});
    label->setAnchorPoint({0, 0});
    label->setPosition(50, 200);
    scene->addChild(label);
    const eng::Size size = label->getContentSize();
    EXPECT_GT(size.width, 5 * 18);  // five characters of about 20 points
    EXPECT_GT(size.height, 18);

    eng::Image frame = renderFrame();
    // The label's box in frame pixels.
    const int x0 = 100, x1 = 100 + static_cast<int>(size.width * 2);
    const int y1 = 960 - 400, y0 = y1 - static_cast<int>(size.height * 2);
    auto yellow = [](Color4B c) { return c.r > 200 && c.g > 200 && c.b < 60; };
    auto background = [](Color4B c) { return c == Color4B{0, 0, 0, 255}; };
    EXPECT_GT(countPixels(frame, x0, y0, x1, y1, yellow), 200);
    EXPECT_EQ(countPixels(frame, 0, 0, 640, y0 - 1, background), 640 * (y0 - 1));
    EXPECT_EQ(countPixels(frame, 0, y1 + 1, 640, 960, background), 640 * (960 - y1 - 1));
}

TEST_F(HeadlessPlatformTest, LabelSizeFollowsTextBoxAndStroke)
{
    eng::Label* label = eng::Label::create("侦探", "", 20);
    const eng::Size plain = label->getContentSize();
    label->enableStroke({255, 255, 255}, 2);
    const eng::Size stroked = label->getContentSize();
    EXPECT_FLOAT_EQ(stroked.width, plain.width + 4);
    EXPECT_FLOAT_EQ(stroked.height, plain.height + 4);

    label->setString("侦探侦探");
    EXPECT_GT(label->getContentSize().width, stroked.width + 30);

    label->setDimensions({100, 0});
    label->setString("今天是星期一，侦探开始调查这个奇怪的案件。");
    EXPECT_FLOAT_EQ(label->getContentSize().width, 100);
    EXPECT_GT(label->getContentSize().height, 3 * plain.height);

    label->setDimensions({120, 40});
    EXPECT_EQ(label->getContentSize(), (eng::Size{120, 40}));
}

TEST_F(HeadlessPlatformTest, LabelFontNameGoesThroughTheSearchPaths)
{
    // A file that is found but is no font draws nothing; a name that is
    // found nowhere falls back to the default font.
    eng::Label* notAFont = eng::Label::create("侦探", "red.png", 20);
    EXPECT_EQ(notAFont->getContentSize(), eng::Size());
    eng::Label* missing = eng::Label::create("侦探", "fonts/none.ttf", 20);
    EXPECT_GT(missing->getContentSize().width, 30);
}

TEST_F(HeadlessPlatformTest, VirtualClockMovesOnlyWhenAdvanced)
{
    EXPECT_DOUBLE_EQ(platform().now(), 0);
    platform().waitForFrame(1);
    EXPECT_DOUBLE_EQ(platform().now(), 0);
    const double directorTime = eng::Director::instance().getTotalTime();
    advanceFrames(30);
    EXPECT_NEAR(platform().now(), 0.5, 1e-9);
    EXPECT_NEAR(eng::Director::instance().getTotalTime() - directorTime, 0.5, 1e-4);
    EXPECT_FALSE(platform().drawsEveryFrame());
    EXPECT_TRUE(platform().isHeadless());
}

TEST_F(HeadlessPlatformTest, FixtureInstallsTheRecordingAudio)
{
    EXPECT_EQ(eng::audioEngine().playEffect("SE_Item.mp3", false, 1, 0, 1), 1u);
    ASSERT_EQ(audio().callTexts(), std::vector<std::string>{"playEffect(SE_Item.mp3, false, 1, 0, 1)"});
}

TEST(LabelWithoutPlatform, HasNoSizeAndDrawsNothing)
{
    ASSERT_EQ(eng::Director::instance().getPlatform(), nullptr);
    eng::RefPtr<eng::Label> label = eng::Label::create("侦探", "", 20, {100, 50}, eng::TextAlignment::Center);
    ASSERT_TRUE(label);
    label->setString("另一个");
    label->enableStroke({0, 0, 0}, 1);
    EXPECT_EQ(label->getContentSize(), eng::Size());
    eng::RenderContext context(nullptr, 2, 960);
    label->visit(context, eng::AffineTransform());
    context.flush();
    EXPECT_EQ(context.stats().quads, 0u);
    label.reset();
    eng::AutoreleasePool::current().drain();
}

}  // namespace

namespace {

// SDL's software renderer blits rectangles straight; a quarter-turned sheet
// frame must still come out upright.
// The device path turned frames used to take: each quad of a batch sent
// as two one-triangle draws, which SDL's software renderer maps texture
// coordinates through exactly (it blits a two-triangle rectangle straight).
class TriangleByTriangleDevice : public eng::RenderDevice {
public:
    explicit TriangleByTriangleDevice(eng::RenderDevice& inner) : inner_(inner) {}
    std::shared_ptr<const eng::ImageDecoder> imageDecoder() const override { return inner_.imageDecoder(); }
    eng::TextureId createTexture(const eng::Image& image) override { return inner_.createTexture(image); }
    void destroyTexture(eng::TextureId texture) override { inner_.destroyTexture(texture); }
    void beginFrame() override { inner_.beginFrame(); }
    void drawTriangles(eng::TextureId texture, const eng::Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override
    {
        for (int first = 0; first + 3 <= indexCount; first += 3)
            inner_.drawTriangles(texture, vertices, vertexCount, indices + first, 3);
    }
    void endFrame() override { inner_.endFrame(); }
    bool readFrame(eng::Image& out) override { return inner_.readFrame(out); }
    bool savePng(const eng::Image& image, const std::string& path) override { return inner_.savePng(image, path); }
    int frameWidth() const override { return inner_.frameWidth(); }
    int frameHeight() const override { return inner_.frameHeight(); }

private:
    eng::RenderDevice& inner_;
};

TEST_F(HeadlessPlatformTest, UprightCopyOfATurnedFrameDrawsLikeTheTurnedOriginal)
{
    // Texture 40 x 20: left half blue, right half red, a green pixel at the
    // top right for orientation. The frame is a 20 x 40 picture (red above
    // blue) stored turned a quarter clockwise, so its top lies along the
    // texture's right side.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Rect left{0, 0, 20, 20}, right{20, 0, 20, 20}, corner{39, 0, 1, 1};
    SDL_FillRect(surface, &left, SDL_MapRGBA(surface->format, 0, 0, 255, 255));
    SDL_FillRect(surface, &right, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
    SDL_FillRect(surface, &corner, SDL_MapRGBA(surface->format, 0, 255, 0, 255));
    ASSERT_EQ(IMG_SavePNG(surface, folder.file("sheet.png").c_str()), 0);
    SDL_FreeSurface(surface);
    std::ofstream(folder.file("sheet.plist"))
        << "<plist version=\"1.0\"><dict><key>frames</key><dict><key>turned.png</key><dict>"
           "<key>frame</key><string>{{0,0},{20,40}}</string><key>rotated</key><true/>"
           "<key>sourceSize</key><string>{20,40}</string></dict></dict>"
           "<key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict></dict></plist>";
    ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist"));
    eng::SpriteFrame* upright = eng::SpriteFrameCache::instance().spriteFrameByName("turned.png");
    ASSERT_NE(upright, nullptr);
    EXPECT_FALSE(upright->isRotated());
    // The sheet's own pixels stay where they were: the turned original.
    eng::SpriteFrame* turned =
        eng::SpriteFrame::create(upright->getTexture(), eng::Rect(0, 0, 20, 40), true, {}, {20, 40}, "turned");

    eng::Scene* scene = runScene({0, 0, 0, 255});
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(upright);
    sprite->setPosition(160, 240);  // one texel a pixel, as the game draws: frame pixels x 310..330, y 460..500
    scene->addChild(sprite);
    const eng::Image now = renderFrame();

    sprite->setDisplayFrame(turned);
    TriangleByTriangleDevice before(platform().renderDevice());
    eng::Director::instance().drawFrame(&before);
    eng::Image old;
    ASSERT_TRUE(before.readFrame(old));

    // The old path lost a texel along the turned axis: its picture sits one
    // pixel higher (it drops the top row and samples one beyond the bottom).
    // The upright copy draws each texel where its coordinates say.
    ASSERT_EQ(now.pixels.size(), old.pixels.size());
    int shifted = 0;
    for (int y = 460; y < 499; ++y)
        for (int x = 310; x < 330; ++x) shifted += pixelAt(old, x, y) == pixelAt(now, x, y + 1) ? 0 : 1;
    EXPECT_EQ(shifted, 0) << "the old path differs by more than its lost texel";

    // Pixel for pixel what the same picture stored upright draws.
    SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, 20, 40, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(plain, nullptr);
    SDL_Rect upper{0, 0, 20, 20}, lower{0, 20, 20, 20}, first{0, 0, 1, 1};
    SDL_FillRect(plain, &upper, SDL_MapRGBA(plain->format, 255, 0, 0, 255));
    SDL_FillRect(plain, &lower, SDL_MapRGBA(plain->format, 0, 0, 255, 255));
    SDL_FillRect(plain, &first, SDL_MapRGBA(plain->format, 0, 255, 0, 255));
    ASSERT_EQ(IMG_SavePNG(plain, folder.file("upright.png").c_str()), 0);
    SDL_FreeSurface(plain);
    sprite->setDisplayFrame(eng::Pictures::find("upright.png"));
    const eng::Image reference = renderFrame();
    EXPECT_TRUE(now.pixels == reference.pixels) << "the upright copy draws other pixels than the upright picture";

    const Color4B top = pixelAt(now, 320, 470), bottom = pixelAt(now, 320, 490), topLeft = pixelAt(now, 310, 460);
    EXPECT_EQ(top.r, 255);
    EXPECT_EQ(top.b, 0);
    EXPECT_EQ(bottom.r, 0);
    EXPECT_EQ(bottom.b, 255);
    EXPECT_EQ(topLeft.g, 255) << "the texture's top right is the picture's top left";
}

}  // namespace
