// Targeted touch dispatch: order, claiming, swallowing, changes made while
// a touch is dispatched, and how layers and menus take part.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

using enginetest::EngineTest;
using Log = std::vector<std::string>;

// Writes "NAME began", "NAME moved", ... for what it hears. Base is what
// takes part in dispatch: a bare handler or a layer.
template <class Base>
class Listener : public Base {
public:
    // The touch is logged before the hook runs, so whatever the hook causes appears after this
    // handler's own entry.
    bool touchBegan(eng::Touch*) override
    {
        heard("began");
        if (onBegan) onBegan();
        return claims_;
    }
    void touchMoved(eng::Touch*) override { heard("moved"); }
    void touchEnded(eng::Touch*) override { heard("ended"); }
    void touchCancelled(eng::Touch*) override { heard("cancelled"); }

    // Runs in the middle of a dispatch, which lets a test change registrations at that very
    // moment. It may be empty.
    std::function<void()> onBegan;

protected:
    // Has to be called before the first touch arrives, since heard() writes through log_, which
    // starts out null.
    void listen(std::string name, Log* log, bool claims)
    {
        name_ = std::move(name);
        log_ = log;
        claims_ = claims;
    }

private:
    void heard(const char* what) { log_->push_back(name_ + " " + what); }

    std::string name_;
    Log* log_ = nullptr;
    bool claims_ = false;
};

// A bare handler, claiming touches when told to.
class Recorder : public Listener<eng::TouchHandler> {
public:
    // By default it claims nothing, so a touch travels on to the next handler and the log shows
    // the whole order of asking.
    Recorder(std::string name, Log* log, bool claims = false) { listen(std::move(name), log, claims); }
};

// A touch-enabled layer that claims every touch.
class TapLayer : public Listener<eng::Layer> {
public:
    // The arguments go through createAutoreleased to the four-argument init() below.
    static TapLayer* create(std::string name, Log* log, int priority, bool swallows = true)
    {
        return eng::createAutoreleased<TapLayer>(std::move(name), log, priority, swallows);
    }
    using Layer::init;
    // This overload would hide the base class's init(), which the using-declaration above keeps
    // visible.
    bool init(std::string name, Log* log, int priority, bool swallows)
    {
        if (!Layer::init()) return false;
        listen(std::move(name), log, true);
        setTouchPriority(priority);
        setSwallowsTouches(swallows);
        // The layer is not on stage yet, so this only records the wish; registration happens when
        // it enters, with the priority and swallowing set above.
        setTouchEnabled(true);
        return true;
    }
};

// Both calls need the same id, because the dispatcher ties a lift to its touch by id.
void tap(eng::TouchDispatcher& dispatcher, eng::Vec2 at, int id = 1)
{
    dispatcher.touchBegan(id, at);
    dispatcher.touchEnded(id, at);
}

// The director's own dispatcher, where layers and menus on stage register. The tests on bare
// handlers build a dispatcher of their own instead.
eng::TouchDispatcher& director() { return eng::Director::instance().getTouchDispatcher(); }

// A menu holding one 40 x 20 item centred on (100, 100) that counts its activations.
struct OneItemMenu {
    // Neither pointer owns anything. The menu is autoreleased, so a test adds it to a parent
    // before running a frame.
    eng::Menu* menu = nullptr;
    eng::MenuItem* item = nullptr;
    int activations = 0;

    OneItemMenu()
    {
        // The handler captures `this`, so the struct must stay in place and outlive every tap on
        // the item; a copy would count in the original.
        item = eng::MenuItem::create([this](eng::Ref*) { ++activations; });
        // Centred on (100, 100), the item covers x from 80 to 120 and y from 90 to 110.
        item->setContentSize({40, 20});
        item->setPosition(100, 100);
        menu = eng::Menu::create({item});
    }
};

constexpr eng::Vec2 kOnItem{100, 100};
constexpr eng::Vec2 kOffItem{200, 200};

