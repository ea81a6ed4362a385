// The stage select as a player uses it: locks and stars from the save, the
// snapping list, taps on open and locked days, the chapter sequence into a
// new game, the download of missing archives and the three buttons.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "FrontendFixture.h"
#include "app/LaunchSettings.h"
#include "common/BtnSprite.h"
#include "download/ResourceDownloadLayer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TableView.h"
#include "frontend/CharacterSelectLayer.h"
#include "frontend/StageSelectLayer.h"
#include "frontend/StillLayer.h"
#include "frontend/TitleLayer.h"
#include "game/HelloWorld.h"
#include "save/PrivateUserDefault.h"
#include "support/HttpTestServer.h"
#include "support/PngBytes.h"
#include "support/ZipBuilder.h"

namespace frontend_test {
namespace {

// Plays the stage select through touches and simulated frames and checks the list, the saved
// progress and the scene that follows. Saved days and installed archives are set before the scene
// is shown, since the layer builds its buttons from them and a tap decides by them between the
// chapter sequence and the download. The helpers share one geometry: a list offset stands for a
// day, and the point in the middle of the view hits whichever day is scrolled there. The download
// tests add a local server and wait in real time for its transfers, while the other tests just
// count frames.
class StageSelectTest : public FrontendTest {
protected:
    StageSelectLayer* showStageSelect()
    {
        runScene(StageSelectLayer::scene());
        return runningLayer<StageSelectLayer>();
    }

    // The list's offset that puts `day` in the middle.
    static float dayOffset(StageSelectLayer* select, int day)
    {
        // Monday lies at the largest offset and each later day one cell width lower. With cells of
        // 200 points on a 320 point screen, Monday is at 60 and Wednesday at 60 - 400 = -340.
        return select->getMainMenu()->maxContainerOffset().x - static_cast<float>(day) * select->getCellWidth();
    }

    // The day's button, after scrolling the list to it.
    static BtnSprite* dayButton(StageSelectLayer* select, int day)
    {
        eng::TableView* list = select->getMainMenu();
        // Scrolls first because a table view holds cells just for the days near its view. The list
        // stays at this day afterwards, so a call to this helper also changes what a tap in the
        // middle hits.
        list->setContentOffset({dayOffset(select, day), 0});
        eng::TableViewCell* cell = list->cellAtIndex(static_cast<unsigned>(day));
        // The button carries its day as tag. A null result means that the cell or its button is
        // not there.
        return cell ? dynamic_cast<BtnSprite*>(cell->getChildByTag(day)) : nullptr;
    }

    // The stars' pictures, "" for a missing star.
    static std::vector<std::string> starPictures(BtnSprite* button)
    {
        std::vector<std::string> pictures;
        for (int i = 0; i < StageSelectLayer::kStarCount; ++i) {
            eng::Node* star = button->getChildByTag(StageSelectLayer::kFirstStarTag + i);
            // Keeps a place for an absent star, so the result has kStarCount entries and can be
            // compared with a full vector.
            pictures.push_back(star ? star->getPictureName() : "");
        }
        return pictures;
    }

    // A point on the middle day's button (the list has Monday in the middle at first).
    static eng::Point middleOfList(StageSelectLayer* select)
    {
        eng::TableView* list = select->getMainMenu();
        // Taken from the view and not from its scrolled content, so the point stays the same
        // whatever day is in the middle.
        return list->convertToWorldSpace({list->getViewSize().width / 2, list->getViewSize().height / 2});
    }

    // A drag on the list by dx points that rests before it lets go.
    void dragAndHold(StageSelectLayer* select, float dx)
    {
        const eng::Point start = middleOfList(select);
        touchDown(start);
        advanceFrames(1);
        // Every step past the tap threshold, so the whole way counts.
        const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(dx) / 12)));
        for (int i = 1; i <= steps; ++i) {
            touchMove({start.x + dx * i / steps, start.y});
            advanceFrames(1);
        }
        // Resting lets the drag's speed die away, so the release snaps from this spot instead of
        // flinging the list on.
        runFor(0.2f);
        touchUp({start.x + dx, start.y});
    }

    float listOffset(StageSelectLayer* select) const { return select->getMainMenu()->getContentOffset().x; }
};

