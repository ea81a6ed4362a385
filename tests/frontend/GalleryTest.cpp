// The still gallery over the stage select (pages, earned stills, the
// full-screen view, closing) and the character introduction's cards.
#include <map>

#include "FrontendFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "frontend/CharacterSelectLayer.h"
#include "frontend/StageSelectLayer.h"
#include "frontend/StillLayer.h"
#include "frontend/TitleLayer.h"
#include "save/PrivateUserDefault.h"

namespace frontend_test {
namespace {

// Reaches the gallery the way a player does, through the stage select's button, and reads its
// state from child tags and picture names.
class GalleryTest : public FrontendTest {
protected:
    // The stage select with the gallery opened by its button.
    StillLayer* openGallery()
    {
        runScene(StageSelectLayer::scene());
        select_ = runningLayer<StageSelectLayer>();
        if (!select_) return nullptr;
        // The gallery button is found by its position in the sub menu, index 1, so reordering that
        // menu breaks this helper.
        tap(select_->getSubMenu()->getChildren()[1]);
        // Null when the tap opened nothing, since dynamic_cast passes null through; callers assert
        // on it before going on.
        return dynamic_cast<StillLayer*>(select_->getChildByTag(StageSelectLayer::kTagStill));
    }

    static eng::Node* button(StillLayer* gallery, int menuTag)
    {
        eng::Node* menu = gallery->getChildByTag(menuTag);
        // Each of these menus is addressed by its first item. A missing or empty menu gives null,
        // which tap() reports as a failure.
        return menu && !menu->getChildren().empty() ? menu->getChildren().front() : nullptr;
    }

    // What the page shows: day picture, page number, and the still when earned ("" when not).
    static std::vector<std::string> shown(StillLayer* gallery)
    {
        eng::MenuItemSprite* thumbnail = gallery->getThumbnail();
        // The thumbnail's visibility is checked through the whole tree, so a still hidden by
        // itself or by a parent reads as "" and not as its last picture name.
        return {gallery->getChildByTag(StillLayer::kTagDayPicture)->getPictureName(),
                gallery->getChildByTag(StillLayer::kTagPageNumber)->getPictureName(),
                thumbnail && thumbnail->isVisibleInTree() ? thumbnail->getPictureName() : ""};
    }

