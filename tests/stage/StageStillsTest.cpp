// Stills behind the curtain, chapter and bad-ending layers, blinking
// lights and darkness.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "save/PrivateUserDefault.h"
#include "stage/StageTestSupport.h"

namespace {

class StageStillsTest : public StageTest {
protected:
    // Looks the still up afresh on each call, since it comes and goes while the curtain runs. The
    // result is null when no still is up.
    eng::Node* still() const { return stage()->getChildByTag(StageLayer::kStillTag); }
    eng::Node* darkness(eng::Node* view) const { return view->getChildByTag(StageLayer::kDarknessTag); }
};

TEST_F(StageStillsTest, StillFadesInBehindTheCurtainAndIsRecordedAsSeen)
{
    // File numbers start at 1 and still numbers at 0, so still 2 is main_still_3.png.
    writePicture("still/main_still_3.png", 32, 48);
    TestStage* stage = startPlaying(StageLayer::kMonday);
    eng::Node* blackout = stage->getBlackOutLayer();
    blackout->setOpacity(0);  // as a scene move leaves it
    EXPECT_FALSE(PrivateUserDefault::getStillRemoval(2));

    stage->showStillImage(2);
    // The record is made by the call itself, before the picture is on the stage; at 0.25 s there
    // is still nothing under the tag.
    EXPECT_TRUE(PrivateUserDefault::getStillRemoval(2));
    play(0.25f);
    EXPECT_TRUE(blackout->isVisible());
    // The band lies around the half-way value, 127, and leaves room for the frame steps of the
    // fade.
    EXPECT_GT(blackout->getOpacity(), 90);
    EXPECT_LT(blackout->getOpacity(), 170);
    EXPECT_FALSE(still());

    play(0.45f);  // 0.7 s: added at 0.625 s, under a black still whole
    ASSERT_TRUE(still());
    EXPECT_EQ(still()->getPictureName(), "still/main_still_3.png");
    EXPECT_FLOAT_EQ(still()->getScale(), 10.0f);  // covers the window
    EXPECT_EQ(still()->getPosition(), eng::Point(160, 240));
    EXPECT_EQ(blackout->getOpacity(), 255);

    // This makes 1.3 s in all, just past the 1.25 s at which the fade ends. The curtain is then
    // hidden and not merely transparent.
    play(0.6f);  // the black lifts over 0.5 s from 0.75 s
    EXPECT_FALSE(blackout->isVisible());
    ASSERT_TRUE(still());

    // Showing the same still again must keep the record; it is set, not toggled.
    stage->showStillImage(2);
    EXPECT_TRUE(PrivateUserDefault::getStillRemoval(2));
}

TEST_F(StageStillsTest, StillTenCutsToBlackAtOnce)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    // Starting from 0 makes sure that the 255 found one frame later comes from the call and not
    // from an earlier state of the curtain.
    stage->getBlackOutLayer()->setOpacity(0);
    stage->showStillImage(StageLayer::kStillNoInstantBlack);
    play(1.0f / 60);
    EXPECT_EQ(stage->getBlackOutLayer()->getOpacity(), 255);
    play(0.5f);
    EXPECT_FALSE(still());  // no picture: the curtain runs all the same
    play(1.0f);
    EXPECT_FALSE(stage->getBlackOutLayer()->isVisible());
}

TEST_F(StageStillsTest, RemovingAStillTakesItAwayWhileTheScreenIsBlack)
{
    writePicture("still/main_still_1.png", 16, 24);
    TestStage* stage = startPlaying(StageLayer::kMonday);
    stage->removeStillImage();  // no still: the curtain stays down
    // No action was started on the curtain, so a needless removal does not darken the screen.
    EXPECT_EQ(stage->getBlackOutLayer()->numberOfRunningActions(), 0u);

    // Unlike showStillImage, this puts the still up at once and without the curtain.
    stage->addStillImage(0, StageLayer::kStillTag);
    ASSERT_TRUE(still());
    stage->removeStillImage();
    // The still is there at 0.6 s and gone at 0.65 s, which brackets the same 0.625 s at which
    // showStillImage adds one. Taken away earlier, it would vanish in plain view.
    play(0.6f);
    EXPECT_TRUE(still());
    play(0.05f);
    EXPECT_FALSE(still());
    EXPECT_TRUE(stage->getBlackOutLayer()->isVisible());
    play(1.0f);
    EXPECT_FALSE(stage->getBlackOutLayer()->isVisible());

    stage->addStillImage(0, StageLayer::kStillTag);
    // This way out runs no curtain, so the still is gone before any frame is played.
    stage->removeStillImageNoBlackOut();
    EXPECT_FALSE(still());
}