TEST_F(StageSelectTest, FreshInstallOpensMondayOnlyWithThreeEmptyStars)
{
    StageSelectLayer* select = showStageSelect();
    ASSERT_NE(select, nullptr);
    // Half the 320 point width less half a cell centres the first cell.
    EXPECT_FLOAT_EQ(listOffset(select), 160 - select->getCellWidth() / 2) << "Monday in the middle";
    const std::vector<std::string> empty(3, "main_result_star_off.png");
    for (int day = 0; day < 5; ++day) {
        SCOPED_TRACE(day);
        BtnSprite* button = dayButton(select, day);
        ASSERT_NE(button, nullptr);
        if (day == 0) {
            EXPECT_EQ(button->getBtnMode(), BtnSprite::kBtnModeNormal);
            EXPECT_EQ(starPictures(button), empty);
        } else {
            EXPECT_EQ(button->getBtnMode(), BtnSprite::kBtnModeLock);
            // A locked day has no star nodes at all, which the helper reports as three empty
            // names, unlike an open day without results.
            EXPECT_EQ(starPictures(button), std::vector<std::string>(3, ""));
        }
    }
}

TEST_F(StageSelectTest, ClearsOpenTheNextDayAndResultsFillTheStars)
{
    struct Case {
        const char* name;
        std::vector<int> clearedDays;
        std::vector<int> badEndingDays;
        std::vector<bool> open;  // Monday .. Friday
        int mondayStars;
    };
    // A day is open if it is Monday or if the day before it is cleared. Tuesday cleared alone
    // therefore opens Wednesday while Tuesday itself stays locked. A clear gives Monday one star
    // and its bad ending a second one.
    const std::vector<Case> cases{
        {"Monday cleared", {0}, {}, {true, true, false, false, false}, 1},
        {"Monday cleared with its bad ending", {0}, {0}, {true, true, false, false, false}, 2},
        {"Tuesday cleared without Monday", {1}, {}, {true, false, true, false, false}, 0},
        {"all cleared", {0, 1, 2, 3}, {}, {true, true, true, true, true}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one save, so both flags of the five days are reset before the case sets
        // its own.
        for (int day = 0; day < 5; ++day) {
            PrivateUserDefault::setStageClear(day, false);
            PrivateUserDefault::setStageBadClear(day, false);
        }
        for (int day : c.clearedDays) PrivateUserDefault::setStageClear(day, true);
        for (int day : c.badEndingDays) PrivateUserDefault::setStageBadClear(day, true);

        StageSelectLayer* select = showStageSelect();
        for (int day = 0; day < 5; ++day) {
            BtnSprite* button = dayButton(select, day);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getBtnMode() != BtnSprite::kBtnModeLock, c.open[static_cast<std::size_t>(day)])
                << "day " << day;
        }
        std::vector<std::string> stars(3, "main_result_star_off.png");
        // Stars light up from the first tag onwards: two stars expect on, on, off.
        for (int i = 0; i < c.mondayStars; ++i) stars[static_cast<std::size_t>(i)] = "main_result_star_on.png";
        EXPECT_EQ(starPictures(dayButton(select, 0)), stars);
        endScene();
    }
}

TEST_F(StageSelectTest, StarsStandInARowOnTheButton)
{
    StageSelectLayer* select = showStageSelect();
    BtnSprite* button = dayButton(select, 0);
    ASSERT_NE(button, nullptr);
    const eng::Size size = button->getContentSize();
    for (int i = 0; i < 3; ++i) {
        eng::Node* star = button->getChildByTag(StageSelectLayer::kFirstStarTag + i);
        ASSERT_NE(star, nullptr);
        const eng::Rect box = star->boundingBox();
        // The factors are shares of the button's size. On a button 200 points wide a star is about
        // 24.4 wide, and the left edges lie at 98, about 122.4 and about 146.9, so the stars touch
        // without a gap.
        EXPECT_NEAR(box.size.width, 0.122137405f * size.width, 1e-3);
        EXPECT_NEAR(box.minX(), 0.49f * size.width + i * box.size.width, 1e-3);
        EXPECT_NEAR(box.minY(), 0.4114713f * size.height, 1e-3);
    }
}

