// Scene layers from tables, the row builders and the picture-name rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "stage/StageTestSupport.h"

namespace {

// Helpers that read a built scene through tags and child order, so that one comparison can state a
// whole menu or a layering.
class StageSceneBuildTest : public StageTest {
protected:
    // Lists the children's tags in the order the menu holds them, without sorting. A null menu
    // gives an empty list, so a missing menu shows up as a failed comparison and not as a crash.
    static std::vector<int> itemTags(const eng::Node* menu)
    {
        std::vector<int> tags;
        if (menu)
            for (const eng::Node* child : menu->getChildren()) tags.push_back(child->getTag());
        return tags;
    }
    // Sorts first, because children added since the last sort may not yet stand in drawing order;
    // the parent's own list is reordered by this. A child that is not there gets the list's size,
    // as if it were drawn last.
    static std::size_t indexInDrawOrder(eng::Node* parent, const eng::Node* child)
    {
        parent->sortAllChildren();
        const auto& children = parent->getChildren();
        return static_cast<std::size_t>(std::find(children.begin(), children.end(), child) - children.begin());
    }
};

TEST_F(StageSceneBuildTest, PictureNamesPreferTheSharedFile)
{
    struct Case {
        std::string name;
        std::string withShared;
        std::string without;
    };
    // The day-0 names of each form, with and without "base" files.
    const Case cases[] = {
        {StageLayer::getFileName(0, 1, 2, 0), "main_stage_base_1_2_0.png", "stage/main_stage_mon_1_2_0.png"},
        {StageLayer::getFileName(1, 5, 2, 0, "_a"), "main_stage_base_5_2_0_a.png", "stage/main_stage_tue_5_2_0_a.png"},
        {StageLayer::getFileName(3, 9, 7), "main_stage_base_9_7.png", "stage/main_stage_thu_9_7.png"},
        {StageLayer::getFileName(4, 2, "door"), "main_stage_base_2_door.png", "stage/main_stage_fri_2_door.png"},
    };
    // The names were worked out while the array was being filled, before any shared picture was
    // written, so they hold the day's own form.
    for (const Case& c : cases) EXPECT_EQ(c.name, c.without);

    // The folder is on the search path set in SetUp, so these files are found by their bare names.
    // The calls below ask again because `name` still holds the earlier answer.
    for (const Case& c : cases) writeWritablePicture("resource/stage_00_base/" + c.withShared, 4, 4);
    EXPECT_EQ(StageLayer::getFileName(0, 1, 2, 0), cases[0].withShared);
    EXPECT_EQ(StageLayer::getFileName(1, 5, 2, 0, "_a"), cases[1].withShared);
    EXPECT_EQ(StageLayer::getFileName(3, 9, 7), cases[2].withShared);
    EXPECT_EQ(StageLayer::getFileName(4, 2, "door"), cases[3].withShared);
    // Another day's own picture of the same numbers loses to it too.
    EXPECT_EQ(StageLayer::getFileName(2, 1, 2, 0), "main_stage_base_1_2_0.png");

    // The shared picture for 1_2_0 exists by now, so the first empty name shows that a day outside
    // the range is turned away even when a shared file would fit.
    for (int day : {7, -1}) {
        EXPECT_EQ(StageLayer::getFileName(day, 1, 2, 0), "");
        EXPECT_EQ(StageLayer::getFileName(day, 1, 2), "");
        EXPECT_EQ(StageLayer::getFileNameForBadClearBackImage(day), "");
    }
}

TEST_F(StageSceneBuildTest, FixedPictureNames)
{
    EXPECT_EQ(StageLayer::getFileNameForBackImage(4), "main_back_4_0.png");
    EXPECT_EQ(StageLayer::getFileNameForBackImage(3, 5), "main_back_3_5.png");
    // The index is the scene number. Pictures mostly run one ahead of it, but scenes 2 and 3 take
    // pictures 4 and 3, and scene 10 has the passage.
    const std::string backgrounds[] = {"main_back_1_0.png", "main_back_2_0.png", "main_back_4_0.png",
                                       "main_back_3_0.png", "main_back_5_0.png", "main_back_6_0.png",
                                       "main_back_7_0.png", "main_back_8_0.png", "main_back_9_0.png",
                                       "main_back_10_0.png", "main_stage_passage.png"};
    for (int scene = 0; scene <= 10; ++scene) EXPECT_EQ(StageLayer::getSceneBackImage(scene), backgrounds[scene]);
    EXPECT_EQ(StageLayer::getSceneBackImage(11), "");
    // Numbers are padded to two digits. 103 comes out as mark 03, so the hundred selects the other
    // kind of picture and is dropped from the name.
    EXPECT_EQ(StageLayer::getFileNameForTablet(7), "main_word_07.png");
    EXPECT_EQ(StageLayer::getFileNameForTablet(103), "main_mark_03.png");
    EXPECT_EQ(StageLayer::getFileNameForBadClearBackImage(4), "ending_bad_fri.png");
}

TEST_F(StageSceneBuildTest, SceneLayerHangsItsTableFromTheTop)
{
    // Only the pictures for sprite 106 and for the extra sprite behind the background are written.
    // The rest of the table is built without pictures, which the checks on sprite 102 and item 12
    // depend on.
    writePicture("stage/main_stage_mon_1_1_0.png", 40, 50);
    writePicture("stage/main_stage_mon_1_20_0.png", 40, 50);
    TestStage* stage = startStage(StageLayer::kMonday);
    eng::Layer* scene = stage->getScene(kSceneIndex0);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getTag(), 1);
    EXPECT_EQ(scene->getZOrder(), 1);