    // Set by openGallery; the closing test uses it to reach the stage select underneath.
    StageSelectLayer* select_ = nullptr;
};

TEST_F(GalleryTest, PagesShowTheirDayPictureNumberAndOnlyEarnedStills)
{
    // Days count from 0. The bad ending of day 0 earns page 0, still removal of day 1 earns page
    // 5, and the bad ending of day 4 earns page 9; the seven other pages must stay empty.
    PrivateUserDefault::setStageBadClear(0, true);
    PrivateUserDefault::setStillRemoval(1, true);
    PrivateUserDefault::setStageBadClear(4, true);
    StillLayer* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    // Indexed by page, while the page pictures count from 1. Days 1 to 5 own 1, 2, 1, 1 and 5
    // pages, so the day picture repeats where a day has several.
    const std::vector<std::vector<std::string>> pages{
        {"main_introduct_day_1.png", "main_introduct_page_1.png", "ending_bad_mon.png"},
        {"main_introduct_day_2.png", "main_introduct_page_2.png", ""},
        {"main_introduct_day_2.png", "main_introduct_page_3.png", ""},
        {"main_introduct_day_3.png", "main_introduct_page_4.png", ""},
        {"main_introduct_day_4.png", "main_introduct_page_5.png", ""},
        {"main_introduct_day_5.png", "main_introduct_page_6.png", "still/main_still_2.png"},
        {"main_introduct_day_5.png", "main_introduct_page_7.png", ""},
        {"main_introduct_day_5.png", "main_introduct_page_8.png", ""},
        {"main_introduct_day_5.png", "main_introduct_page_9.png", ""},
        {"main_introduct_day_5.png", "main_introduct_page_10.png", "ending_bad_fri.png"},
    };
    for (std::size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(gallery->getPage(), static_cast<int>(page));
        EXPECT_EQ(shown(gallery), pages[page]);
        // Also tapped on the last page: ten taps from page 0 would reach 10 if the gallery did not
        // stop at 9.
        tap(button(gallery, StillLayer::kTagNextMenu));
        advanceFrames(1);
    }
    // The pages do not wrap: next on the last and previous on the first only redraw.
    EXPECT_EQ(gallery->getPage(), 9);
    EXPECT_EQ(shown(gallery), pages[9]);
    for (int i = 0; i < 9; ++i) tap(button(gallery, StillLayer::kTagPrevMenu));
    // The nine taps above have already reached page 0. Clearing here leaves just the extra tap to
    // count, which must still play its one sound although the page stays.
    audio().clearCalls();
    tap(button(gallery, StillLayer::kTagPrevMenu));
    advanceFrames(1);
    EXPECT_EQ(gallery->getPage(), 0);
    EXPECT_EQ(shown(gallery), pages[0]);
    EXPECT_EQ(audio().countCalls("playEffect"), 1u);
}

// Walks the pages with nothing saved as earned: the thumbnail stays hidden and a tap on the
// placeholder must not create the full-screen menu.
TEST_F(GalleryTest, WithNothingEarnedTheMiddleOfTheFrameDoesNothing)
{
    StillLayer* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    for (int page = 0; page < StillLayer::kPageCount; ++page) {
        SCOPED_TRACE(page);
        EXPECT_FALSE(gallery->getThumbnail()->isVisible());
        tap(gallery->getChildByTag(StillLayer::kTagPlaceholder));
        EXPECT_EQ(gallery->getChildByTag(StillLayer::kTagFullScreenMenu), nullptr);
        tap(button(gallery, StillLayer::kTagNextMenu));
    }
}

TEST_F(GalleryTest, MondaysBadEndingEarnsPageZeroAndTheFirstStillPageOne)
{
    // Asks the static rule directly, so no scene is needed. The two kinds of progress are kept
    // apart: day 0's bad ending earns page 0 alone, and its still removal then adds page 1 but not
    // page 2.
    PrivateUserDefault::setStageBadClear(0, true);
    for (int page = 0; page < StillLayer::kPageCount; ++page) EXPECT_EQ(StillLayer::isPageEarned(page), page == 0);
    PrivateUserDefault::setStillRemoval(0, true);
    EXPECT_TRUE(StillLayer::isPageEarned(1));
    EXPECT_FALSE(StillLayer::isPageEarned(2));
}

TEST_F(GalleryTest, AnEarnedStillOpensFullScreenFromItsSourceAndATapGoesBack)
{
    // Each name is both a sheet frame and a file, of different sizes, so
    // the full-screen picture shows which one was taken.
    struct Case {
        int page;
        bool fromFile;
    };
    // The pages must ascend, because the loop below moves forward with the next button only.
    // fromFile tells whether the full-screen picture is expected from the PNG file or from the
    // sheet frame.
    const std::vector<Case> cases{{0, false}, {1, true}, {2, false}, {5, true}, {8, true}, {9, false}};
    // Earns both kinds of still for all five days, so that each page in the cases has a thumbnail
    // to tap.
    for (int day = 0; day < 5; ++day) {
        PrivateUserDefault::setStageBadClear(day, true);
        PrivateUserDefault::setStillRemoval(day, true);
    }
    for (int page = 0; page < StillLayer::kPageCount; ++page) {
        const std::string still = StillLayer::pageInfo(page).still;
        // Done before the gallery opens. The file is 100 x 150 points for each still; a sheet
        // frame of 320 x 480 is added only where the manifest has none, so a manifest frame keeps
        // its own size.
        writePicture("iphonehd/" + still, 100, 150);
        const eng::Size frame = manifestSize(still);
        if (frame.width == 0) addPictureFrame(still, 320, 480);
    }
    StillLayer* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    // Measured once, then compared with the thumbnail's scaled box on each page tested.
    const eng::Size placeholder = gallery->getChildByTag(StillLayer::kTagPlaceholder)->getContentSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        while (gallery->getPage() < c.page) tap(button(gallery, StillLayer::kTagNextMenu));
        advanceFrames(1);
        eng::MenuItemSprite* thumbnail = gallery->getThumbnail();
        // The thumbnail keeps the size of the placeholder it stands on.
        EXPECT_NEAR(thumbnail->boundingBox().size.width, placeholder.width, 1e-3);
        // Cleared in each round, so the two counts below belong to this page's opening and closing
        // alone.
        clearLog();
        tap(thumbnail);
        EXPECT_EQ(countLogged("I/DesktopHost: showIconAd(4)"), 1);
        auto* menu = gallery->getChildByTag(StillLayer::kTagFullScreenMenu);
        ASSERT_NE(menu, nullptr);
        auto* still = dynamic_cast<eng::MenuItemSprite*>(menu->getChildren().front());
        ASSERT_NE(still, nullptr);
        EXPECT_EQ(still->getPictureName(), StillLayer::pageInfo(c.page).still);
        // The content size is taken before scaling, so it still shows the source: 100 x 150 for
        // the file, 320 x 480 for the frame.
        EXPECT_EQ(still->getContentSize(), c.fromFile ? eng::Size(100, 150) : eng::Size(320, 480));
        // It covers the window.
        const eng::Rect box = menu->nodeToWorldTransform().applyToRect(still->boundingBox());
        // The scaled box must cover the 320 x 480 window, give or take 0.01 for rounding. A 100 x
        // 150 file needs a scale of 3.2 for that: 100 * 3.2 = 320 and 150 * 3.2 = 480.
        EXPECT_LE(box.minX(), 0.01f);
        EXPECT_LE(box.minY(), 0.01f);
        EXPECT_GE(box.maxX(), 319.99f);
        EXPECT_GE(box.maxY(), 479.99f);

        // A tap anywhere on it (even over the arrows) goes back to the page.
        tap(button(gallery, StillLayer::kTagNextMenu));
        advanceFrames(1);
        EXPECT_EQ(gallery->getChildByTag(StillLayer::kTagFullScreenMenu), nullptr);
        // The tap landed where the next arrow stands, so an unchanged page proves that the
        // full-screen picture took the touch.
        EXPECT_EQ(gallery->getPage(), c.page);
        EXPECT_EQ(countLogged("I/DesktopHost: showIconAd(3)"), 1);
    }
}

TEST_F(GalleryTest, ClosingFadesOutRemovesTheGalleryOnceAndLeavesTheStageSelectUsable)
{
    StillLayer* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    // Holds a reference, so that the gallery can still be asked for its parent and its actions
    // after the stage select has dropped it.
    eng::RefPtr<StillLayer> watch(gallery);
    // While it is open nothing below reacts.
    tap(select_->getSubMenu()->getChildren()[2]);
    settle();
    // Item 2 leads to the title, as the end of this test shows. Settling gives a transition time
    // to finish, so a tap that got through would be seen here.
    ASSERT_EQ(runningLayer<StageSelectLayer>(), select_);

    clearLog();
    tap(button(gallery, StillLayer::kTagCloseMenu));
    // Six frames into the fade: the gallery must still be attached, with its dim layer already
    // below opacity 200. The 18 frames that follow bring it to 0.4 s, by when it must be gone.
    runFor(0.1f);
    EXPECT_EQ(gallery->getParent(), select_) << "still fading";
    EXPECT_LT(gallery->getChildByTag(StillLayer::kTagDim)->getOpacity(), 200);
    runFor(0.3f);
    EXPECT_EQ(gallery->getParent(), nullptr);
    EXPECT_EQ(select_->getChildByTag(StageSelectLayer::kTagStill), nullptr);
    EXPECT_EQ(countLogged("I/DesktopHost: showIconAd(3)"), 1) << "left the stage once";
    // An action left running could act on the gallery again after its removal.
    EXPECT_EQ(gallery->numberOfRunningActions(), 0u);

    // The same button that did nothing under the open gallery must now change the scene.
    tap(select_->getSubMenu()->getChildren()[2]);
    settle();
    EXPECT_NE(runningLayer<TitleLayer>(), nullptr);
}

// Shows the character introduction as the first scene and finds an open card by its type among the
// layer's children.
class CharacterTest : public FrontendTest {
protected:
    CharacterSelectLayer* showCharacters()
    {
        runScene(CharacterSelectLayer::scene());
        return runningLayer<CharacterSelectLayer>();
    }