TEST_F(StageStillsTest, ChapterAndBadEndingLayers)
{
    writePicture("main_stage_office.png", 32, 40);
    writePicture("ending_bad_tue.png", 16, 24);
    TestStage* stage = startStage(StageLayer::kTuesday);
    ASSERT_TRUE(stage->getChapterBackImage());
    EXPECT_EQ(stage->getChapterBackImage()->getPictureName(), "main_stage_office.png");
    // The width would need 320 / 32 = 10 and the height 12. The larger is taken, since at 10 the
    // picture would be only 400 high and leave 80 uncovered.
    EXPECT_FLOAT_EQ(stage->getChapterBackImage()->getScale(), 12.0f);  // covers: 480 / 40
    EXPECT_EQ(stage->getChapterBlackout()->getZOrder(), 6);

    // The layer comes back unattached and the caller hangs it on the stage; the tag serves as its
    // z-order too.
    stage->addChild(stage->createBadEndingLayer(StageLayer::kTuesday), StageLayer::kBadEndingTag,
                    StageLayer::kBadEndingTag);
    ASSERT_TRUE(stage->getBadClearBackImage());
    EXPECT_EQ(stage->getBadClearBackImage()->getPictureName(), "ending_bad_tue.png");
    // The picture and its blackout are both built hidden, so whoever plays the ending has to show
    // them.
    EXPECT_FALSE(stage->getBadClearBackImage()->isVisible());
    ASSERT_TRUE(stage->getBadClearBlackout());
    EXPECT_FALSE(stage->getBadClearBlackout()->isVisible());
    EXPECT_EQ(stage->getBadClearSprite(2), stage->getBadClearBlackout());
}

TEST_F(StageStillsTest, DarknessOfEachLevel)
{
    // The index is the light level. The values do not rise with it: level 3 is nearly clear and
    // level 4 equals level 0, so levels must not be compared to tell which is darker.
    const int expected[] = {0, 80, 160, 10, 0, 200};
    for (int level = 0; level <= 5; ++level) EXPECT_EQ(StageLayer::getDarknessOpacity(level), expected[level]);
    // A level outside 0 to 5 gets 80, the same as level 1.
    for (int outside : {-1, 6, 99}) EXPECT_EQ(StageLayer::getDarknessOpacity(outside), 80);
}

TEST_F(StageStillsTest, LightingFadesTheCurrentSceneAndLaterScenesStartDark)
{
    TestStage* stage = startPlaying(StageLayer::kMonday);
    eng::Node* dark = darkness(stage->getMainScene());
    stage->setLightStatus(StageLayer::kLightStatus2, 1.0f);
    EXPECT_EQ(stage->getLightStatus(), 2);
    play(0.5f);
    // Half of the way from 0 to 160 is 80. One frame moves the fade by about 2.7, so 4 allows for
    // a frame either way.
    EXPECT_NEAR(dark->getOpacity(), 80, 4);
    play(0.55f);
    EXPECT_EQ(dark->getOpacity(), 160);

    stage->setLightStatus(StageLayer::kLightStatus5, 2.0f);
    play(0.5f);
    stage->setLightStatus(StageLayer::kLightStatus0);  // at once, and the fade stops
    EXPECT_EQ(dark->getOpacity(), 0);
    // The fade to 200 had 1.5 s left when it was cut off. Playing on shows that it does not come
    // back to pull the opacity up.
    play(1.0f);
    EXPECT_EQ(dark->getOpacity(), 0);

    // Half a second of waiting comes before half a second of fading: nothing has changed at 0.4 s,
    // and at 1.05 s the fade is over.
    stage->setLightStatus(StageLayer::kLightStatus1, 0.5f, 0.5f);
    play(0.4f);
    EXPECT_EQ(dark->getOpacity(), 0);
    play(0.65f);
    EXPECT_EQ(dark->getOpacity(), 80);

    stage->moveScene(kSceneIndex1, false);
    // The new scene is dark from the start, with no frame played and no fade of its own.
    EXPECT_EQ(darkness(stage->getMainScene())->getOpacity(), 80);
}