    eng::Node* background = scene->getChildByTag(StageLayer::kSceneBackgroundTag);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->getPictureName(), "main_back_1_0.png");
    // With the anchor in the middle of the top edge and the position at (160, 480), the picture
    // hangs from the top of the 320 x 480 window whatever its height is.
    EXPECT_EQ(background->getAnchorPoint(), eng::Vec2(0.5f, 1.0f));
    EXPECT_EQ(background->getPosition(), eng::Point(160, 480));
    ASSERT_TRUE(scene->getChildByTag(StageLayer::kDarknessTag));
    EXPECT_EQ(scene->getChildByTag(StageLayer::kDarknessTag)->getOpacity(), 0);

    // Sprite 106 from the top-right corner, R(-91.5, -290).
    eng::Node* sprite = scene->getChildByTag(106);
    ASSERT_TRUE(sprite);
    // Offsets are added to the corner, so a negative y runs downwards: 320 - 91.5 = 228.5 and 480
    // - 290 = 190.
    EXPECT_EQ(sprite->getPosition(), eng::Point(320 - 91.5f, 480 - 290));
    EXPECT_EQ(sprite->getPictureName(), "stage/main_stage_mon_1_1_0.png");
    // Sprites whose pictures are missing are left out, and said so once.
    EXPECT_FALSE(scene->getChildByTag(102));
    EXPECT_EQ(log_.count("W/Assets: missing picture stage/main_stage_mon_1_2_0.png"), 1u);

    // The hot spots in table order; items without pictures still belong.
    eng::Node* menu = scene->getChildByTag(StageLayer::kSceneMenuTag);
    EXPECT_EQ(itemTags(menu), (std::vector<int>{1, 4, 8, 6, 7, 10, 12, 14}));
    eng::Node* door = StageLayer::getMenuItem(scene, StageLayer::kSceneMenuTag, 1);
    EXPECT_EQ(door->getContentSize(), eng::Size(80, 115));
    EXPECT_EQ(door->getPosition(), eng::Point(320 - 91.5f, 480 - 220));
    EXPECT_FALSE(StageLayer::getMenuItem(scene, StageLayer::kSceneMenuTag, 6)->isVisible());
    // Item 12 has no picture here, so its size is zero, yet the scale from its row is still set.
    // Scale must not depend on whether the picture loads.
    eng::Node* vase = StageLayer::getMenuItem(scene, StageLayer::kSceneMenuTag, 12);
    EXPECT_EQ(vase->getContentSize(), eng::Size(0, 0));
    EXPECT_FLOAT_EQ(vase->getScale(), 0.24f);

    // The day's tag-20 object lies behind the background.
    eng::Node* behind = scene->getChildByTag(TestStage::kBehindBackgroundTag);
    ASSERT_TRUE(behind);
    // A z-order of 20 alone does not say what lies behind what, since that depends on the
    // background's own order. The position after sorting settles it.
    EXPECT_EQ(behind->getZOrder(), 20);
    EXPECT_LT(indexInDrawOrder(scene, behind), indexInDrawOrder(scene, background));
}

TEST_F(StageSceneBuildTest, SharedPictureIsShownInTheScene)
{
    // This has to be written before the stage starts, because the first scene is built during the
    // start. Sprite 102 is the one left out in the table test above; here the shared file alone is
    // enough to bring it in.
    writeWritablePicture("resource/stage_00_base/main_stage_base_1_2_0.png", 40, 40);
    TestStage* stage = startStage(StageLayer::kMonday);
    eng::Node* sprite = stage->getScene(kSceneIndex0)->getChildByTag(102);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getPictureName(), "main_stage_base_1_2_0.png");
    EXPECT_FLOAT_EQ(sprite->getScale(), 0.334f);
}

TEST_F(StageSceneBuildTest, HotSpotsCallTheStageWithTheirTags)
{
    // A hot spot that takes its size from a picture has no area to hit without one, so the picture
    // is written before the stage is built.
    writePicture("stage/main_stage_mon_1_4_1.png", 30, 30);
    TestStage* stage = startPlaying(StageLayer::kMonday);
    // This is the position item 1 gets from its row, (228.5, 260). It has a size of 80 x 115
    // without any picture, so it takes taps while showing nothing.
    tap({320 - 91.5f, 480 - 220});  // invisible hot spot 1
    tapNode(StageLayer::getMenuItem(stage->getMainScene(), StageLayer::kSceneMenuTag, 10));
    tap({5, 470});  // nothing there
    EXPECT_EQ(stage->taps, (std::vector<int>{1, 10}));
}