    static CharacterDetail* openCard(CharacterSelectLayer* characters)
    {
        for (eng::Node* child : characters->getChildren())
            if (auto* card = dynamic_cast<CharacterDetail*>(child)) return card;
        // Null means that no card is open, which the tests use to check closing as well as
        // opening.
        return nullptr;
    }
};

TEST_F(CharacterTest, EachButtonOpensItsCardAndTheCardsBackButtonClosesIt)
{
    struct Case {
        const char* button;
        const char* card;
    };
    const std::vector<Case> cases{
        {"main_introduct_btn_1.png", "main_introduct_details_1.png"},
        {"main_introduct_btn_2.png", "main_introduct_details_2.png"},
        {"main_introduct_btn_3.png", "main_introduct_details_3.png"},
        {"main_introduct_btn_4.png", "main_introduct_details_4.png"},
        {"main_introduct_btn_5.png", "main_introduct_details_5.png"},
    };
    CharacterSelectLayer* characters = showCharacters();
    ASSERT_NE(characters, nullptr);
    eng::Menu* menu = characters->getMainMenu();
    // Fatal on a mismatch, because the loop below uses the same index for the menu's items and the
    // cases.
    ASSERT_EQ(menu->getChildrenCount(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.button);
        eng::Node* item = menu->getChildren()[i];
        ASSERT_EQ(item->getPictureName(), c.button);
        tap(item);
        CharacterDetail* card = openCard(characters);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getPictureName(), c.card);
        EXPECT_EQ(card->getPosition(), eng::Point(160, 240));
        EXPECT_EQ(card->getZOrder(), 4);

        // While it is open the buttons underneath do not react.
        for (eng::Node* other : menu->getChildren()) tap(other);
        // The screen's back button, where the card's own does not cover it.
        eng::Node* screenBack = characters->getChildByTag(CharacterSelectLayer::kTagBackMenu);
        const eng::Rect backBox =
            screenBack->nodeToWorldTransform().applyToRect(screenBack->getChildren().front()->boundingBox());
        // Two points below the top edge of the back button, on its centre line, since the card's
        // own button covers other parts of it.
        tapAt({backBox.midX(), backBox.maxY() - 2});
        advanceFrames(1);
        // Counts the cards instead of calling openCard, which stops at the first and would miss a
        // second one opened by the taps above.
        int cards = 0;
        for (eng::Node* child : characters->getChildren()) cards += dynamic_cast<CharacterDetail*>(child) ? 1 : 0;
        EXPECT_EQ(cards, 1);
        EXPECT_EQ(runningLayer<CharacterSelectLayer>(), characters);

        eng::Node* back = card->getChildByTag(CharacterDetail::kBackMenuTag);
        ASSERT_NE(back, nullptr);
        tap(back->getChildren().front());
        advanceFrames(1);
        EXPECT_EQ(openCard(characters), nullptr);
        // The next round taps this menu again, so closing a card has to enable it.
        EXPECT_TRUE(menu->isEnabled());
    }
    // With no card open, the screen's back button works again and leads to the stage select;
    // settle() waits out the transition.
    tap(characters->getChildByTag(CharacterSelectLayer::kTagBackMenu)->getChildren().front());
    settle();
    EXPECT_NE(runningLayer<StageSelectLayer>(), nullptr);
}

