/*
 * Builds the scene that the runner tests drive, and records what its handlers hear.
 * applicationDidFinishLaunching clears the record, sets up the director, builds the scene and
 * hands it over to run; from then on touch, key and menu handlers call note, which feeds both
 * events() and the log. The event list and the tap counter are function statics that outlive a
 * game object, so a launch has to reset both. Pictures are loaded while the scene is being built,
 * so writeTestPictures has to run before the launch if they are to show.
 */
#include "TestGame.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

#include "engine/actions/Basic.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace runnertest {

namespace {

void note(const std::string& event)
{
    TestGame::events().push_back(event);
    ENG_LOGI("TestGame", "%s", event.c_str());
}

// %g drops trailing zeros, so (100, 12.5) becomes "100 12.5"; tests that compare event text depend
// on this form.
std::string at(eng::Vec2 p)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g %g", p.x, p.y);
    return text;
}

// Claims touches inside its own box and says what it hears.
class TouchLayer : public eng::Layer {
public:
    static TouchLayer* create(const std::string& name, int priority, eng::Rect box)
    {
        auto* layer = eng::createAutoreleased<TouchLayer>();
        if (!layer) return nullptr;
        layer->name_ = name;
        // touchBegan compares the bounding box with the touch location without converting either,
        // so the layer has to sit directly under a parent that is not moved or scaled, as the
        // scene is here.
        layer->setPosition(box.origin);
        layer->setContentSize(box.size);
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        return layer;
    }
    const char* getClassName() const override { return "TouchLayer"; }
    bool touchBegan(eng::Touch* touch) override
    {
        if (!boundingBox().containsPoint(touch->getLocation())) return false;
        note(name_ + " down " + at(touch->getLocation()));
        return true;
    }
    void touchMoved(eng::Touch* touch) override { note(name_ + " move " + at(touch->getLocation())); }
    void touchEnded(eng::Touch* touch) override
    {
        note(name_ + " up " + at(touch->getLocation()));
        if (onEnded) onEnded(touch->getLocation());
    }
    // Optional: layer10 leaves it empty. It runs after the "up" event is noted, so whatever it
    // triggers comes later in the record.
    std::function<void(eng::Vec2)> onEnded;

private:
    std::string name_;
};

class KeyLayer : public eng::Layer {
public:
    static KeyLayer* create()
    {
        auto* layer = eng::createAutoreleased<KeyLayer>();
        if (layer) layer->setKeypadEnabled(true);
        return layer;
    }
    void keyBackClicked() override
    {
        note("back");
        // The event is noted even when no child has tag 86. The sprite starts visible, so the
        // first back press hides it and the second shows it again.
        if (eng::Node* sprite = getChildByTag(86)) sprite->setVisible(!sprite->isVisible());
    }
    void keyMenuClicked() override { note("menu"); }
};

eng::MenuItem* item(const std::string& picture, int tag, eng::Vec2 position, eng::MenuHandler handler = {})
{
    const std::string name = "item" + std::to_string(tag);
    // The lambda outlives this call, so it holds name and handler by value. The name is noted
    // before the handler runs: a tap on tag 22 records "item22" and only then adds a sprite.
    eng::MenuItem* item = eng::MenuItemImage::create(picture, picture, [name, handler](eng::Ref* sender) {
        note(name);
        if (handler) handler(sender);
    });
    item->setTag(tag);
    item->setPosition(position);
    return item;
}

eng::Menu* menu(int tag, int priority, const std::vector<eng::MenuItem*>& items)
{
    eng::Menu* menu = eng::Menu::create(items);
    menu->setTag(tag);
    menu->setHandlerPriority(priority);
    return menu;
}

// A missing picture (the game started without its pack) still gives the
// tagged node, empty, so the scripts that look for it fail cleanly.
eng::Sprite* sprite(const std::string& picture, int tag, eng::Vec2 position)
{
    eng::Sprite* sprite = eng::Sprite::create(picture);
    if (!sprite) sprite = eng::Sprite::create();
    sprite->setTag(tag);
    sprite->setPosition(position);
    return sprite;
}

// Shared by every scene built in this process, which is why buildScene sets it back to 0;
// otherwise a second launch would start partway to the third tap.
int& taps()
{
    static int count = 0;
    return count;
}