TEST_F(StageSelectTest, PressingAnOpenDayHighlightsItAndItsStars)
{
    StageSelectLayer* select = showStageSelect();
    // Scrolls to Monday as well, which puts the button under the touch that follows.
    BtnSprite* monday = dayButton(select, 0);
    touchDown(middleOfList(select));
    EXPECT_EQ(monday->getBtnMode(), BtnSprite::kBtnModeHighlight);
    auto* star = dynamic_cast<eng::MenuItem*>(monday->getChildByTag(StageSelectLayer::kFirstStarTag));
    ASSERT_NE(star, nullptr);
    EXPECT_TRUE(star->isSelected());
    // Dragged off: the press is given up.
    touchMove({middleOfList(select).x - 40, middleOfList(select).y});
    EXPECT_EQ(monday->getBtnMode(), BtnSprite::kBtnModeNormal);
    EXPECT_FALSE(star->isSelected());
    touchUp({middleOfList(select).x - 40, middleOfList(select).y});
}

TEST_F(StageSelectTest, TapOnALockedDayDoesNothingAndTheListStaysUsable)
{
    StageSelectLayer* select = showStageSelect();
    // Wednesday is locked on a fresh save, and it is centred so that the tap lands on it.
    select->getMainMenu()->setContentOffset({dayOffset(select, 2), 0});
    tapAt(middleOfList(select));
    EXPECT_EQ(dayButton(select, 2)->getBtnMode(), BtnSprite::kBtnModeLock);
    EXPECT_TRUE(select->isStoryTapEnabled());
    EXPECT_EQ(countLogged("I/DesktopHost: reportFlurryWithEvent(ALLDAY_GAME_START)"), 0);
    EXPECT_TRUE(select->getMainMenu()->isTouchEnabled());

    select->getMainMenu()->setContentOffset({dayOffset(select, 0), 0});
    // The same tap on an open day is the counterpart: it closes the story tap and reports one
    // start, which shows that the locked tap had left the list able to respond.
    tapAt(middleOfList(select));
    EXPECT_FALSE(select->isStoryTapEnabled());
    EXPECT_EQ(countLogged("I/DesktopHost: reportFlurryWithEvent(ALLDAY_GAME_START)"), 1);
}

TEST_F(StageSelectTest, TwoQuickTapsStartOnlyTheFirstDay)
{
    // Clearing Monday opens Tuesday, so the second tap is turned down because a day has already
    // been chosen and not because of a lock.
    PrivateUserDefault::setStageClear(0, true);
    // With the archives installed, the first tap goes straight to the day and no download screen
    // gets in between.
    installArchives(0);
    StageSelectLayer* select = showStageSelect();
    const eng::Point monday = middleOfList(select);
    const eng::Point tuesday{monday.x + select->getCellWidth(), monday.y};
    tapAt(monday);
    tapAt(tuesday, 2);
    // Repeats the chosen day itself: the counts of one below show that this tap is not counted
    // again either.
    tapAt(monday, 3);
    advanceFrames(1);
    EXPECT_EQ(select->getSelectStageIndex(), 0);
    EXPECT_EQ(PrivateUserDefault::getCountByStageNumber(0), 1);
    EXPECT_EQ(PrivateUserDefault::getCountByStageNumber(1), 0);
    EXPECT_EQ(countLogged("I/DesktopHost: reportFlurryWithEvent(ALLDAY_GAME_START)"), 1);
    EXPECT_EQ(countLogged("I/DesktopHost: reportGameCountToFlurry(1, 0)"), 1);
    EXPECT_EQ(countLogged("I/DesktopHost: reportFlurryWithEvent(MONDAY_GAME_START)"), 1);
    EXPECT_FALSE(select->getSubMenu()->isTouchEnabled());
}