TEST(TouchDispatchTest, AsksLowerPriorityFirstAndTheNewestAmongEquals)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> registrations;  // in registration order
        Log asked;
    };
    // The last case puts both rules together: z at -2 comes first, then the pair at -1 with y, the
    // newer, before x, and then the pair at 5 with q before p.
    const Case cases[] = {
        {"lower first", {{"a", 0}, {"b", -10}, {"c", 10}}, {"b began", "a began", "c began"}},
        {"newest first among equals",
         {{"guard", -140}, {"icon1", -140}, {"icon2", -140}},
         {"icon2 began", "icon1 began", "guard began"}},
        {"the game's ladder",
         {{"input", 0}, {"menu", -128}, {"bar", -140}, {"overlay", -141}, {"closeup", -135}},
         {"overlay began", "bar began", "closeup began", "menu began", "input began"}},
        {"equals among others",
         {{"x", -1}, {"p", 5}, {"y", -1}, {"z", -2}, {"q", 5}},
         {"z began", "y began", "x began", "q began", "p began"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::TouchDispatcher dispatcher;
        Log log;
        // The dispatcher is given raw pointers. Holding the handlers by unique_ptr keeps their
        // addresses fixed while the vector grows.
        std::vector<std::unique_ptr<Recorder>> handlers;
        for (const auto& [name, priority] : c.registrations) {
            handlers.push_back(std::make_unique<Recorder>(name, &log));
            // Swallowing is on but has no effect, as none of these handlers claims the touch.
            dispatcher.addTargetedDelegate(handlers.back().get(), priority, true);
        }
        // With no claimer the lift reaches nobody, so the log holds only "began" entries.
        tap(dispatcher, {1, 1});
        EXPECT_EQ(log, c.asked);
    }
}

TEST(TouchDispatchTest, ClaimersGetMovesAndEndAndASwallowingClaimerStopsTheRest)
{
    struct Handler {
        std::string name;
        int priority;
        // What touchBegan() returns, whereas `swallows` is fixed at registration. The two only
        // stop a touch together.
        bool claims;
        bool swallows;
    };
    struct Case {
        const char* name;
        std::vector<Handler> handlers;
        Log heard;
    };
    // In the passing case `a` is registered as swallowing but declines, so `b` is still asked. In
    // the last case `a` claims and shares, `b` claims and swallows, and so `c` is never asked
    // while both claimers get the move and the end.
    const Case cases[] = {
        {"swallowing claimer", {{"a", -10, true, true}, {"b", 0, true, true}}, {"a began", "a moved", "a ended"}},
        {"sharing claimer",
         {{"a", -10, true, false}, {"b", 0, true, true}},
         {"a began", "b began", "a moved", "b moved", "a ended", "b ended"}},
        {"passing handler", {{"a", -10, false, true}, {"b", 0, true, true}}, {"a began", "b began", "b moved", "b ended"}},
        {"nobody claims", {{"a", -10, false, true}, {"b", 0, false, false}}, {"a began", "b began"}},
        {"claim after a sharing one stops the third",
         {{"a", -10, true, false}, {"b", -5, true, true}, {"c", 0, true, true}},
         {"a began", "b began", "a moved", "b moved", "a ended", "b ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::TouchDispatcher dispatcher;
        Log log;
        std::vector<std::unique_ptr<Recorder>> handlers;
        for (const Handler& h : c.handlers) {
            handlers.push_back(std::make_unique<Recorder>(h.name, &log, h.claims));
            dispatcher.addTargetedDelegate(handlers.back().get(), h.priority, h.swallows);
        }
        dispatcher.touchBegan(7, {5, 5});
        dispatcher.touchMoved(7, {6, 6});
        dispatcher.touchEnded(7, {6, 6});
        // A touch that has ended is forgotten.
        dispatcher.touchMoved(7, {8, 8});
        EXPECT_EQ(log, c.heard);
    }
}

TEST(TouchDispatchTest, RegistrationsChangedDuringATouchTakeEffectAfterIt)
{
    eng::TouchDispatcher dispatcher;
    Log log;
    Recorder first("first", &log);
    Recorder late("late", &log, true);
    Recorder last("last", &log);
    dispatcher.addTargetedDelegate(&first, -10, true);
    dispatcher.addTargetedDelegate(&last, 0, true);
    // Both changes would put a handler ahead of `first`: `late` at -20 and `last` at -30. Applied
    // at once, they could make the running dispatch skip a handler or ask one twice.
    first.onBegan = [&] {
        dispatcher.addTargetedDelegate(&late, -20, true);
        dispatcher.setPriority(-30, &last);
        first.onBegan = nullptr;
    };

    tap(dispatcher, {1, 1});
    // `last` is still asked after `first`, at its old priority of 0.
    EXPECT_EQ(log, (Log{"first began", "last began"})) << "neither the new handler nor the new order apply yet";

    log.clear();
    tap(dispatcher, {1, 1});
    // Now `last` at -30 is asked first and declines; `late` at -20 claims and swallows, so `first`
    // at -10 is not reached.
    EXPECT_EQ(log, (Log{"last began", "late began", "late ended"}));
}

TEST(TouchDispatchTest, HandlerRemovedDuringATouchHearsNothingMoreOfIt)
{
    eng::TouchDispatcher dispatcher;
    Log log;
    Recorder sharer("sharer", &log, true);
    Recorder remover("remover", &log);
    Recorder removed("removed", &log, true);
    dispatcher.addTargetedDelegate(&sharer, -10, false);
    dispatcher.addTargetedDelegate(&remover, -5, false);
    dispatcher.addTargetedDelegate(&removed, 0, false);
    // The two stand at different stages of the touch: `sharer` has already claimed it, while
    // `removed` has yet to be asked.
    remover.onBegan = [&] { dispatcher.removeDelegate(&sharer); dispatcher.removeDelegate(&removed); };

    dispatcher.touchBegan(1, {1, 1});
    dispatcher.touchMoved(1, {2, 2});
    dispatcher.touchEnded(1, {2, 2});
    // No move, end or cancellation reaches `sharer`, and `removed` is not even asked, although
    // both were registered when the touch began.
    EXPECT_EQ(log, (Log{"sharer began", "remover began"}));
    EXPECT_EQ(dispatcher.orderedHandlers(), (std::vector<eng::TouchHandler*>{&remover}));
}

TEST(TouchDispatchTest, HandlerRemovedAndAddedAgainDuringATouchComesBackAsTheNewest)
{
    eng::TouchDispatcher dispatcher;
    Log log;
    Recorder older("older", &log);
    Recorder newer("newer", &log);
    Recorder trigger("trigger", &log);
    dispatcher.addTargetedDelegate(&older, -5, true);
    dispatcher.addTargetedDelegate(&newer, -5, true);
    dispatcher.addTargetedDelegate(&trigger, -10, true);
    trigger.onBegan = [&] {
        // Removal and addition fall within one dispatch. They must not cancel out, which would
        // leave `older` in its former place behind `newer`.
        dispatcher.removeDelegate(&older);
        dispatcher.addTargetedDelegate(&older, -5, true);
        trigger.onBegan = nullptr;
    };
    tap(dispatcher, {1, 1});
    // The order was trigger, newer, older before the tap. Having been added again, `older` is now
    // asked first among those at -5.
    EXPECT_EQ(dispatcher.orderedHandlers(), (std::vector<eng::TouchHandler*>{&trigger, &older, &newer}));
}

TEST(TouchDispatchTest, EveryWayATouchStopsShortIsOneCancellation)
{
    struct Case {
        const char* name;
        std::function<void(eng::TouchDispatcher&)> stop;
        Log after;  // what the claimer hears from the stop on
    };
    // A second finger cancels the first and then begins as a touch of its own, so the claimer
    // hears both, in that order. The other two ways start no new touch.
    const Case cases[] = {
        {"a second finger", [](eng::TouchDispatcher& d) { d.touchBegan(2, {9, 9}); }, {"a cancelled", "a began"}},
        {"touches switched off", [](eng::TouchDispatcher& d) { d.setDispatchEvents(false); }, {"a cancelled"}},
        {"cancel all", [](eng::TouchDispatcher& d) { d.cancelAllTouches(); }, {"a cancelled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::TouchDispatcher dispatcher;
        Log log;
        Recorder claimer("a", &log, true);
        dispatcher.addTargetedDelegate(&claimer, 0, true);
        dispatcher.touchBegan(1, {5, 5});
        dispatcher.touchMoved(1, {6, 6});
        // Drops what finger 1 logged so far, so that the comparison covers only the stop.
        log.clear();
        c.stop(dispatcher);
        EXPECT_EQ(log, c.after);
        // The stopped finger's later moves and lift go nowhere.
        log.clear();
        // In the first case finger 2 is in progress by now, and the claimer must still not get
        // finger 1's events in its place.
        dispatcher.touchMoved(1, {7, 7});
        dispatcher.touchEnded(1, {7, 7});
        EXPECT_EQ(log, Log{});
    }
}

TEST(TouchDispatchTest, ACancelAskedForWhileATouchEndsLeavesThatTouchAlone)
{
    // A tap that pauses the game cancels every touch, but its own end goes on.
    eng::TouchDispatcher dispatcher;
    Log log;
    // The button calls back into the dispatcher from within its own touchEnded(), while the touch
    // is being ended.
    struct PausingButton : Recorder {
        using Recorder::Recorder;
        eng::TouchDispatcher* dispatcher = nullptr;
        void touchEnded(eng::Touch* touch) override
        {
            Recorder::touchEnded(touch);
            dispatcher->cancelAllTouches();
        }
    } button("button", &log, true);
    // Set before the first touch, because touchEnded() goes through this pointer.
    button.dispatcher = &dispatcher;
    dispatcher.addTargetedDelegate(&button, 0, true);
    tap(dispatcher, {1, 1});
    // The log holds one end and no "button cancelled": a touch finishes in one way only.
    EXPECT_EQ(log, (Log{"button began", "button ended"}));
    EXPECT_FALSE(dispatcher.hasTouchInProgress());
}

TEST(TouchDispatchTest, AHandlerAddedIntoAKeptPlaceStaysBehindThoseAddedAfterIt)
{
    eng::TouchDispatcher dispatcher;
    Log log;
    Recorder under("under", &log);
    Recorder over("over", &log);
    // A place goes in and comes out: 0 asks for a new one, which is written back, and any other
    // value asks for that same place again.
    uint64_t underPlace = 0;
    uint64_t overPlace = 0;
    dispatcher.addTargetedDelegate(&under, -144, true, &underPlace);
    dispatcher.addTargetedDelegate(&over, -144, true, &overPlace);
    // 0 stands for "no place yet", so it can never be given out as a real place.
    EXPECT_NE(underPlace, 0u);
    EXPECT_NE(underPlace, overPlace);

    dispatcher.removeDelegate(&under);
    dispatcher.addTargetedDelegate(&under, -144, true, &underPlace);
    // Without the saved place `under` would return as the newest and be asked before `over`.
    EXPECT_EQ(dispatcher.orderedHandlers(), (std::vector<eng::TouchHandler*>{&over, &under}));
    // A place of 0 is a fresh one: the newest.
    dispatcher.removeDelegate(&under);
    underPlace = 0;
    dispatcher.addTargetedDelegate(&under, -144, true, &underPlace);
    EXPECT_EQ(dispatcher.orderedHandlers(), (std::vector<eng::TouchHandler*>{&under, &over}));
}

// Fixture for tests that send touches through the director's dispatcher to layers and menus on a
// running scene.
class TouchLayersTest : public EngineTest {};

TEST_F(TouchLayersTest, AMenuSwitchedOnAgainStaysBehindTheMenuPutOverIt)
{
    eng::Scene* scene = runNewScene();
    eng::Layer* overlay = eng::Layer::create();
    scene->addChild(overlay);
    OneItemMenu under;  // a full-window button, say
    // Centred on (100, 100), it reaches from -100 to 300 on both axes. So (250, 250) lies on this
    // item alone, while kOnItem lies on both.
    under.item->setContentSize({400, 400});
    under.menu->setTouchPriority(-144);
    overlay->addChild(under.menu);
    OneItemMenu over;  // a small button over it
    over.menu->setTouchPriority(-144);
    overlay->addChild(over.menu);

    // Switching off removes the registration and switching on adds a new one; the menu has to keep
    // its place in between, or it would come to lie over the later menu.
    under.menu->setTouchEnabled(false);
    under.menu->setTouchEnabled(true);
    tap(director(), kOnItem);
    EXPECT_EQ(over.activations, 1);
    EXPECT_EQ(under.activations, 0);
    tap(director(), {250, 250});
    EXPECT_EQ(under.activations, 1);

    // Taken off the stage and put back, it is the newest again.
    eng::RefPtr<eng::Menu> keep(under.menu);
    // Passing false skips the clean-up, so it is leaving the stage that gives up the place in the
    // order.
    overlay->removeChild(under.menu, false);
    overlay->addChild(under.menu);
    tap(director(), kOnItem);
    // The same tap that went to `over` before now goes to `under`, whose count rises from 1 to 2.
    EXPECT_EQ(under.activations, 2);
    EXPECT_EQ(over.activations, 1);
}

TEST_F(TouchLayersTest, ClaimerDestroyedByALaterHandlerOfTheSameTouchIsNotCalledAgain)
{
    eng::Scene* scene = runNewScene();
    Log log;
    // Claims without swallowing, so the touch is passed on to `killer` while `doomed` is already
    // among its claimers.
    TapLayer* doomed = TapLayer::create("doomed", &log, -10, false);
    TapLayer* killer = TapLayer::create("killer", &log, 0);
    scene->addChild(doomed);
    scene->addChild(killer);
    killer->onBegan = [&] { doomed->removeFromParentAndCleanup(true); };
    runFrames(1, 0);  // the pool lets go: the scene holds the only reference
    // With a single reference left, the removal in the hook really destroys the layer, and a later
    // call to it would use freed memory.
    ASSERT_EQ(doomed->referenceCount(), 1);

    director().touchBegan(1, {1, 1});
    director().touchMoved(1, {2, 2});
    director().touchEnded(1, {2, 2});
    // The destroyed layer hears nothing after its "began", not even a cancellation, while `killer`
    // gets the rest of the touch.
    EXPECT_EQ(log, (Log{"doomed began", "killer began", "killer moved", "killer ended"}));
}

TEST_F(TouchLayersTest, LayersAndMenusRegisterOnStageWithTheirDefaultPriorities)
{
    eng::Scene* scene = runNewScene();
    Log log;
    // Each name is the recorder's priority. They sit right beside the defaults, -128 for a menu
    // and 0 for a layer, so the order alone shows both values to within one step.
    Recorder before("-129", &log), between("-1", &log), after("1", &log);
    director().addTargetedDelegate(&before, -129, false);
    director().addTargetedDelegate(&between, -1, false);
    director().addTargetedDelegate(&after, 1, false);

    eng::Layer* layer = eng::Layer::create();
    layer->setTouchEnabled(true);
    OneItemMenu menu;
    // The holder is filled off stage, so layer and menu enter together when it is added to the
    // scene.
    eng::Node* holder = eng::Node::create();
    holder->addChild(layer);
    holder->addChild(menu.menu);
    EXPECT_FALSE(director().isRegistered(layer)) << "off stage";
    EXPECT_FALSE(director().isRegistered(menu.menu)) << "off stage";

    scene->addChild(holder);
    EXPECT_EQ(director().orderedHandlers(),
              (std::vector<eng::TouchHandler*>{&before, menu.menu, &between, layer, &after}));
    EXPECT_EQ(layer->getTouchPriority(), 0);
    EXPECT_EQ(menu.menu->getTouchPriority(), -128);

    // On stage, switching touches off or on takes effect at once, unlike before the holder was
    // added.
    layer->setTouchEnabled(false);
    EXPECT_FALSE(director().isRegistered(layer));
    layer->setTouchEnabled(true);
    EXPECT_TRUE(director().isRegistered(layer));

    holder->removeFromParentAndCleanup(true);
    EXPECT_EQ(director().orderedHandlers(), (std::vector<eng::TouchHandler*>{&before, &between, &after}));
    // The recorders live on this test's stack while the dispatcher belongs to the director, so
    // they must be taken out before they go.
    director().removeDelegate(&before);
    director().removeDelegate(&between);
    director().removeDelegate(&after);
}

TEST_F(TouchLayersTest, MenuClaimsOnlyWhenVisibleEnabledAndOnAVisibleEnabledItem)
{
    struct Case {
        const char* name;
        bool parentVisible, menuVisible, menuEnabled, itemVisible, itemEnabled;
        eng::Vec2 at;
        bool claims;
    };
    // Each case after the first two changes one condition of the first and must lose the claim by
    // that alone. The edge case taps (120, 110), the item's corner, which still counts as on it.
    const Case cases[] = {
        {"all shown and enabled", true, true, true, true, true, kOnItem, true},
        {"item's edge", true, true, true, true, true, {120, 110}, true},
        {"parent hidden", false, true, true, true, true, kOnItem, false},
        {"menu hidden", true, false, true, true, true, kOnItem, false},
        {"menu disabled", true, true, false, true, true, kOnItem, false},
        {"item hidden", true, true, true, false, true, kOnItem, false},
        {"item disabled", true, true, true, true, false, kOnItem, false},
        {"beside the item", true, true, true, true, true, kOffItem, false},
    };
    eng::Scene* scene = runNewScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        // Stands behind the menu, at 0 against -128, and hears a touch only if the menu lets it
        // pass. An empty log therefore means the menu claimed it.
        Recorder behind("behind", &log, true);
        director().addTargetedDelegate(&behind, 0, true);
        OneItemMenu menu;
        eng::Node* parent = eng::Node::create();
        parent->addChild(menu.menu);
        scene->addChild(parent);
        parent->setVisible(c.parentVisible);
        menu.menu->setVisible(c.menuVisible);
        menu.menu->setEnabled(c.menuEnabled);
        menu.item->setVisible(c.itemVisible);
        menu.item->setEnabled(c.itemEnabled);

        director().touchBegan(1, c.at);
        // The selection shows the claim while the finger is still down; the activation is only
        // known after the lift.
        EXPECT_EQ(menu.item->isSelected(), c.claims);
        director().touchEnded(1, c.at);
        EXPECT_EQ(log.empty(), c.claims) << "the menu swallows what it claims";
        EXPECT_EQ(menu.activations, c.claims ? 1 : 0);
        EXPECT_FALSE(menu.item->isSelected());

        // Both the recorder and the OneItemMenu end with this round, so neither may stay
        // registered or on stage.
        director().removeDelegate(&behind);
        parent->removeFromParentAndCleanup(true);
    }
}

TEST_F(TouchLayersTest, ItemIsActivatedWhenTheFingerLiftsOverIt)
{
    struct Case {
        const char* name;
        std::vector<eng::Vec2> path;  // down, moves..., up
        int firstActivations, secondActivations;
    };
    // The second item covers y from 140 to 160, clear of the first, which ends at 110.
    constexpr eng::Vec2 kOnSecond{100, 150};
    // The item under the finger at the lift counts, not the one first pressed, which is how a
    // slide activates the second item. The last case starts at (200, 200), off both items, so the
    // menu never claims the touch and the later move onto an item does nothing.
    const Case cases[] = {
        {"down and up on it", {kOnItem, kOnItem}, 1, 0},
        {"slides off", {kOnItem, kOffItem, kOffItem}, 0, 0},
        {"slides off and back", {kOnItem, kOffItem, {110, 95}, {110, 95}}, 1, 0},
        {"slides to the other item", {kOnItem, kOnSecond, kOnSecond}, 0, 1},
        {"down beside, up on it", {kOffItem, kOnItem, kOnItem}, 0, 0},
    };
    eng::Scene* scene = runNewScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneItemMenu menu;
        int secondActivations = 0;
        eng::MenuItem* second = eng::MenuItem::create([&](eng::Ref*) { ++secondActivations; });
        second->setContentSize({40, 20});
        second->setPosition(kOnSecond);
        menu.menu->addChild(second);
        scene->addChild(menu.menu);

        director().touchBegan(1, c.path.front());
        // Sends the points between the first and the last. A path of two points has none, so the
        // finger lifts without having moved.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) director().touchMoved(1, c.path[i]);
        director().touchEnded(1, c.path.back());
        EXPECT_EQ(menu.activations, c.firstActivations);
        EXPECT_EQ(secondActivations, c.secondActivations);
        // The handlers refer to this round's counters, so the menu goes before they do.
        menu.menu->removeFromParentAndCleanup(true);
    }
}

TEST_F(TouchLayersTest, OverlappingItemsGiveTheTouchToTheFirstInChildOrder)
{
    // Two items covering the same point: A (added first) and B. Each case
    // sets their z orders and which can take touches; `winner` is the item
    // activated by a tap on the overlap ('-' for none).
    struct Case {
        const char* name;
        int zA, zB;
        bool aVisible, aEnabled;
        char winner;
    };
    // Child order is by z, then by order of adding. With z 2 and 1, B comes first although A was
    // added before it. An item that is hidden or disabled is passed over in favour of the next one
    // at that point.
    const Case cases[] = {
        {"same z: the one added first", 0, 0, true, true, 'A'},
        {"lower z first, though drawn below", 1, 2, true, true, 'A'},
        {"lower z first, though added later", 2, 1, true, true, 'B'},
        {"first one hidden: the one beneath", 0, 0, false, true, 'B'},
        {"first one disabled: the one beneath", 0, 0, true, false, 'B'},
    };
    eng::Scene* scene = runNewScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string activated = "-";
        // The handler refers to this round's `activated`, so the menu is removed before the round
        // ends. `name` is captured as a pointer to a string literal, which stays valid.
        auto makeItem = [&](const char* name, eng::Vec2 at) {
            eng::MenuItem* item = eng::MenuItem::create([&activated, name](eng::Ref*) { activated = name; });
            item->setContentSize({40, 20});
            item->setPosition(at);
            return item;
        };
        eng::MenuItem* a = makeItem("A", kOnItem);
        // B covers x from 90 to 130 and y from 95 to 115, so the tap at (112, 106) falls on both
        // items.
        eng::MenuItem* b = makeItem("B", {110, 105});  // covers A's upper right quarter
        eng::Menu* menu = eng::Menu::create();
        menu->addChild(a, c.zA);
        menu->addChild(b, c.zB);
        a->setVisible(c.aVisible);
        a->setEnabled(c.aEnabled);
        scene->addChild(menu);

        director().touchBegan(1, {112, 106});
        director().touchEnded(1, {112, 106});
        EXPECT_EQ(activated, std::string(1, c.winner));
        menu->removeFromParentAndCleanup(true);
    }
}

TEST_F(TouchLayersTest, ItemDisabledWhileTheFingerIsDownIsNotActivated)
{
    eng::Scene* scene = runNewScene();
    OneItemMenu menu;
    scene->addChild(menu.menu);
    director().touchBegan(1, kOnItem);
    // The menu has already claimed the touch by now, so it has to look at the item's state again
    // when the finger lifts.
    menu.item->setEnabled(false);
    director().touchEnded(1, kOnItem);
    EXPECT_EQ(menu.activations, 0);
}

TEST_F(TouchLayersTest, OverlayOpenedByATapTakesOnlyTheNextTouch)
{
    eng::Scene* scene = runNewScene();
    Log log;
    OneItemMenu menu;
    TapLayer* overlay = nullptr;
    // The handler runs while the lift is being dispatched, so the overlay enters the stage and
    // registers in the middle of it.
    menu.item->setHandler([&](eng::Ref*) {
        overlay = TapLayer::create("overlay", &log, -200);
        scene->addChild(overlay);
    });
    scene->addChild(menu.menu);

    director().touchBegan(1, kOnItem);
    director().touchMoved(1, kOnItem);
    director().touchEnded(1, kOnItem);
    // At -200 the overlay precedes the menu at -128, but it must not hear the end of the touch
    // that opened it.
    EXPECT_EQ(log, Log{}) << "the overlay entered during the tap";
    ASSERT_NE(overlay, nullptr);
    // Its registration is in force as soon as that touch is over, with no frame needed in between.
    EXPECT_EQ(director().orderedHandlers().front(), static_cast<eng::TouchHandler*>(overlay));

    tap(director(), kOnItem);
    // The overlay swallows the second tap, so the menu's handler does not run again to open
    // another.
    EXPECT_EQ(log, (Log{"overlay began", "overlay ended"}));
}

TEST_F(TouchLayersTest, ItemBarIconsAreAskedBeforeTheGuardMadeBeforeThem)
{
    // On stage, guard and icons register one by one as they are added. Built off stage, they
    // register only when the bar enters the scene, and have to do so in child order for the icons
    // to count as the newer.
    enum class Built { OnStage, OffStageThenAdded };
    for (Built built : {Built::OnStage, Built::OffStageThenAdded}) {
        SCOPED_TRACE(built == Built::OnStage ? "built on stage" : "built off stage");
        eng::Scene* scene = runNewScene();
        Log log;
        eng::Node* bar = eng::Node::create();
        if (built == Built::OnStage) scene->addChild(bar);
        bar->addChild(TapLayer::create("guard", &log, -140));
        OneItemMenu icons;
        // Puts the icons level with the guard, so only the order of registering decides between
        // them.
        icons.menu->setTouchPriority(-140);
        bar->addChild(icons.menu);
        if (built == Built::OffStageThenAdded) scene->addChild(bar);

        tap(director(), kOnItem);
        EXPECT_EQ(icons.activations, 1);
        EXPECT_EQ(log, Log{}) << "the icon swallowed the touch";

        // This point misses the icon, so the menu declines and the guard behind it takes the
        // touch.
        tap(director(), kOffItem);
        EXPECT_EQ(log, (Log{"guard began", "guard ended"}));
    }
}

TEST_F(TouchLayersTest, TouchesAreOffWhileTheFadeRuns)
{
    eng::Scene* first = runNewScene();
    OneItemMenu menu;
    first->addChild(menu.menu);
    Log log;
    eng::Scene* second = eng::Scene::create();
    second->addChild(TapLayer::create("second", &log, 0));

    // A finger is down before the fade starts, to show what becomes of a touch already in
    // progress.
    director().touchBegan(1, kOnItem);
    ASSERT_TRUE(menu.item->isSelected());
    eng::Director::instance().replaceScene(eng::TransitionFade::create(0.8f, second));
    // After 0.1 s of 0.8 s the fade is still under way, so the running scene is not yet `second`.
    runFrames(1, 0.1f);
    ASSERT_NE(eng::Director::instance().getRunningScene(), second);
    EXPECT_FALSE(director().isDispatchingEvents());
    EXPECT_FALSE(menu.item->isSelected()) << "the touch in progress was cancelled";
    // The finger lifts on the item, yet the cancelled touch must not activate it.
    director().touchEnded(1, kOnItem);
    EXPECT_EQ(menu.activations, 0);

    // A new finger id makes this a fresh touch, so only the switched-off dispatch can keep it from
    // the layer.
    tap(director(), {10, 10}, 2);
    EXPECT_EQ(log, Log{}) << "the incoming scene's layer is on stage but touches are off";

    int frames = framesUntil([&] { return eng::Director::instance().getRunningScene() == second; }, 0.1f);
    ASSERT_GT(frames, 0);
    EXPECT_TRUE(director().isDispatchingEvents());
    // The same point now reaches the layer: the end of the fade turned touches on again.
    tap(director(), {10, 10}, 3);
    EXPECT_EQ(log, (Log{"second began", "second ended"}));
}

TEST_F(TouchLayersTest, KeysAndAPauseCancelTheTouchInProgress)
{
    struct Case {
        const char* name;
        std::function<void()> stop;
    };
    // The keys go through the keypad dispatcher and the pause through the director, yet each has
    // to cancel a touch held by the touch dispatcher.
    const Case cases[] = {
        {"back key", [] { eng::Director::instance().getKeypadDispatcher().backClicked(); }},
        {"menu key", [] { eng::Director::instance().getKeypadDispatcher().menuClicked(); }},
        {"pause", [] { eng::Director::instance().pause(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Scene* scene = runNewScene();
        OneItemMenu menu;
        scene->addChild(menu.menu);
        director().touchBegan(1, kOnItem);
        ASSERT_TRUE(menu.item->isSelected());
        c.stop();
        // Undoes the pause of the last case; the key cases paused nothing. Resuming must not bring
        // the cancelled touch back.
        eng::Director::instance().resume();
        EXPECT_FALSE(menu.item->isSelected());
        director().touchEnded(1, kOnItem);
        EXPECT_EQ(menu.activations, 0) << "the lift after the stop activates nothing";
        // Uses id 1 again, so the cancelled touch must have left nothing behind under that id.
        tap(director(), kOnItem);
        EXPECT_EQ(menu.activations, 1) << "the next tap is a touch as any other";
    }
}

}  // namespace