eng::Scene* buildScene()
{
    taps() = 0;
    eng::Scene* scene = eng::Scene::create();

    // Created ahead of the menus because item 22's handler captures this raw pointer. The scene
    // holds the node, so the pointer stays good while the scene lives.
    eng::Node* added = eng::Node::create();
    added->setTag(90);
    scene->addChild(added);

    scene->addChild(TouchLayer::create("layer10", -141, eng::Rect(0, 400, 320, 80)), 0, 10);
    scene->addChild(menu(20, -128,
                         {item("red.png", 21, {100, 100}),
                          item("red.png", 22, {200, 300},
                               [added](eng::Ref*) {
                                   // Nothing here removes these sprites, so the child count gives
                                   // a new tag each time: 900 on the first tap, 901 on the second.
                                   const int n = static_cast<int>(added->getChildrenCount());
                                   // Two draws per tap, x before y, giving 0..319 and 0..479.
                                   // Swapping them or adding a draw would change the positions
                                   // that a given seed produces.
                                   const float x = static_cast<float>(lrand48() % 320);
                                   const float y = static_cast<float>(lrand48() % 480);
                                   added->addChild(sprite("green.png", 900 + n, {x, y}));
                               }),
                          item("red.png", 23, {160, 440}), item("red.png", 24, {60, 380}, [](eng::Ref* sender) {
                              // Goes away on its third tap.
                              auto* self = dynamic_cast<eng::Node*>(sender);
                              if (++taps() == 3 && self) self->setVisible(false);
                          })}));
    scene->addChild(menu(30, -140, {item("blue.png", 31, {100, 100})}));
    scene->addChild(menu(40, -130, {item("green.png", 41, {250, 100})}));
    scene->addChild(menu(50, -130, {item("green.png", 51, {250, 100})}));

    eng::Node* hidden = eng::Node::create();
    hidden->setTag(60);
    // Only this ancestor is hidden; sprite 61, menu 62 and item 63 keep their own visible flag, so
    // a check of that flag alone would take them for visible.
    hidden->setVisible(false);
    hidden->addChild(sprite("red.png", 61, {50, 200}));
    hidden->addChild(menu(62, -128, {item("red.png", 63, {50, 200})}));
    scene->addChild(hidden);

    eng::Sprite* mover = sprite("blue.png", 81, {20, 20});
    TouchLayer* drag = TouchLayer::create("drag", 0, eng::Rect(0, 0, 320, 480));
    drag->onEnded = [mover](eng::Vec2 where) {
        // Without this, a touch ending within 0.5 s of the last would leave two moves pulling the
        // sprite to different places.
        mover->stopAllActions();
        mover->runAction(eng::MoveTo::create(0.5f, where));
    };
    scene->addChild(drag, -5, 80);
    scene->addChild(mover, 1);

    KeyLayer* keys = KeyLayer::create();
    keys->addChild(sprite("green.png", 86, {300, 20}));
    scene->addChild(keys, 0, 85);

    eng::Sprite* late = sprite("red.png", 95, {290, 460});
    late->setVisible(false);
    // The sprite is both the owner of the timer and its target, so the captured pointer is used
    // only by the sprite's own callback.
    late->scheduleOnce(
        "show", [late](float) { late->setVisible(true); }, 1.0f);
    scene->addChild(late);
    return scene;
}

}  // namespace

std::vector<std::string>& TestGame::events()
{
    static std::vector<std::string> heard;
    return heard;
}

bool TestGame::applicationDidFinishLaunching()
{
    // The list is static, so without this a second launch in the same process would still show the
    // first one's events.
    events().clear();
    eng::Director& director = eng::Director::instance();
    director.setDesignResolutionSize(320, 480, eng::ResolutionPolicy::FixedWidth);
    director.setContentScaleFactor(2);
    // Has to come before buildScene, whose sprites and menu items look up their pictures by bare
    // file name.
    eng::FileUtils::instance().setSearchPaths({""});
    eng::Scene* scene = buildScene();
    if (!scene) return false;
    director.runWithScene(scene);
    return true;
}

void TestGame::applicationDidEnterBackground()
{
    note("background");
    eng::Director::instance().stopAnimation();
}

void TestGame::applicationWillEnterForeground()
{
    note("foreground");
    eng::Director::instance().startAnimation();
}

std::unique_ptr<eng::Application> makeTestGame()
{
    return std::make_unique<TestGame>();
}

// The directory has to exist already. The first failure returns false and leaves the pictures
// written so far in place. At content scale 2, 80 pixels make 40 points.
bool writeTestPictures(const std::string& dir)
{
    struct Picture {
        const char* name;
        uint8_t r, g, b;
    };
    for (const Picture& picture :
         {Picture{"red.png", 255, 0, 0}, Picture{"blue.png", 0, 0, 255}, Picture{"green.png", 0, 255, 0}}) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 80, 80, 32, SDL_PIXELFORMAT_ABGR8888);
        if (!surface) return false;
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, picture.r, picture.g, picture.b, 255));
        // The result is kept so that the surface is freed on the failure path too.
        const bool saved = IMG_SavePNG(surface, (dir + "/" + picture.name).c_str()) == 0;
        SDL_FreeSurface(surface);
        if (!saved) return false;
    }
    return true;
}

}  // namespace runnertest