TEST_F(StageSelectTest, ReleasedBetweenTwoDaysTheListSettlesOnTheNearerOne)
{
    struct Case {
        const char* name;
        float daysDragged;  // from Monday, to the left
        int day;            // where it settles
    };
    const std::vector<Case> cases{
        {"a little short of halfway to Wednesday", 1.4f, 1},
        {"a little past halfway", 1.6f, 2},
        {"back to Monday", 0.3f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageSelectLayer* select = showStageSelect();
        const float cell = select->getCellWidth();
        // A negative distance drags to the left, which lowers the offset and brings later days to
        // the middle.
        dragAndHold(select, -c.daysDragged * cell);
        const float released = listOffset(select);
        // The whole drag must have reached the list, since the timing below is worked out from
        // this offset.
        EXPECT_NEAR(released, dayOffset(select, 0) - c.daysDragged * cell, 0.01f);
        EXPECT_TRUE(select->getMainMenu()->isScrolling()) << "the snap starts at the release";

        // 0.003 s per point travelled.
        const float target = dayOffset(select, c.day);
        // 0.003 s per point at 60 frames a second is 0.18 frames per point. With cells of 200
        // points, 1.4 days leaves 80 points to travel, which takes 14.4 frames, cut to 14.
        const int frames = static_cast<int>(std::fabs(target - released) * 0.003f * 60);
        advanceFrames(frames - 1);
        EXPECT_GT(std::fabs(listOffset(select) - target), 0.5f) << "not there before its time";
        // One frame was held back before, so three more pass the computed end by two frames and
        // cover the fraction that was cut off.
        advanceFrames(3);
        EXPECT_NEAR(listOffset(select), target, 0.01f);
        runFor(0.5f);
        EXPECT_NEAR(listOffset(select), target, 0.01f) << "stays put";
        endScene();
    }
}

TEST_F(StageSelectTest, SnapGoesToTheNearestDayAndFromExactlyHalfwayToTheFartherOne)
{
    struct Case {
        float daysFromMonday;
        int day;
    };
    // Exact halves go to the later day, also at 2.5, where rounding to the even number would give
    // 2 instead of 3.
    const std::vector<Case> cases{{0.49f, 0}, {0.5f, 1}, {1.5f, 2}, {2.5f, 3}, {3.49f, 3}, {3.5f, 4}, {4.0f, 4}};
    StageSelectLayer* select = showStageSelect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.daysFromMonday);
        select->getMainMenu()->setContentOffset({dayOffset(select, 0) - c.daysFromMonday * select->getCellWidth(), 0});
        // Two methods of the same name: the list's one above places the content at an offset,
        // while the layer's one takes no argument and starts the snap from there.
        select->setContentOffset();
        runFor(1.0f);
        EXPECT_FLOAT_EQ(listOffset(select), dayOffset(select, c.day));
    }
}

TEST_F(StageSelectTest, AFlungListComesToRestOnADay)
{
    StageSelectLayer* select = showStageSelect();
    const eng::Point start = middleOfList(select);
    touchDown(start);
    advanceFrames(1);
    for (int i = 1; i <= 4; ++i) {
        touchMove({start.x - 30.0f * i, start.y});
        advanceFrames(1);
    }
    // Lets go right after the last of four moves of 30 points, one per frame, so the list still
    // has speed, unlike after dragAndHold.
    touchUp({start.x - 120, start.y});
    runFor(4.0f);
    const float offset = listOffset(select);
    // Reverses dayOffset: the distance from Monday's offset in cell widths, which is a whole
    // number if the list rests on a day.
    const float days = (dayOffset(select, 0) - offset) / select->getCellWidth();
    EXPECT_NEAR(days, std::round(days), 1e-3) << offset;
    EXPECT_GT(days, 0.5f) << "the fling carried it past Monday";
}

TEST_F(StageSelectTest, ADayWithItsArchivesPlaysItsChapterAndStartsANewGame)
{
    installArchives(0);
    // Leaves an older save with values that differ from the cleared ones, so that the reset to -1
    // and 0 can be seen.
    PrivateUserDefault::setCurrentStageIndex(3);
    PrivateUserDefault::setCurrentStageItemFlag(7);
    StageSelectLayer* select = showStageSelect();
    tapAt(middleOfList(select));
    EXPECT_EQ(select->getChildByTag(StageSelectLayer::kTagDownload), nullptr);
    eng::Node* black = select->getChildByTag(StageSelectLayer::kTagChapter);
    ASSERT_NE(black, nullptr);
    // The chapter picture is the black layer's one child, which is why it can be taken as the
    // front child without a tag.
    ASSERT_EQ(black->getChildrenCount(), 1u);
    eng::Node* chapter = black->getChildren().front();
    EXPECT_EQ(chapter->getPictureName(), "main_chapte_mon.png");
    EXPECT_EQ(chapter->getPosition(), eng::Point(160, 290));

    // Frame by frame from the tap: black from 0.1 s, the chapter from 1.0 s, the change at 2.1 s.
    runFor(0.05f);
    // The checks stand on either side of each change: the waits add up to 0.05, 0.15, 1.05, 2.05
    // and 2.15 s after the tap.
    EXPECT_FALSE(black->isVisible());
    runFor(0.1f);
    EXPECT_TRUE(black->isVisible());
    EXPECT_FALSE(chapter->isVisible());
    runFor(0.9f);
    EXPECT_TRUE(chapter->isVisible());
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex(), 3) << "the old save lasts until the change";
    runFor(1.0f);
    EXPECT_EQ(runningLayer<StageSelectLayer>(), select);
    runFor(0.1f);
    EXPECT_EQ(PrivateUserDefault::getCurrentStageIndex(), -1);
    EXPECT_EQ(PrivateUserDefault::getCurrentStageItemFlag(), 0);
    // The new game becomes the running layer once the scene change is over.
    settle();
    HelloWorld* game = runningLayer<HelloWorld>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getStageIndex(), StageLayer::kMonday);
    EXPECT_FALSE(game->isGameContinued());
}

