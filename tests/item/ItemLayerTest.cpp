/*
 * Exercises a real ItemLayer as a player would: nodes are tapped, frames advanced, and the bar,
 * the enlarged picture and the reports to the delegate are then compared with what is expected.
 * The fixture packs its pictures into a sheet, puts the layer over a touch-counting layer in a
 * running scene, and supplies names and event flags through callbacks that read its own fields.
 * Delegate events and audio calls pile up within a test, so a test either clears them or expects
 * running totals. Pictures move over time, so checks that depend on an animation first run enough
 * frames for it to reach the wanted point.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "engine/objects/Array.h"
#include "engine/objects/String.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "item/ItemLayer.h"
#include "item/ItemPictureNames.h"

namespace {

using play_test::CountingLayer;
using play_test::PlayFixture;

// Stands in for the game layer: writes down what the inventory reports.
class RecordingDelegate : public ItemDelegate {
public:
    void removedItem(const ItemInfo* item) override { events.push_back("removed " + text(item)); }
    void closedItem(const ItemInfo* item) override { events.push_back("closed " + text(item)); }
    void tapItem(const ItemInfo* item) override { events.push_back("tap " + text(item)); }
    void tapItemItem(const ItemInfo* item) override { events.push_back("tapItemItem " + text(item)); }
    std::vector<std::string> events;

private:
    // The status is read as the report arrives, so the text also shows whether the layer changed
    // it before reporting: opening item 3 gives "tap 3/3", not "tap 3/2".
    static std::string text(const ItemInfo* item)
    {
        return std::to_string(item->getIndex()) + "/" + std::to_string(item->getStatus());
    }
};

// The large pictures have other proportions than the square icons, so fitting one into an icon
// gives two candidate scales, 50/120 and 50/150, and a test can tell which was used.
constexpr float kLargeWidth = 120, kLargeHeight = 150, kIconSize = 50;

// The layer keeps using delegate_ and callbacks that capture this fixture, so both must outlive
// it; TearDown drops the scene before the fixture's members are destroyed.
class ItemLayerTest : public PlayFixture {
protected:
    // The base set-up comes first because the render device and the scene come from it, and the
    // sheet is loaded before the layer is created so that its frames can be found.
    void SetUp() override
    {
        PlayFixture::SetUp();
        play_test::TestSheet sheet;
        sheet.add("main_item_box.png", 310, 70);
        // The empty icon is as large as the others, so a bar that mixes icons and placeholders
        // keeps even spacing.
        sheet.add("main_item_icon_00.png", kIconSize, kIconSize);
        sheet.add("main_item_window.png", 260, 310);
        sheet.add("main_item_putou.png", 36, 36);
        sheet.add("main_item_select.png", 52, 52);
        // Item 13 has no icon of its own: it shows the empty icon.
        for (const char* name : {"main_item_02.png", "main_item_03a.png", "main_item_03b.png", "main_item_03c.png",
                                 "main_item_06a.png", "main_item_06b.png", "main_item_12.png", "main_item_13.png",
                                 "main_item_14c.png", "anim_12_1.png", "anim_12_2.png"})
            sheet.add(name, kLargeWidth, kLargeHeight);
        // Item 3 has only the icons a and b although it has three large pictures, and both sides
        // of item 6 share one icon.
        for (const char* name : {"main_item_icon_03a.png", "main_item_icon_03b.png", "main_item_icon_06.png",
                                 "main_item_icon_12.png", "main_item_icon_14c.png"})
            sheet.add(name, kIconSize, kIconSize);
        ASSERT_TRUE(sheet.load(platform().renderDevice()));

        // Lies under the inventory and counts the touches that the inventory lets through.
        below_ = CountingLayer::create(0);
        scene()->addChild(below_);
        layer_ = ItemLayer::create();
        ASSERT_NE(layer_, nullptr);
        layer_->setDelegate(&delegate_);
        // The callback returns a bare character pointer, so the text must live in a member; a
        // local string would be gone before the layer could read it. The pointer holds until the
        // next call.
        layer_->setItemNameSource([this](ItemInfo* item) {
            lastName_ = "name of " + std::to_string(item->getIndex());
            return lastName_.c_str();
        });
        // The field is read at the time of the call, so a test can change the flags after set-up;
        // an empty optional means that there is no stage.
        layer_->setEventFlagSource([this] { return eventFlag_; });
        scene()->addChild(layer_, 3, 3);
    }

    // Passes on the result of addItem, which is false for a refused item. With `show` the frame
    // opens at once, and with `animated` the picture flies out of its icon.
    bool add(int index, int status = 0, bool show = false, bool animated = false)
    {
        eng::RefPtr<ItemInfo> item(ItemInfo::create(index, status));
        return layer_->addItem(item.get(), show, animated);
    }
    // Null when the item has no icon; tap() then records a failure instead of crashing. The node
    // is looked up afresh on each call, so callers need not care whether a status change replaces
    // it.
    eng::MenuItemToggle* icon(int index) const
    {
        return dynamic_cast<eng::MenuItemToggle*>(layer_->getIconItem(index));
    }
    eng::MenuItem* closeButton() const
    {
        eng::Menu* menu = layer_->getItemFrameMenu();
        return menu && !menu->getChildren().empty() ? dynamic_cast<eng::MenuItem*>(menu->getChildren()[0]) : nullptr;
    }
    // Null while no large picture is open, which lets tests use it as a check as well as a target
    // for taps.
    eng::MenuItem* largePictureButton() const
    {
        eng::Menu* menu = layer_->getItemMenu();
        return menu && !menu->getChildren().empty() ? dynamic_cast<eng::MenuItem*>(menu->getChildren()[0]) : nullptr;
    }
    // This menu exists only while an item is shown inside another, so null is an expected answer
    // here.
    eng::MenuItem* innerItemButton() const
    {
        eng::Node* menu = layer_->getChildByTag(ItemLayer::kTagInnerItemMenu);
        return menu && !menu->getChildren().empty() ? dynamic_cast<eng::MenuItem*>(menu->getChildren()[0]) : nullptr;
    }
    // Select the icon, then tap it again: the frame opens (animated).
    void openByTouch(int index)
    {
        // The item must not be selected beforehand: the first tap selects it, and the second
        // deselects it and opens the frame. The 18 frames that follow let the opening finish.
        tap(icon(index));
        tap(icon(index));
        runFor(0.3f);
    }
    // An icon carries its item's index as tag and placeholders share one tag, so the list shows
    // the bar's content from left to right.
    std::vector<int> iconTags() const
    {
        std::vector<int> tags;
        for (eng::Node* child : layer_->getIconMenu()->getChildren()) tags.push_back(child->getTag());
        return tags;
    }
    bool frameIsOpen() const
    {
        return layer_->getItemFrameSprite()->isVisible() && layer_->getItemFrameBackLayer()->isVisible() &&
               layer_->getBackDummyMenu()->isVisible();
    }
    // Not the plain opposite of frameIsOpen: if only some of the parts are hidden, both return
    // false, so a half-closed frame fails either check.
    bool frameIsClosed() const
    {
        return !layer_->getItemFrameSprite()->isVisible() && !layer_->getItemFrameBackLayer()->isVisible() &&
               !layer_->getBackDummyMenu()->isVisible() && layer_->getShowItemId() == 0;
    }
    // Counts from the last clearCalls(), or from the start of the test if there was none.
    std::size_t soundsPlayed(const std::string& file)
    {
        std::size_t count = 0;
        for (const auto& call : audio().calls())
            if (call.name == "playEffect" && !call.args.empty() && call.args[0] == file) ++count;
        return count;
    }

    ItemLayer* layer_ = nullptr;
    CountingLayer* below_ = nullptr;
    RecordingDelegate delegate_;
    // Zero means a stage with no event flag set, which differs from having no stage.
    std::optional<int> eventFlag_ = 0;
    std::string lastName_;
};

TEST(ItemPictureNamesTest, LettersFollowIndexAndStatus)
{
    struct Case {
        int index, status;
        bool surface;
        const char* large;
        const char* icon;
    };
    // Letters do not rise with the status: item 14 gives a for 0, g for 21 and c for 24. The large
    // picture and the icon choose theirs separately, so item 3 with status 3 pairs 03c with icon
    // 03a. Turning to the back changes item 8 to 08b but leaves item 12 without a letter.
    const Case cases[] = {
        {14, 24, true, "main_item_14c.png", "main_item_icon_14c.png"},
        {3, 3, true, "main_item_03c.png", "main_item_icon_03a.png"},
        {3, 4, true, "main_item_03c.png", "main_item_icon_03a.png"},
        {3, 2, true, "main_item_03b.png", "main_item_icon_03b.png"},
        {3, 6, true, "main_item_03a.png", "main_item_icon_03b.png"},
        {4, 6, true, "main_item_04b.png", "main_item_icon_04b.png"},
        {4, 2, true, "main_item_04a.png", "main_item_icon_04b.png"},
        {6, 0, true, "main_item_06a.png", "main_item_icon_06.png"},
        {8, 0, false, "main_item_08b.png", "main_item_icon_08.png"},
        {15, 16, true, "main_item_15b.png", "main_item_icon_15b.png"},
        {16, 33, true, "main_item_16f.png", "main_item_icon_16f.png"},
        {14, 21, true, "main_item_14g.png", "main_item_icon_14g.png"},
        {14, 0, true, "main_item_14a.png", "main_item_icon_14a.png"},
        {19, 35, true, "main_item_19b.png", "main_item_icon_19b.png"},
        {19, 34, true, "main_item_19a.png", "main_item_icon_19a.png"},
        {12, 5, false, "main_item_12.png", "main_item_icon_12.png"},
        {1, 0, true, "main_item_01.png", "main_item_icon_01.png"},
        {26, 3, true, "main_item_26.png", "main_item_icon_26.png"},
    };
    for (const Case& c : cases) {
        const ItemPictureNames names = itemPictureNames(c.index, c.status, c.surface);
        EXPECT_EQ(names.large, c.large) << c.index << "/" << c.status;
        EXPECT_EQ(names.icon, c.icon) << c.index << "/" << c.status;
    }
}

TEST_F(ItemLayerTest, HeldItemsNameTheirPicturesForTheirStatus)
{
    ASSERT_TRUE(add(14, 24));
    ASSERT_TRUE(add(3, 3));
    EXPECT_EQ(layer_->getItemFileName(14), "main_item_14c.png");
    EXPECT_EQ(layer_->getItemIconFileName(14), "main_item_icon_14c.png");
    EXPECT_EQ(icon(14)->getPictureName(), "main_item_icon_14c.png");
    EXPECT_EQ(layer_->getItemFileName(3), "main_item_03c.png");
    EXPECT_EQ(icon(3)->getPictureName(), "main_item_icon_03a.png");
    // An item that is not held has an empty file name.
    EXPECT_EQ(layer_->getItemFileName(99), "");

    // A status change must reach both the large picture's name and the icon already in the bar.
    layer_->changeItemStatus(3, 2);
    EXPECT_EQ(layer_->getItemFileName(3), "main_item_03b.png");
    EXPECT_EQ(icon(3)->getPictureName(), "main_item_icon_03b.png");
    // Without a frame of its own the icon shows the empty one.
    ASSERT_TRUE(add(13));
    EXPECT_EQ(icon(13)->getPictureName(), "main_item_icon_00.png");
}

TEST_F(ItemLayerTest, PlaceholdersFillTheBarAndIconsStayCentred)
{
    const eng::Rect box = layer_->getChildByTag(ItemLayer::kTagItemBox)->boundingBox();
    // The box is measured in the layer's space and the icons in the world's, so the comparison
    // relies on the layer lying unscaled at the origin. Five icons must span four steps of icon
    // width plus spacing.
    auto expectCentred = [&] {
        const auto& children = layer_->getIconMenu()->getChildren();
        // Ends only the lambda, and must come before front() and back(), which need at least one
        // child.
        ASSERT_FALSE(children.empty());
        const eng::Point first = worldCentre(children.front()), last = worldCentre(children.back());
        EXPECT_NEAR((first.x + last.x) / 2, box.midX(), 0.01);
        EXPECT_NEAR(first.y, box.midY() - 1, 0.01);
        EXPECT_NEAR(last.x - first.x, (children.size() - 1) * (kIconSize + ItemLayer::kIconSpacing), 0.01);
    };
    constexpr int P = ItemLayer::kTagPlaceholder;
    EXPECT_EQ(iconTags(), (std::vector<int>{P, P, P, P, P}));

    ASSERT_TRUE(add(12));
    ASSERT_TRUE(add(6));
    EXPECT_EQ(iconTags(), (std::vector<int>{12, 6, P, P, P}));
    for (eng::Node* child : layer_->getIconMenu()->getChildren()) {
        if (child->getTag() != P) continue;
        auto* placeholder = dynamic_cast<eng::MenuItemSprite*>(child);
        ASSERT_NE(placeholder, nullptr);
        // Placeholders take up room in the row but can be neither seen nor tapped.
        EXPECT_FALSE(placeholder->isEnabled());
        EXPECT_EQ(placeholder->getNormalImage()->getOpacity(), 0);
        EXPECT_EQ(placeholder->getPictureName(), "main_item_icon_00.png");
    }
    expectCentred();

    layer_->removeItem(12);
    EXPECT_EQ(iconTags(), (std::vector<int>{6, P, P, P, P}));
    // Adding is not reported, so the removal is the only event after two additions.
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"removed 12/0"}));
    expectCentred();

    // With item 6 this makes six, one more than the five places of an empty bar: no placeholder is
    // left, and the row grows while staying centred.
    for (int index : {1, 2, 3, 4, 5}) ASSERT_TRUE(add(index));
    EXPECT_EQ(iconTags(), (std::vector<int>{6, 1, 2, 3, 4, 5}));
    expectCentred();
}

TEST_F(ItemLayerTest, RefusesWhatItCannotHold)
{
    EXPECT_FALSE(layer_->addItem(nullptr));
    // Index 0 cannot be an item, because the shown and selected ids use 0 for none.
    EXPECT_FALSE(add(0));
    ASSERT_TRUE(add(12, 1));
    // A second item with the same index is refused whole: the held one keeps status 1 instead of
    // 7, and the request to show it opens nothing.
    EXPECT_FALSE(add(12, 7, true));
    EXPECT_EQ(layer_->getItemInfo(12)->getStatus(), 1);
    EXPECT_EQ(layer_->getItems()->count(), 1u);
    EXPECT_EQ(layer_->getShowItemId(), 0);

    // Removing, changing or showing an item that is not held does nothing and reports nothing.
    layer_->removeItem(13);
    layer_->changeItemStatus(13, 2);
    layer_->showItemFrame(13, true);
    EXPECT_TRUE(delegate_.events.empty());
    EXPECT_EQ(layer_->getShowItemId(), 0);
    EXPECT_FALSE(layer_->isSelectedItem(12));
}

TEST_F(ItemLayerTest, TappingIconsSelectsThenOpensTheFrame)
{
    ASSERT_TRUE(add(12));
    ASSERT_TRUE(add(14, 24));

    tap(icon(12));
    EXPECT_EQ(layer_->getSelectedItemId(), 12);
    // With a second argument the status must match too, so item 12 with status 0 is not selected
    // as 12/1.
    EXPECT_TRUE(layer_->isSelectedItem(12, 0));
    EXPECT_FALSE(layer_->isSelectedItem(12, 1));
    EXPECT_EQ(icon(12)->getSelectedIndex(), 1u);

    tap(icon(14));
    EXPECT_EQ(layer_->getSelectedItemId(), 14);
    // Only one icon is selected at a time; choosing 14 turns 12 back to its plain picture.
    // Selecting makes no storage sound, which belongs to opening the frame.
    EXPECT_EQ(icon(12)->getSelectedIndex(), 0u);
    EXPECT_EQ(icon(14)->getSelectedIndex(), 1u);
    EXPECT_EQ(soundsPlayed("SE_Item_Storage.mp3"), 0u);
    EXPECT_EQ(layer_->getShowItemId(), 0);

    // Tapping the selected icon again deselects it and opens its frame.
    tap(icon(14));
    EXPECT_EQ(layer_->getSelectedItemId(), 0);
    EXPECT_EQ(soundsPlayed("SE_Item_Storage.mp3"), 1u);
    EXPECT_EQ(layer_->getShowItemId(), 14);
    EXPECT_TRUE(frameIsOpen());
    // The icon is hidden while its enlarged picture is on show.
    EXPECT_FALSE(icon(14)->isVisible());
    runFor(0.3f);
    eng::Sprite* picture = layer_->getLargePicture(14);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPictureName(), "main_item_14c.png");
    EXPECT_EQ(picture->getPosition(), layer_->getItemPosition());
    EXPECT_FLOAT_EQ(picture->getScale(), 1);
    EXPECT_EQ(picture->getOpacity(), 255);
    EXPECT_EQ(layer_->getItemName()->getString(), "name of 14");

    // Selecting and re-tapping another icon moves the frame to that item.
    tap(icon(12));
    tap(icon(12));
    EXPECT_EQ(layer_->getShowItemId(), 12);
    runFor(0.3f);
    // The frame went straight from 14 to 12 without a tap on the close button; the old picture
    // must be gone and its icon back in the bar.
    EXPECT_EQ(layer_->getLargePicture(14), nullptr);
    EXPECT_TRUE(icon(14)->isVisible());
    EXPECT_NE(layer_->getLargePicture(12), nullptr);
    EXPECT_EQ(layer_->getItemName()->getString(), "name of 12");
}

TEST_F(ItemLayerTest, ClosingShrinksBackExceptForPicturesThatVanish)
{
    struct Case {
        int index;
        bool shrinksBack;
    };
    for (const Case c : {Case{12, true}, Case{6, false}}) {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(add(c.index, 0, true, true));
        // Opening flies out of the icon, from its fitted scale.
        eng::RefPtr<eng::Sprite> picture(layer_->getLargePicture(c.index));
        // The reference keeps the picture alive after the layer has let go of it, since its
        // parent, scale and position are still read then.
        ASSERT_TRUE(picture);
        // The smaller ratio makes the whole picture fit: min(50/120, 50/150) is about 0.333, so
        // the height decides.
        const float iconScale = std::min(kIconSize / kLargeWidth, kIconSize / kLargeHeight);
        const eng::Point iconCentre = worldCentre(icon(c.index));
        EXPECT_FLOAT_EQ(picture->getScale(), iconScale);
        EXPECT_EQ(picture->getPosition(), iconCentre);
        EXPECT_FALSE(layer_->getIconMenu()->isEnabled());
        runFor(0.3f);
        EXPECT_FLOAT_EQ(picture->getScale(), 1);

        tap(closeButton());
        // The frame counts as closed at once, while the picture is still on its way back to the
        // icon.
        EXPECT_TRUE(frameIsClosed());
        EXPECT_TRUE(icon(c.index)->isVisible());
        EXPECT_TRUE(layer_->getIconMenu()->isEnabled());
        EXPECT_EQ(layer_->getItemName()->getString(), "");
        EXPECT_EQ(delegate_.events.back(), "closed " + std::to_string(c.index) + "/0");

        // 0.125 * 60 + 0.5 gives 8 frames, which end while the closing still runs; the 9 frames
        // below carry it past its end. The picture of item 6 is hidden at once but stays attached
        // for the same time.
        runFor(0.125f);
        ASSERT_EQ(picture->getParent(), layer_);
        if (c.shrinksBack) {
            EXPECT_TRUE(picture->isVisible());
            EXPECT_GT(picture->getScale(), iconScale);
            EXPECT_LT(picture->getScale(), 1);
        } else {
            EXPECT_FALSE(picture->isVisible());
            EXPECT_FLOAT_EQ(picture->getScale(), 1);
        }
        runFor(0.15f);
        EXPECT_EQ(picture->getParent(), nullptr);
        if (c.shrinksBack) {
            EXPECT_FLOAT_EQ(picture->getScale(), iconScale);
            EXPECT_EQ(picture->getPosition(), iconCentre);
        }
        // Empties the bar so that the next case finds its icon in the first place again.
        layer_->removeItem(c.index);
    }
}

TEST_F(ItemLayerTest, AnimationPlaysOnFirstShowingOnly)
{
    eng::RefPtr<ItemInfo> item(ItemInfo::create(12, 0));
    item->setFileName(
        eng::Array::createWithObjects({eng::String::create("anim_12_1.png"), eng::String::create("anim_12_2.png")}));
    item->setFrameTime(0.1f);
    ASSERT_TRUE(layer_->addItem(item.get(), true, true));
    // The caller's record is left alone; the held one forgets its frames.
    EXPECT_TRUE(item->hasAnimation());
    // The layer therefore holds a record of its own, not the caller's object.
    EXPECT_FALSE(layer_->getItemInfo(12)->hasAnimation());

    eng::Sprite* picture = layer_->getLargePicture(12);
    ASSERT_NE(picture, nullptr);
    // The opening flight comes before the animation: the still picture is seen at 0.2 s, the first
    // frame at 0.3 s and the second at 0.4 s.
    runFor(0.2f);
    EXPECT_EQ(picture->getPictureName(), "main_item_12.png");
    runFor(0.1f);
    EXPECT_EQ(picture->getPictureName(), "anim_12_1.png");
    runFor(0.1f);
    EXPECT_EQ(picture->getPictureName(), "anim_12_2.png");

    // Without animation the picture is gone within three frames, so the next showing starts with a
    // new one.
    layer_->tapItemFrameClose(nullptr, false);
    runFor(0.05f);
    EXPECT_EQ(layer_->getLargePicture(12), nullptr);
    layer_->showItemFrame(12, true);
    picture = layer_->getLargePicture(12);
    ASSERT_NE(picture, nullptr);
    // Covers the same 0.4 s in which the first showing had reached both animation frames.
    for (int step = 0; step < 4; ++step) {
        runFor(0.1f);
        EXPECT_EQ(picture->getPictureName(), "main_item_12.png");
    }
}

TEST_F(ItemLayerTest, OpeningItemThreeShowsTheItemInside)
{
    struct Case {
        std::optional<int> eventFlag;
        int statusAfterTap;
        bool innerItem;
    };
    // With bit 3 of the event flags clear, the tap gives status 3 and shows the item inside; with
    // it set, status 4 and nothing inside. Without a stage the status remains 2.
    const Case cases[] = {
        {0, 3, true}, {1 << 3, 4, false}, {std::nullopt, 2, false},  // no stage: the box stays shut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statusAfterTap);
        eventFlag_ = c.eventFlag;
        delegate_.events.clear();
        audio().clearCalls();
        ASSERT_TRUE(add(3, 2));
        openByTouch(3);
        // Opening the frame plays the same storage sound, so the log is cleared again to count
        // only the sound of the box itself.
        audio().clearCalls();
        EXPECT_EQ(layer_->getLargePicture(3)->getPictureName(), "main_item_03b.png");

        tap(largePictureButton());
        EXPECT_EQ(layer_->getItemInfo(3)->getStatus(), c.statusAfterTap);
        EXPECT_EQ(soundsPlayed("SE_Item_Storage.mp3"), c.eventFlag ? 1u : 0u);
        // The tap is reported even when the box stays shut, and after the status has changed.
        EXPECT_EQ(delegate_.events.back(), "tap 3/" + std::to_string(c.statusAfterTap));
        ASSERT_EQ(innerItemButton() != nullptr, c.innerItem);
        if (c.innerItem) {
            runFor(0.05f);
            EXPECT_EQ(layer_->getLargePicture(3)->getPictureName(), "main_item_03c.png");
            EXPECT_EQ(icon(3)->getPictureName(), "main_item_icon_03a.png");
            EXPECT_EQ(innerItemButton()->getPictureName(), "main_item_02.png");
            tap(innerItemButton());
            // The report names the outer item 3, although the picture tapped is that of item 2.
            EXPECT_EQ(delegate_.events.back(), "tapItemItem 3/3");
        }

        // Closing shuts the box again.
        tap(closeButton());
        // Both 3 and 4 fall back to 2, and this happens before the report, which already says 3/2.
        EXPECT_EQ(layer_->getItemInfo(3)->getStatus(), 2);
        EXPECT_EQ(innerItemButton(), nullptr);
        EXPECT_EQ(delegate_.events.back(), "closed 3/2");
        layer_->removeItem(3);
        // Lets the closing run out before the next case adds item 3 again.
        runFor(0.3f);
    }
}

TEST_F(ItemLayerTest, BooksTurnOverEvenWhileTheBarIsLocked)
{
    // A new item locks the bar, and its picture cannot be tapped...
    ASSERT_TRUE(add(12, 0, true));
    runFor(0.05f);
    tap(largePictureButton());
    // The picture's button is there, but a tap on it is not even reported while the bar is locked.
    EXPECT_TRUE(delegate_.events.empty());
    layer_->tapItemFrameClose(nullptr);
    layer_->removeItem(12);
    runFor(0.3f);
    delegate_.events.clear();

    // ...but a book can still be opened.
    ASSERT_TRUE(add(6, 0, true));
    runFor(0.05f);
    ASSERT_FALSE(layer_->getIconMenu()->isEnabled());
    EXPECT_EQ(layer_->getLargePicture(6)->getPictureName(), "main_item_06a.png");
    tap(largePictureButton());
    EXPECT_FALSE(layer_->isSurface());
    EXPECT_EQ(soundsPlayed("SE_Book_Open.mp3"), 1u);
    runFor(0.05f);
    EXPECT_EQ(layer_->getLargePicture(6)->getPictureName(), "main_item_06b.png");
    // The button that takes the taps must change its picture along with the sprite.
    EXPECT_EQ(largePictureButton()->getPictureName(), "main_item_06b.png");

    tap(largePictureButton());
    EXPECT_TRUE(layer_->isSurface());
    // Only turning away from the cover makes the sound; turning back to it is silent, so the count
    // stays at 1 until the next opening.
    EXPECT_EQ(soundsPlayed("SE_Book_Open.mp3"), 1u);
    tap(largePictureButton());
    EXPECT_FALSE(layer_->isSurface());
    EXPECT_EQ(soundsPlayed("SE_Book_Open.mp3"), 2u);
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"tap 6/0", "tap 6/0", "tap 6/0"}));

    // Closing puts the cover back on; a book with a status keeps it on.
    tap(closeButton());
    EXPECT_TRUE(layer_->isSurface());
    runFor(0.3f);
    // With status 1 a tap neither turns the book nor plays the sound.
    layer_->changeItemStatus(6, 1);
    openByTouch(6);
    tap(largePictureButton());
    EXPECT_TRUE(layer_->isSurface());
    EXPECT_EQ(soundsPlayed("SE_Book_Open.mp3"), 2u);
}

TEST_F(ItemLayerTest, ShutPlayInputShutsTheOpenPictureAndAClosedFrameLeavesTheBarShut)
{
    ASSERT_TRUE(add(12));
    openByTouch(12);
    ASSERT_TRUE(largePictureButton());

    layer_->setPlayInputEnabled(false);
    // Shut input stops taps on the picture, yet the close button goes on working.
    tap(largePictureButton());
    EXPECT_TRUE(delegate_.events.empty());
    tap(closeButton());
    runFor(0.3f);
    // Closing normally unlocks the bar, but it must not override input that has been shut;
    // enabling the input below then unlocks it.
    EXPECT_FALSE(layer_->getIconMenu()->isEnabled());

    layer_->setPlayInputEnabled(true);
    EXPECT_TRUE(layer_->getIconMenu()->isEnabled());
    openByTouch(12);
    tap(largePictureButton());
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"closed 12/0", "tap 12/0"}));
}

TEST_F(ItemLayerTest, RemovingTheShownItemClosesTheFrameAtOnce)
{
    // Item 13 is selected while item 12 is shown, so the test can tell the two states apart when
    // 12 goes.
    ASSERT_TRUE(add(13));
    tap(icon(13));
    ASSERT_TRUE(add(12, 5, true, true));
    runFor(0.3f);
    ASSERT_TRUE(frameIsOpen());

    layer_->removeItem(12);
    // No frames run between the removal and these checks, so nothing may be left to an animation.
    EXPECT_EQ(layer_->getLargePicture(12), nullptr);
    EXPECT_EQ(layer_->getItemMenu(), nullptr);
    EXPECT_TRUE(frameIsClosed());
    EXPECT_EQ(layer_->getItemName()->getString(), "");
    EXPECT_EQ(layer_->getSelectedItemId(), 13);
    // Removal reports only "removed"; closing the frame this way sends no "closed".
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"removed 12/5"}));

    layer_->removeItem(13);
    // Removing the selected item also clears the selection.
    EXPECT_EQ(layer_->getSelectedItemId(), 0);
    EXPECT_EQ(layer_->getItems()->count(), 0u);
}

TEST_F(ItemLayerTest, TheBarAndTheOpenFrameKeepTouchesFromTheScene)
{
    ASSERT_TRUE(add(12));
    const eng::Rect box = layer_->getChildByTag(ItemLayer::kTagItemBox)->boundingBox();
    // On the box beside the icons, and on the scene above it.
    tapAt({box.minX() + 4, box.minY() + 4});
    EXPECT_EQ(below_->began, 0);
    tapAt({160, 300});
    EXPECT_EQ(below_->began, 1);

    openByTouch(12);
    // The same point gets through once the frame is closed, so it is the open frame that keeps
    // this touch. The count is a running total: it stays at 1 here, and the tap on the close
    // button does not add to it.
    tapAt({10, 300});
    EXPECT_EQ(below_->began, 1);
    tap(closeButton());
    runFor(0.3f);
    tapAt({10, 300});
    EXPECT_EQ(below_->began, 2);
}

}  // namespace
