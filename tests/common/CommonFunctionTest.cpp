/*
 * Covers the helpers that game screens share: counting and cutting UTF-8 text, building frame
 * animations, changing a picture, making buttons and fitting the background to the window. The
 * text tests are tables of cases that need no scene. The others run on StageTest, where a picture
 * has to be added by name before a helper can find it, and where time moves only when the test
 * steps it. The window tests also change the shared director and put it back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommonTestSupport.h"
#include "common/CommonFunction.h"
#include "engine/objects/Array.h"
#include "engine/objects/String.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "objects/LogCapture.h"
#include "support/CaseName.h"

namespace {

using common_test::addPicture;
using common_test::StageTest;

// 3-byte CJK characters, 2-byte and 4-byte ones.
const std::string kDetective = "\xE4\xBE\xA6";  // U+4FA6
// Written as bytes, so the text does not depend on the encoding the compiler assumes for the
// source. The lead byte gives the length: C3 starts two bytes, E6 three and F0 four.
const std::string kCase = "\xE6\xA1\x88";       // U+6848
const std::string kDay = "\xE6\x97\xA5";        // U+65E5
const std::string kEAcute = "\xC3\xA9";         // U+00E9
const std::string kKey = "\xF0\x9F\x94\x91";    // U+1F511

// The text in what also becomes the test's name, so it has to stay unique in the table.
struct CountCase {
    const char* what;
    std::string text;
    int count;
};

class StringCount : public ::testing::TestWithParam<CountCase> {};

// The length of a character is taken from its first byte alone; the bytes that follow are not
// checked.
TEST_P(StringCount, CountsCharactersByLeadByte)
{
    EXPECT_EQ(CommonFunction::getStringCount(GetParam().text), GetParam().count);
}

// In the truncated case "a" is one character and E6 asks for three bytes where two are left, which
// makes 2 in all. The stray 80 takes the "a" along with it and leaves "b", again 2. That literal
// is split in two because a and b are hex digits and would otherwise be read as part of the
// escape.
INSTANTIATE_TEST_SUITE_P(
    Utf8, StringCount,
    ::testing::Values(CountCase{"empty", "", 0}, CountCase{"ascii", "abc", 3},
                      CountCase{"three CJK", kDetective + kCase + kDay, 3},
                      CountCase{"CJK and ascii", kDetective + "ab", 3},
                      CountCase{"two, three and four bytes", kEAcute + kCase + kKey + "z", 4},
                      // A character cut short by the end still counts once.
                      CountCase{"truncated CJK", "a" + kCase.substr(0, 2), 2},
                      CountCase{"lone lead byte", "\xF0", 1},
                      // A stray continuation byte leads a 2-byte character.
                      CountCase{"stray continuation", "\x80" "ab", 2}),
    [](const auto& info) {
        // GoogleTest refuses spaces in the names of parameterised tests, so "three CJK" becomes
        // "three_CJK".
        std::string name = info.param.what;
        // The cast below matters: isalnum is undefined for a negative char.
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// Here n is the character's position counted from 1, not a byte offset.
struct SubStrCase {
    std::string text;
    int n;
    std::string expected;
};

class SubStr : public ::testing::TestWithParam<SubStrCase> {};

TEST_P(SubStr, CutsOneCharacter)
{
    EXPECT_EQ(CommonFunction::getSubStr(GetParam().text, GetParam().n), GetParam().expected);
}

// With "a" and a three-byte character, 1 gives the letter, 2 gives all three bytes, and 3, 0 and
// -4 give an empty text. With characters of two, four and three bytes, the third starts at byte
// offset 6.
INSTANTIATE_TEST_SUITE_P(Utf8, SubStr,
                         ::testing::Values(SubStrCase{"a" + kCase, 1, "a"}, SubStrCase{"a" + kCase, 2, kCase},
                                           SubStrCase{"a" + kCase, 3, ""}, SubStrCase{"a" + kCase, 0, ""},
                                           SubStrCase{"a" + kCase, -4, ""}, SubStrCase{"", 1, ""},
                                           SubStrCase{kEAcute + kKey + kDay, 2, kKey},
                                           SubStrCase{kEAcute + kKey + kDay, 3, kDay},
                                           // Never past the end: the cut-short rest comes back as it is.
                                           SubStrCase{kDay + kCase.substr(0, 1), 2, kCase.substr(0, 1)},
                                           SubStrCase{"x\xF0\x9F", 2, "\xF0\x9F"}), sw::test::CaseName());

// Ties the two helpers together: they must agree on where characters begin. The text has 11 bytes
// but 5 characters, of 1, 3, 2, 4 and 1 bytes, and joining the five cuts must lose or double
// nothing.
TEST(Utf8, SubStrWalksTheWholeTextInOrder)
{
    const std::string text = "A" + kDetective + kEAcute + kKey + "!";
    std::string rebuilt;
    for (int n = 1; n <= CommonFunction::getStringCount(text); ++n) rebuilt += CommonFunction::getSubStr(text, n);
    EXPECT_EQ(rebuilt, text);
}

class CommonFunctionStage : public StageTest {};

TEST_F(CommonFunctionStage, CountingDownAnimationHasFramesInThatOrder)
{
    for (int i = 1; i <= 3; ++i) addPicture("ef_item_light_" + std::to_string(i) + ".png", 10, 10);
    // A first number above the last one counts down, with both ends included: 3, 2, 1.
    eng::Animation* animation = CommonFunction::createCCAnimation("ef_item_light_%d.png", 3, 1, 0.2f);
    ASSERT_NE(animation, nullptr);
    std::vector<std::string> names;
    for (const auto& frame : animation->getFrames()) names.push_back(frame->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"ef_item_light_3.png", "ef_item_light_2.png", "ef_item_light_1.png"}));
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.2f);
    // Because the original frame is not restored, a sprite stays on the last picture when the
    // animation ends.
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
}

TEST_F(CommonFunctionStage, AnimationFromArrayKeepsArrayOrderAndWidthFormats)
{
    for (const char* name : {"b_07.png", "b_08.png", "b_09.png"}) addPicture(name, 4, 4);
    // The width in the format is honoured: 7 becomes "07", which matches the picture added above.
    eng::Animation* counted = CommonFunction::createCCAnimation("b_%02d.png", 7, 9, 0.1f);
    ASSERT_NE(counted, nullptr);
    ASSERT_EQ(counted->getFrames().size(), 3u);
    EXPECT_EQ(counted->getFrames()[0]->getName(), "b_07.png");

    // The order 9, 7, 8 is one that no counting up or down could give, so it can only come from
    // the array.
    eng::Array* names = eng::Array::createWithObjects(
        {eng::String::create("b_09.png"), eng::String::create("b_07.png"), eng::String::create("b_08.png")});
    eng::Animation* listed = CommonFunction::createCCAnimation(names, 0.1f);
    ASSERT_NE(listed, nullptr);
    std::vector<std::string> order;
    for (const auto& frame : listed->getFrames()) order.push_back(frame->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"b_09.png", "b_07.png", "b_08.png"}));
}

TEST_F(CommonFunctionStage, AnimatePlaysTheFramesAndKeepsTheLast)
{
    for (int i = 1; i <= 3; ++i) addPicture("walk_" + std::to_string(i) + ".png", 8, 8);
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("walk_1.png");
    scene()->addChild(sprite);
    sprite->runAction(CommonFunction::createCCAnimate("walk_%d.png", 1, 3, 0.1f));
    // At 0.1 s a frame, 0.15 s falls within the second picture. The full second that follows runs
    // past the end at 0.3 s, and the third picture stays.
    frame(0.15f);
    EXPECT_EQ(sprite->getPictureName(), "walk_2.png");
    runFor(1.0f);
    EXPECT_EQ(sprite->getPictureName(), "walk_3.png");
}

TEST_F(CommonFunctionStage, FrameFormatsThatWouldReadMissingArgumentsAreRefused)
{
    LogCapture log;
    // Only one plain int is passed for the format. These have no number at all, want a string,
    // want two numbers, take a width from a further argument, or want a long; formatting the last
    // four would read arguments that are missing or of the wrong type.
    for (const char* format : {"name.png", "%s.png", "%d_%d.png", "%*d.png", "%ld.png"})
        EXPECT_EQ(CommonFunction::createCCAnimation(format, 1, 2, 0.1f), nullptr) << format;
    // One warning for each refused format, counted before the null cases below so that they have
    // no part in it.
    EXPECT_EQ(log.count("W/CommonFunction: "), 5u);
    EXPECT_EQ(CommonFunction::createCCAnimation(static_cast<const char*>(nullptr), 1, 2, 0.1f), nullptr);
    EXPECT_EQ(CommonFunction::createCCAnimate(static_cast<eng::Array*>(nullptr), 0.1f), nullptr);
    addPicture("100%_1.png", 4, 4);
    // "%%" prints a percent sign and takes no argument, so this format still has just one number
    // and yields "100%_1.png".
    eng::Animation* percent = CommonFunction::createCCAnimation("100%%_%d.png", 1, 1, 0.1f);
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->getFrames().size(), 1u);
}

TEST_F(CommonFunctionStage, SetNodeFrameNameSwitchesTheSpritePicture)
{
    addPicture("door_closed.png", 20, 40);
    addPicture("door_open.png", 30, 40);
    eng::Sprite* door = eng::Sprite::createWithSpriteFrameName("door_closed.png");
    scene()->addChild(door);
    CommonFunction::setNodeFrameName(door, "door_open.png");
    EXPECT_EQ(door->getPictureName(), "door_open.png");
    // The sprite takes on the new picture's size too, from 20 wide to 30.
    EXPECT_EQ(door->getContentSize(), eng::Size(30, 40));
    runFor(0.5f);
    // Looked at again later, to show that nothing puts the old picture back as time passes.
    EXPECT_EQ(door->getPictureName(), "door_open.png");
}

TEST_F(CommonFunctionStage, SetNodeFrameNameStepsAfterAFrameAnimationAlreadyRunning)
{
    for (const char* name : {"lamp_1.png", "lamp_2.png", "lamp_off.png"}) addPicture(name, 8, 8);
    eng::Sprite* lamp = eng::Sprite::createWithSpriteFrameName("lamp_1.png");
    scene()->addChild(lamp);
    // This animation is still due to show its frames when the name is set below. If its steps came
    // last, the lamp would end on lamp_2.png.
    lamp->runAction(CommonFunction::createCCAnimate("lamp_%d.png", 1, 2, 1.0f / 60));
    CommonFunction::setNodeFrameName(lamp, "lamp_off.png");
    runFor(0.2f);
    EXPECT_EQ(lamp->getPictureName(), "lamp_off.png");
}

TEST_F(CommonFunctionStage, SetNodeFrameNameWithNullOrMissingPictureLeavesTheSprite)
{
    addPicture("key.png", 10, 10);
    eng::Sprite* key = eng::Sprite::createWithSpriteFrameName("key.png");
    scene()->addChild(key);
    LogCapture log;
    CommonFunction::setNodeFrameName(key, nullptr);
    CommonFunction::setNodeFrameName(static_cast<eng::Node*>(nullptr), "key.png");
    // A null name or a null node is passed over in silence. This has to be checked before the next
    // call, which does log.
    EXPECT_TRUE(log.lines().empty());

    CommonFunction::setNodeFrameName(key, "no_such_picture.png");
    runFor(0.1f);
    EXPECT_EQ(key->getPictureName(), "key.png");
    // No action may be left on the sprite after a picture could not be found.
    EXPECT_EQ(key->numberOfRunningActions(), 0u);
    EXPECT_EQ(log.count("W/Assets: ", "missing picture no_such_picture.png"), 1u);
}

TEST_F(CommonFunctionStage, SetNodeFrameNameOnAMenuItemChangesEveryImageItHas)
{
    addPicture("btn_a.png", 10, 10);
    addPicture("btn_b.png", 10, 10);
    eng::MenuItemSprite* button = CommonFunction::createButton("btn_a.png", nullptr);
    ASSERT_NE(button, nullptr);
    // The button has no disabled image, so the change below must cope with one that is not there.
    ASSERT_EQ(button->getDisabledImage(), nullptr);
    scene()->addChild(button);
    // Given as a plain node, it is still treated as the item.
    CommonFunction::setNodeFrameName(static_cast<eng::Node*>(button), "btn_b.png");
    EXPECT_EQ(button->getNormalImage()->getPictureName(), "btn_b.png");
    EXPECT_EQ(button->getSelectedImage()->getPictureName(), "btn_b.png");
    // Only the picture is exchanged; the pressed image keeps its grey tint.
    EXPECT_EQ(button->getSelectedImage()->getColor(), CommonFunction::kPressedTint);
}

TEST_F(CommonFunctionStage, ButtonIsPressedAsTheSamePictureTintedGrey)
{
    addPicture("main_btn_menu.png", 40, 20);
    int pressed = 0;
    eng::MenuItemSprite* button = CommonFunction::createButton("main_btn_menu.png", [&](eng::Ref*) { ++pressed; });
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getNormalImage()->getPictureName(), "main_btn_menu.png");
    EXPECT_EQ(button->getNormalImage()->getColor(), (eng::Color3B{255, 255, 255}));
    EXPECT_EQ(button->getSelectedImage()->getPictureName(), "main_btn_menu.png");
    // Both images use one picture, so the tint is the only thing that shows a press: 166 of 255,
    // about 65 per cent brightness.
    EXPECT_EQ(button->getSelectedImage()->getColor(), (eng::Color3B{166, 166, 166}));
    // Runs the callback directly, without a touch.
    button->activate();
    EXPECT_EQ(pressed, 1);
    // Without its picture no button is made, so callers have to expect null.
    EXPECT_EQ(CommonFunction::createButton("missing_button.png", nullptr), nullptr);
}

// The frame is the window's size, the design is the size the layout is made for, and bgScale is
// the stretch expected for the background in each direction.
struct WindowCase {
    eng::Size frame;
    eng::Size design;
    bool portrait;
    eng::Size bgScale;
};

class WindowShape : public StageTest, public ::testing::WithParamInterface<WindowCase> {
protected:
    void TearDown() override
    {
        // The director is one instance shared by the tests, so a changed window would carry over
        // into later ones.
        eng::Director::instance().setFrameSize({640, 960});
        eng::Director::instance().setDesignResolutionSize(320, 480, eng::ResolutionPolicy::FixedWidth);
        StageTest::TearDown();
    }
};

TEST_P(WindowShape, OrientationAndBackgroundScale)
{
    const WindowCase& c = GetParam();
    eng::Director::instance().setFrameSize(c.frame);
    // FixedWidth keeps the design width and lets the height follow from the window's shape.
    eng::Director::instance().setDesignResolutionSize(c.design.width, c.design.height,
                                                      eng::ResolutionPolicy::FixedWidth);
    EXPECT_EQ(CommonFunction::isOrientationPortrait(), c.portrait);
    eng::Size scale = CommonFunction::getBGScaleRate();
    EXPECT_FLOAT_EQ(scale.width, c.bgScale.width);
    EXPECT_FLOAT_EQ(scale.height, c.bgScale.height);
}

// The tall phone has 640 / 320 = 2 pixels to a unit, so its height is 1136 / 2 = 568 and the
// background stretches by 568 / 480. The square window is 480 x 480 units against a design height
// of 320, which gives 1.5, and it does not count as portrait.
INSTANTIATE_TEST_SUITE_P(
    Layout, WindowShape,
    ::testing::Values(WindowCase{{960, 640}, {480, 320}, false, {1, 1}},
                      WindowCase{{640, 960}, {320, 480}, true, {1, 1}},
                      // A tall phone: the window grows to 320 x 568.
                      WindowCase{{640, 1136}, {320, 480}, true, {1, 568.0f / 480}},
                      WindowCase{{800, 800}, {480, 320}, false, {1, 1.5f}}), sw::test::CaseName());

}  // namespace