// The archives a fresh install needs for Monday, served on loopback.
class StageSelectDownloadTest : public StageSelectTest {
protected:
    // The server and its address have to be ready before a test shows the scene. A failed ASSERT
    // in SetUp makes the test framework skip the test's body.
    void SetUp() override
    {
        StageSelectTest::SetUp();
        ASSERT_TRUE(server_.isRunning());
        const std::string served = scratchPath() + "/server/zipgames/";
        fs::create_directories(served);
        // Rows 0 to 2 are needed for any day and row 3 + day for the day itself, which is 3 for
        // Monday.
        for (std::size_t row : {0u, 1u, 2u, 3u}) {
            const _ZipResourceInfo& info = kZipResourceTable[row];
            swtest::ZipBuilder zip;
            zip.folder(info.dirName);
            // Fills each archive with as many pictures as the table lists for it.
            for (int n = 0; n < info.fileCount; ++n)
                zip.file(std::string(info.dirName) + "/p" + std::to_string(n) + ".png", swtest::pngBytes());
            ASSERT_TRUE(zip.writeTo(served + info.fileName));
        }
        // The served root is the parent of "zipgames", so a file there answers under /zipgames/
        // followed by its name. The address ends in a slash for the same reason.
        server_.serveDirectory(scratchPath() + "/server");
        LaunchSettings::current().resourceUrl = server_.url("/zipgames/");
    }