TEST_F(CharacterTest, ButtonsStandInTwoRowsBesideTheCentreLineWithTheThirdBelow)
{
    CharacterSelectLayer* characters = showCharacters();
    eng::Menu* menu = characters->getMainMenu();
    // Keyed by picture name, so the checks do not depend on the menu's order. A missing button
    // gives a default Rect through operator[], and the checks then fail instead of crashing.
    std::map<std::string, eng::Rect> boxes;
    for (eng::Node* item : menu->getChildren())
        boxes[item->getPictureName()] = menu->nodeToWorldTransform().applyToRect(item->boundingBox());
    // x = 160 is the middle of the 320-point window: button 1 ends there and button 4 begins
    // there. The top edges of buttons 1, 2 and 3 step down by 75 points each, 380, 305 and 230,
    // and button 3 is centred on the line.
    EXPECT_FLOAT_EQ(boxes["main_introduct_btn_1.png"].maxX(), 160);
    EXPECT_FLOAT_EQ(boxes["main_introduct_btn_4.png"].minX(), 160);
    EXPECT_FLOAT_EQ(boxes["main_introduct_btn_1.png"].maxY(), 380);
    EXPECT_FLOAT_EQ(boxes["main_introduct_btn_2.png"].maxY(), 305);
    EXPECT_FLOAT_EQ(boxes["main_introduct_btn_3.png"].midX(), 160);
    EXPECT_FLOAT_EQ(boxes["main_introduct_btn_3.png"].maxY(), 230);
}

}  // namespace
}  // namespace frontend_test