TEST_F(StageSceneBuildTest, PassageAndEmptyScenesHaveNoMenu)
{
    TestStage* stage = startStage(StageLayer::kTuesday);
    // A scene with no hot spots gets no menu node at all, not an empty one, so code that looks up
    // the menu must expect null. No move is made first: starting Tuesday already builds scene 4.
    EXPECT_FALSE(stage->getScene(kSceneIndex4)->getChildByTag(StageLayer::kSceneMenuTag));
    // No frame is played before the checks, so a move with `false` has to build the new layer
    // within the call.
    stage->moveScene(kSceneIndexPassage, false);
    eng::Layer* passage = stage->getScene(kSceneIndexPassage);
    ASSERT_TRUE(passage);
    EXPECT_EQ(passage->getChildByTag(StageLayer::kSceneBackgroundTag)->getPictureName(), "main_stage_passage.png");
    EXPECT_FALSE(passage->getChildByTag(StageLayer::kSceneMenuTag));
}

TEST_F(StageSceneBuildTest, BuildFlagMarksAMoveBuildAndRefusesASecond)
{
    TestStage* stage = startStage(StageLayer::kMonday);
    // A build with `true` leaves two marks: the under-way flag is down again when the call
    // returns, and the trigger stays up until the next frame.
    ASSERT_TRUE(stage->createSceneLayer(kSceneIndex1, true));
    EXPECT_FALSE(stage->isCreatingSceneLayer());
    EXPECT_TRUE(stage->getTrigerCreatingSceneLayer());

    play(0.1f);  // the frame consumes the trigger
    // The trigger was cleared by the frame above, so this shows that a build with `false` does not
    // raise it again.
    ASSERT_TRUE(stage->createSceneLayer(kSceneIndex2, false));
    EXPECT_FALSE(stage->isCreatingSceneLayer());
    EXPECT_FALSE(stage->getTrigerCreatingSceneLayer());

    stage->markBuildUnderWay();
    eng::Layer* shown = stage->getScene(kSceneIndex2);
    // The qualified call goes past TestStage's override, which hands `false` to the base and so
    // would never meet the refusal. The base refuses only a flagged build while another is under
    // way.
    EXPECT_EQ(stage->StageLayer::createSceneLayer(kSceneIndex3, true), nullptr);
    // A refused build must change nothing: scene 2 is the same layer as before and scene 3 has not
    // appeared.
    EXPECT_EQ(stage->getScene(kSceneIndex2), shown);
    EXPECT_FALSE(stage->getScene(kSceneIndex3));
    // The under-way flag is still up, but an unflagged build is not stopped by it. The null comes
    // from the index, as 11 lies past the last scene with a background.
    EXPECT_EQ(stage->createSceneLayer(static_cast<_SceneIndexs>(11), false), nullptr);
}

TEST_F(StageSceneBuildTest, NodeOperationsChangeABuiltScene)
{
    // Each pair holds the picture the node starts with and the one it is changed to: 1_1 for
    // sprite 106, 1_3 for menu item 6.
    writePicture("stage/main_stage_mon_1_1_0.png", 40, 50);
    writePicture("stage/main_stage_mon_1_1_2.png", 40, 50);
    writePicture("stage/main_stage_mon_1_3_0.png", 40, 50);
    writePicture("stage/main_stage_mon_1_3_2.png", 40, 50);
    TestStage* stage = startStage(StageLayer::kMonday);
    eng::Layer* scene = stage->getMainScene();

    stage->setVisibleSprite(scene, 106, false);
    EXPECT_FALSE(scene->getChildByTag(106)->isVisible());
    // Giving a sprite a new picture also shows it again. A caller that wants it to stay hidden
    // must hide it after the change, not before.
    stage->setNodeSpriteFrameName(scene, 106, StageLayer::getFileName(0, 1, 1, 2));
    EXPECT_TRUE(scene->getChildByTag(106)->isVisible());
    EXPECT_EQ(scene->getChildByTag(106)->getPictureName(), "stage/main_stage_mon_1_1_2.png");

    // Item 6 starts hidden, as the table test checks, so here too the new picture is what makes it
    // visible.
    stage->setNodeMenuItemFrameName(scene, StageLayer::kSceneMenuTag, 6, StageLayer::getFileName(0, 1, 3, 2));
    eng::MenuItem* item = StageLayer::getMenuItem(scene, StageLayer::kSceneMenuTag, 6);
    EXPECT_TRUE(item->isVisible());
    EXPECT_EQ(item->getPictureName(), "stage/main_stage_mon_1_3_2.png");
    stage->setVisibleMenuItem(scene, StageLayer::kSceneMenuTag, 6, false);
    EXPECT_FALSE(item->isVisible());

    // Missing nodes are left alone.
    stage->setVisibleSprite(scene, 9999, true);
    stage->setVisibleMenuItem(scene, 9999, 6, true);
    stage->setNodeMenuItemFrameName(nullptr, StageLayer::kSceneMenuTag, 6, "x.png");
    // Item 6 was hidden just before these calls. Had one of them strayed to the real menu in spite
    // of the wrong tag or the null view, it would be visible now.
    EXPECT_FALSE(item->isVisible());
}

}  // namespace