    // Frames until `done` holds; the transfers run on their own thread.
    template <class Condition>
    bool frameUntil(Condition done)
    {
        // Gives up after 3000 rounds, so a stuck transfer fails the test instead of hanging it.
        // The condition is asked again for the result and must not change anything when called.
        for (int i = 0; i < 3000 && !done(); ++i) {
            advanceFrames(1);
            // Simulated frames take hardly any real time, so the pause gives the transfer thread a
            // chance to work.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // A member of the fixture, so it is destroyed after TearDown and still answers while the scene
    // is being taken down.
    swtest::HttpTestServer server_;
};

TEST_F(StageSelectDownloadTest, MissingArchivesAreDownloadedBeforeTheDayStarts)
{
    StageSelectLayer* select = showStageSelect();
    tapAt(middleOfList(select));
    ASSERT_NE(select->getChildByTag(StageSelectLayer::kTagDownload), nullptr);
    EXPECT_EQ(select->getChildByTag(StageSelectLayer::kTagChapter), nullptr);
    // The chapter sequence is the sign that the download has finished, since it was absent just
    // after the tap.
    ASSERT_TRUE(frameUntil([&] { return select->getChildByTag(StageSelectLayer::kTagChapter) != nullptr; }));
    EXPECT_EQ(PrivateUserDefault::getZipResourceFileName(kZipResourceStage1), "mirelund_stage1_20141016.zip");
    EXPECT_FALSE(ResourceDownloadLayer::checkZipResources(0).any());
    // Just past the 2.1 s at which the chapter sequence changes the scene.
    runFor(2.2f);
    settle();
    ASSERT_NE(runningLayer<HelloWorld>(), nullptr);
    EXPECT_EQ(runningLayer<HelloWorld>()->getStageIndex(), StageLayer::kMonday);
}

TEST_F(StageSelectDownloadTest, AFailedDownloadLeadsBackToTheTitle)
{
    // One archive out of the four is refused, set before the tap starts the transfers.
    server_.setFault("/zipgames/mirelund_back_20141014.zip", swtest::HttpFault::notFound());
    StageSelectLayer* select = showStageSelect();
    tapAt(middleOfList(select));
    auto* screen = dynamic_cast<ResourceDownloadLayer*>(select->getChildByTag(StageSelectLayer::kTagDownload));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(frameUntil([&] { return screen->getChildByTag(ResourceDownloadLayer::kTagBackMenu) != nullptr; }));
    eng::Node* back = screen->getChildByTag(ResourceDownloadLayer::kTagBackMenu);
    ASSERT_FALSE(back->getChildren().empty());
    tap(back->getChildren().front());
    settle();
    EXPECT_NE(runningLayer<TitleLayer>(), nullptr);
    // The refused archive is a different one, so this shows that a single failure leaves the
    // character archive's name unsaved as well.
    EXPECT_EQ(PrivateUserDefault::getZipResourceFileName(kZipResourceChara), "") << "nothing saved";
}

TEST_F(StageSelectTest, ButtonsLeadToCharactersGalleryAndTitle)
{
    struct Case {
        int item;  // in menu order: character, still, back
        const char* screen;
    };
    for (const Case& c : {Case{0, "CharacterSelectLayer"}, Case{1, "StillLayer"}, Case{2, "TitleLayer"}}) {
        SCOPED_TRACE(c.screen);
        StageSelectLayer* select = showStageSelect();
        eng::Menu* menu = select->getSubMenu();
        ASSERT_EQ(menu->getChildrenCount(), 3u);
        // Drops the calls made while the scene was opening, so that the comparison sees the tap's
        // sound alone.
        audio().clearCalls();
        tap(menu->getChildren()[static_cast<std::size_t>(c.item)]);
        EXPECT_EQ(audio().callTexts(), std::vector<std::string>{"playEffect(SE_Button2.mp3, false, 1, 0, 1)"});
        settle();
        std::string shown;
        StageSelectLayer* still = runningLayer<StageSelectLayer>();
        // The gallery opens as a child of the stage select, which stays the running layer, while
        // the other two screens replace it. If nothing opened, the name stays empty and the
        // comparison fails.
        if (eng::Node* gallery = still ? still->getChildByTag(StageSelectLayer::kTagStill) : nullptr)
            shown = gallery->getClassName();
        else if (runningLayer<CharacterSelectLayer>())
            shown = "CharacterSelectLayer";
        else if (runningLayer<TitleLayer>())
            shown = "TitleLayer";
        EXPECT_EQ(shown, c.screen);
        endScene();
    }
}

TEST_F(StageSelectTest, TheTitleIsDrawnAtItsPicturesOwnSizeAboveTheList)
{
    StageSelectLayer* select = showStageSelect();
    eng::Node* title = nullptr;
    // Finds the title by its picture among the layer's direct children.
    for (eng::Node* child : select->getChildren())
        if (child->getPictureName() == "main_select_title.png") title = child;
    ASSERT_NE(title, nullptr);
    const eng::Rect box = title->boundingBox();
    EXPECT_GT(box.size.width, 0);
    EXPECT_FLOAT_EQ(box.size.width, title->getContentSize().width);
    EXPECT_FLOAT_EQ(box.size.height, title->getContentSize().height);
    // The small allowance is for rounding where the title's lower edge meets the list's upper
    // edge.
    EXPECT_GE(box.minY(), select->getMainMenu()->boundingBox().maxY() - 1e-3f);
}

TEST_F(StageSelectTest, ButtonsSitBetweenTheListAndTheAdBand)
{
    StageSelectLayer* select = showStageSelect();
    const eng::Rect list = select->getMainMenu()->boundingBox();
    EXPECT_FLOAT_EQ(list.size.width, 320);
    EXPECT_FLOAT_EQ(list.size.height, select->getCellHeight());
    eng::Menu* menu = select->getSubMenu();
    float previousTop = list.minY();
    for (eng::Node* item : menu->getChildren()) {
        // An item's box is in the menu's coordinates and has to be moved to the world before it is
        // compared with the list.
        const eng::Rect box = menu->nodeToWorldTransform().applyToRect(item->boundingBox());
        EXPECT_LE(box.maxY(), previousTop + 1e-3);
        EXPECT_GE(box.minY(), 50.0f);
        // Each item becomes the limit for the next, so the buttons must follow one another
        // downwards without overlapping, from the list's lower edge to no lower than 50 points.
        previousTop = box.minY();
    }
}

}  // namespace
}  // namespace frontend_test