TEST_F(StageStillsTest, BlinkingLightTiming)
{
    // `at` counts from the moment the light is added, not from the sample before. A null `frame`
    // leaves the picture unchecked.
    struct Sample {
        float at;
        int opacity;  // -1: between 1 and 254
        const char* frame;
    };
    struct Case {
        float lead, pause;
        bool fadeInFirst;
        std::vector<Sample> samples;
    };
    // Frame delay 0.1: each phase fades over 0.09 s while the three frames
    // play over 0.3 s.
    const Case cases[] = {
        {0, 1.0f, true,
         {{0.05f, -1, "ef_item_light_1.png"}, {0.1f, 255, nullptr}, {0.15f, 255, "ef_item_light_2.png"},
          {0.35f, -1, "ef_item_light_3.png"}, {0.4f, 0, nullptr}, {0.45f, 0, "ef_item_light_2.png"},
          {1.2f, 0, nullptr}, {1.65f, -1, nullptr}, {1.75f, 255, nullptr}}},
        {0, 1.0f, false,
         {{0.05f, -1, "ef_item_light_3.png"}, {0.2f, 0, nullptr}, {1.25f, 0, nullptr}, {1.45f, 255, nullptr}}},
        {0.5f, 1.0f, true, {{0.45f, 255, "ef_item_light_1.png"}, {0.55f, -1, nullptr}, {0.65f, 255, nullptr}}},
    };
    TestStage* stage = startPlaying(StageLayer::kMonday);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lead " << c.lead << " fade-in first " << c.fadeInFirst);
        eng::Sprite* light = c.lead > 0 ? stage->createBlinkSprite(0.1f, c.lead, c.pause, c.fadeInFirst)
                                        : stage->createBlinkSprite(0.1f, c.pause, c.fadeInFirst);
        ASSERT_TRUE(light);
        stage->addChild(light);
        float now = 0;
        for (const Sample& sample : c.samples) {
            SCOPED_TRACE(sample.at);
            // Only the time since the last sample is played. The samples are multiples of 0.05 s,
            // three frames each, so rounding to whole frames does not add up to a drift.
            play(sample.at - now);
            now = sample.at;
            if (sample.opacity < 0) {
                EXPECT_GT(light->getOpacity(), 0);
                EXPECT_LT(light->getOpacity(), 255);
            } else {
                EXPECT_EQ(light->getOpacity(), sample.opacity);
            }
            if (sample.frame) {
                EXPECT_EQ(light->getPictureName(), sample.frame);
            }
        }
        light->removeFromParent();
    }
}

TEST_F(StageStillsTest, BlinkingHotSpotInACloseUp)
{
    TestStage* stage = startPlaying(StageLayer::kThursday);
    stage->addPickUpLayer(24);
    // The cast is needed to reach the normal and selected images, on which the blinking is
    // checked.
    auto* item = dynamic_cast<eng::MenuItemSprite*>(
        StageLayer::getMenuItem(stage->getSubScene(), StageLayer::kSceneMenuTag, 107));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isVisible());
    ASSERT_TRUE(item->getNormalImage());
    ASSERT_TRUE(item->getSelectedImage());
    // The blink runs on the image and not on the item, and it is already running while the item is
    // hidden.
    EXPECT_EQ(item->getNormalImage()->numberOfRunningActions(), 1u);
    EXPECT_EQ(item->getPosition(), eng::Point(160, 480 - 317));
}

}  // namespace
