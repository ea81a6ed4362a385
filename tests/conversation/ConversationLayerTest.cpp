/*
 * Drives the conversation window by frames and taps and checks its text, buttons, pictures and
 * touch handling. The window types its message one character at a time; a tap either completes the
 * text or moves on, and then calls the Host, which takes the window off the scene as the game
 * layer would. Tests that look at a window after that hold it in a RefPtr. Where no callback
 * removes it, removeThis comes first, to end typing and touches, and removeFromParent second. The
 * final test runs several windows in a row and compares the log lines they leave.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "common/CommonFunction.h"
#include "conversation/ConversationLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/NineSliceSprite.h"
#include "item/PlayFixture.h"
#include "objects/LogCapture.h"

namespace {

using play_test::CountingLayer;
using play_test::PlayFixture;

// Mixes two ASCII letters with eight characters of three bytes each in UTF-8. Counting bytes would
// give 26 instead of 10, and cutting at a byte would split a character.
constexpr const char* kTenCharacters = "Ok一二三四五六七八";

// Stands in for the game layer: it hears the call-backs and, as the game
// layer does, takes the window off the scene in them.
class Host {
public:
    void next(eng::Node* window)
    {
        // Noted before the window is removed. The pointer serves only for comparison afterwards,
        // since removal may destroy the window.
        nexts.push_back(window);
        window->removeFromParent();
    }
    void skip()
    {
        ++skips;
        // This callback is given no window, so it looks for tag 2, under which show() adds them. A
        // window added under another tag would stay in the scene.
        if (eng::Node* window = scene->getChildByTag(2)) window->removeFromParent();
    }
    // Has to be set before the first skip, which uses it unchecked; SetUp does that.
    eng::Node* scene = nullptr;
    std::vector<eng::Node*> nexts;
    int skips = 0;
};

class ConversationLayerTest : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        play_test::TestSheet sheet;
        sheet.add("main_talk_window.png", 310, 110);
        sheet.add("main_talk_name.png", 110, 26);
        sheet.add("main_talk_next.png", 14, 12);
        sheet.add("main_btn_skip.png", 70, 28);
        sheet.add("main_item_window.png", 260, 310);
        sheet.add("main_item_12.png", 120, 150);
        // The tests measure against these picture sizes, so there is no point in going on if the
        // sheet does not load.
        ASSERT_TRUE(sheet.load(platform().renderDevice()));
        // Speaker pictures are named after character number and expression. There is none for
        // number 9, which the test of missing pictures relies on.
        writePicture("main_chara_04_2.png", 100, 150);
        writePicture("main_chara_03_1.png", 100, 150);
        writePicture("main_chara_08_0.png", 100, 150);
        // Lies under the window and counts the touches that get past it.
        below_ = CountingLayer::create(0);
        scene()->addChild(below_);
        host_.scene = scene();
    }

    // The defaults make an ordinary spoken line: ten characters, a speaker with a picture, no skip
    // button. A test changes only the fields it is about, and show({}) takes them all.
    struct Line {
        const char* message = kTenCharacters;
        const char* chara = "莉娜";
        int charaNumber = 3;
        int faceType = 1;
        int lightStatus = 0;
        bool shadow = false;
        bool skip = false;
    };
    ConversationLayer* show(const Line& line)
    {
        // The two calls differ only in the skip handler; passing null for it is what leaves the
        // button out.
        ConversationLayer* window = line.skip ? ConversationLayer::createWithMessage(
                                                    &host_, &Host::next, &Host::skip, line.message, line.chara,
                                                    line.charaNumber, line.faceType, 0, line.lightStatus, line.shadow)
                                              : ConversationLayer::createWithMessage(
                                                    &host_, &Host::next, nullptr, line.message, line.chara,
                                                    line.charaNumber, line.faceType, 0, line.lightStatus, line.shadow);
        // Cannot be an ASSERT, which returns without a value and so needs a void function. Callers
        // therefore check the result again.
        EXPECT_NE(window, nullptr);
        if (window) scene()->addChild(window, 2, 2);
        return window;
    }
    static eng::Node* textWindow(ConversationLayer* window)
    {
        return window->getChildByTag(ConversationLayer::kTagTextWindow);
    }
    static eng::Node* nextButton(ConversationLayer* window)
    {
        eng::Node* menu = window->getChildByTag(ConversationLayer::kTagNextMenu);
        // Null when the menu is absent, so a test can ask for a button that is not there without
        // crashing.
        return menu ? menu->getChildByTag(ConversationLayer::kTagNextItem) : nullptr;
    }
    static eng::Node* skipButton(ConversationLayer* window)
    {
        eng::Node* menu = window->getChildByTag(ConversationLayer::kTagSkipMenu);
        return menu && !menu->getChildren().empty() ? menu->getChildren()[0] : nullptr;
    }
    // Until `count` characters are shown: 0.1 s to the first, 0.03 s apart.
    static void typeUntil(int count)
    {
        frame(0.1f);
        // One frame for each further character, so typeUntil(3) takes 0.1 + 2 * 0.03 = 0.16 s.
        for (int n = 1; n < count; ++n) frame(0.03f);
    }
    static std::string firstCharacters(const std::string& text, int count)
    {
        std::string part;
        // Relies on getSubStr giving a single character, counted from 1, and not a byte.
        for (int n = 1; n <= count; ++n) part += CommonFunction::getSubStr(text, n);
        return part;
    }
    bool isRegistered(eng::TouchHandler* handler) const
    {
        return eng::Director::instance().getTouchDispatcher().isRegistered(handler);
    }

    Host host_;
    // Belongs to the scene after SetUp, which also makes a new one for every test, so its count
    // starts at 0.
    CountingLayer* below_ = nullptr;
};

TEST_F(ConversationLayerTest, TypesOneCharacterAtATime)
{
    ConversationLayer* window = show({});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getTextCount(), 10);
    eng::Label* label = window->getMessageLabel();
    ASSERT_NE(label, nullptr);

    // Half of the initial 0.1 s: nothing may be shown yet. The second half brings the first
    // character.
    frame(0.05f);
    EXPECT_EQ(window->getTextIndex(), 0);
    EXPECT_EQ(label->getString(), "");
    frame(0.05f);
    // Each pass starts when character number count has just appeared and ends as the next one is
    // due. In the last pass the index has to stay at 10.
    for (int count = 1; count <= 10; ++count) {
        SCOPED_TRACE(count);
        EXPECT_EQ(window->getTextIndex(), count);
        EXPECT_EQ(window->getCurText(), firstCharacters(kTenCharacters, count));
        EXPECT_EQ(label->getString(), window->getCurText());
        // The next character comes 0.03 s later, not before.
        frame(0.02f);
        EXPECT_EQ(window->getTextIndex(), count);
        frame(0.01f);
    }
    EXPECT_EQ(label->getString(), kTenCharacters);
    EXPECT_EQ(label->numberOfRunningActions(), 0u);
    // Reaching the end of the text does not move on by itself; that takes a tap.
    EXPECT_TRUE(host_.nexts.empty());
}

TEST_F(ConversationLayerTest, FirstTapCompletesTheTextTheNextMovesOn)
{
    ConversationLayer* window = show({});
    ASSERT_NE(window, nullptr);
    typeUntil(3);
    // The host removes the window on the second tap, which could destroy it while the checks after
    // that still read it.
    eng::RefPtr<ConversationLayer> keep(window);

    // Anywhere on the text window: the whole line at once.
    tap(textWindow(window));
    EXPECT_TRUE(window->isSkipTextAction());
    EXPECT_EQ(window->getMessageLabel()->getString(), kTenCharacters);
    // The typing action has to go along with completing the text, or it would continue from the
    // third character.
    EXPECT_EQ(window->getMessageLabel()->numberOfRunningActions(), 0u);
    EXPECT_TRUE(host_.nexts.empty());
    // The scene below gets nothing while the window is shown.
    tapAt({10, 400});
    // The point is outside the text window, yet the layer below hears nothing: the window takes
    // touches everywhere.
    EXPECT_EQ(below_->began, 0);

    tap(nextButton(window));
    EXPECT_EQ(host_.nexts, (std::vector<eng::Node*>{window}));
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_FALSE(isRegistered(window));
    tapAt({10, 400});
    // The same point as before, now reaching the layer below, which shows that the window has let
    // go of the touches.
    EXPECT_EQ(below_->began, 1);
}

TEST_F(ConversationLayerTest, RemoveThisLeavesTouchDispatchBeforeTheWindowGoes)
{
    ConversationLayer* window = show({});
    ASSERT_NE(window, nullptr);
    frame(0.1f);
    ASSERT_TRUE(isRegistered(window));
    // Only ends touches and typing; the window stays in the scene, so its buttons can still be
    // aimed at below.
    window->removeThis();
    EXPECT_FALSE(isRegistered(window));
    EXPECT_EQ(window->getMessageLabel()->numberOfRunningActions(), 0u);
    tapAt({10, 400});
    EXPECT_EQ(below_->began, 1);
    // Its buttons are done too: nothing calls back twice.
    tap(textWindow(window));
    tap(nextButton(window));
    EXPECT_TRUE(host_.nexts.empty());
    // One touch from before plus the two aimed at the window's own buttons, which now pass through
    // to the layer.
    EXPECT_EQ(below_->began, 3);
    frame(0.1f);
    // Time went on by more than one character's 0.03 s, yet the index stays at the one character
    // typed before removeThis.
    EXPECT_EQ(window->getTextIndex(), 1);
}

TEST_F(ConversationLayerTest, ALineOneCharacterShortMovesOnAtOnce)
{
    struct Case {
        int typed;
        bool movesOn;
    };
    // The message has three characters. With one shown a tap only completes the text; with two,
    // just one short, it already moves on, the same as with all three.
    for (const Case c : {Case{1, false}, Case{2, true}, Case{3, true}}) {
        SCOPED_TRACE(c.typed);
        // The host is shared by the three passes, so its record is emptied for each.
        host_.nexts.clear();
        Line line;
        line.message = "一二三";
        ConversationLayer* window = show(line);
        ASSERT_NE(window, nullptr);
        typeUntil(c.typed);
        ASSERT_EQ(window->getTextIndex(), c.typed);
        tap(nextButton(window));
        EXPECT_EQ(host_.nexts.size(), c.movesOn ? 1u : 0u);
        if (!c.movesOn) {
            EXPECT_EQ(window->getMessageLabel()->getString(), "一二三");
            // The text was completed by the tap before, so this one has to move on.
            tap(nextButton(window));
            EXPECT_EQ(host_.nexts.size(), 1u);
        }
    }
}

TEST_F(ConversationLayerTest, SkipButtonOnlyWithASkipHandler)
{
    ConversationLayer* plain = show({});
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->hasSkipButton());
    EXPECT_EQ(plain->getChildByTag(ConversationLayer::kTagSkipMenu), nullptr);
    // Clears the first window away completely, so that neither its touch handling nor its tag 2
    // gets in the way of the next.
    plain->removeThis();
    plain->removeFromParent();

    Line line;
    line.skip = true;
    ConversationLayer* window = show(line);
    ASSERT_NE(window, nullptr);
    eng::RefPtr<ConversationLayer> keep(window);
    typeUntil(2);
    ASSERT_NE(skipButton(window), nullptr);
    EXPECT_EQ(skipButton(window)->getPictureName(), "main_btn_skip.png");
    tap(skipButton(window));
    EXPECT_EQ(host_.skips, 1);
    EXPECT_TRUE(host_.nexts.empty());
    // Skipping plays one effect, the button sound. It is also the latest audio call, which is why
    // the next line may read it from the back.
    EXPECT_EQ(audio().countCalls("playEffect"), 1u);
    EXPECT_EQ(audio().calls().back().args.at(0), "SE_Button2.mp3");
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_FALSE(isRegistered(window));
    EXPECT_EQ(window->getMessageLabel()->numberOfRunningActions(), 0u);
    // Skipping leaves the text where it was, at two characters; unlike a tap on the text it does
    // not complete the line.
    EXPECT_EQ(window->getCurText(), firstCharacters(kTenCharacters, 2));
}

TEST_F(ConversationLayerTest, SpeakerPictureAndNamePlate)
{
    struct Case {
        int charaNumber, faceType;
        const char* chara;
        const char* picture;  // null: no speaker
        const char* name;     // null: no name plate
        float y;
    };
    // Number 104 shows the picture of character 04 and ？？？ in place of the name it was given. A
    // missing picture costs only the picture, while the name plate stays. Narration, number -1,
    // has neither.
    const Case cases[] = {
        {104, 2, "神秘人", "main_chara_04_2.png", "？？？", 50},
        {3, 1, "莉娜", "main_chara_03_1.png", "莉娜", 50},
        {8, 0, "安", "main_chara_08_0.png", "安", 100},  // below the text window: its bottom 120 less 20
        {9, 0, "无图", nullptr, "无图", 0},              // the picture is missing: shown without
        {-1, 0, nullptr, nullptr, nullptr, 0},           // narration
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charaNumber);
        Line line;
        line.charaNumber = c.charaNumber;
        line.faceType = c.faceType;
        line.chara = c.chara;
        ConversationLayer* window = show(line);
        ASSERT_NE(window, nullptr);
        auto* speaker = dynamic_cast<eng::Sprite*>(window->getChildByTag(ConversationLayer::kTagSpeaker));
        EXPECT_EQ(speaker != nullptr, c.picture != nullptr);
        // A wrong presence is already reported above; the guard keeps the reads below from
        // following a null pointer.
        if (speaker && c.picture) {
            EXPECT_EQ(speaker->getPictureName(), c.picture);
            EXPECT_EQ(speaker->getAnchorPoint(), eng::Vec2(1, 0));
            // The anchor is the picture's bottom right corner, so the picture ends at x 320
            // whatever its width.
            EXPECT_EQ(speaker->getPosition(), eng::Point(320, c.y));
            EXPECT_EQ(speaker->getColor(), (eng::Color3B{255, 255, 255}));
        }
        EXPECT_EQ(window->getNamePlateSprite() != nullptr, c.name != nullptr);
        if (c.name) {
            ASSERT_NE(window->getNameLabel(), nullptr);
            EXPECT_EQ(window->getNameLabel()->getString(), c.name);
            const eng::Rect text = textWindow(window)->boundingBox();
            // The plate's position lies inside the text window's top left corner, by a twentieth
            // of its width and height.
            EXPECT_EQ(window->getNamePlateSprite()->getPosition(),
                      eng::Point(text.minX() + 0.05f * text.size.width, text.maxY() - 0.05f * text.size.height));
        }
        // The message has to be there in every case, with or without speaker and name.
        EXPECT_NE(window->getMessageLabel(), nullptr);
        window->removeThis();
        window->removeFromParent();
    }

    Line silhouette;
    silhouette.shadow = true;
    ConversationLayer* window = show(silhouette);
    ASSERT_NE(window, nullptr);
    // A shadowed speaker is the same picture tinted black, where the cases above expect white,
    // which is no tint.
    EXPECT_EQ(window->getChildByTag(ConversationLayer::kTagSpeaker)->getColor(), (eng::Color3B{0, 0, 0}));
}

TEST_F(ConversationLayerTest, DimmingFollowsTheLightStatus)
{
    struct Case {
        int lightStatus;
        int opacity;
    };
    // Statuses 0, 3 and 4 darken the scene with opacity 100, while 1, 2 and 5 leave it clear. The
    // layer exists in both cases, so the checks go by its opacity and not by its presence.
    for (const Case c : {Case{0, 100}, Case{1, 0}, Case{2, 0}, Case{3, 100}, Case{4, 100}, Case{5, 0}}) {
        SCOPED_TRACE(c.lightStatus);
        Line line;
        line.lightStatus = c.lightStatus;
        ConversationLayer* window = show(line);
        ASSERT_NE(window, nullptr);
        auto* dimming = dynamic_cast<eng::LayerColor*>(window->getChildByTag(ConversationLayer::kTagDimming));
        ASSERT_NE(dimming, nullptr);
        EXPECT_EQ(dimming->getOpacity(), c.opacity);
        EXPECT_EQ(dimming->getColor(), (eng::Color3B{0, 0, 0}));
        EXPECT_EQ(dimming->getContentSize(), eng::Director::instance().getWinSize());
        window->removeThis();
        window->removeFromParent();
    }
    // Narration and a speaker without an expression leave the scene as it is.
    for (auto [number, face] : {std::pair{-1, 0}, std::pair{3, -1}}) {
        Line line;
        line.charaNumber = number;
        line.faceType = face;
        ConversationLayer* window = show(line);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getChildByTag(ConversationLayer::kTagDimming), nullptr);
        EXPECT_EQ(window->getChildByTag(ConversationLayer::kTagSpeaker), nullptr);
        window->removeThis();
        window->removeFromParent();
    }
}

TEST_F(ConversationLayerTest, ItemWindowSitsAboveTheText)
{
    ConversationLayer* window = show({});
    ASSERT_NE(window, nullptr);
    const eng::Rect text = textWindow(window)->boundingBox();
    struct Case {
        float scale, fit;
    };
    // A scale of 0 stands for the default fit of 0.8; other values, like 0.5, are used as given.
    for (const Case c : {Case{0, 0.8f}, Case{0.5f, 0.5f}}) {
        // The second pass calls this with the first item window still up, and must find one with a
        // single picture in the new size.
        window->setItemWindow("main_item_12.png", c.scale);
        auto* itemWindow =
            dynamic_cast<eng::NineSliceSprite*>(window->getChildByTag(ConversationLayer::kTagItemWindow));
        ASSERT_NE(itemWindow, nullptr);
        const eng::Size size = itemWindow->getContentSize();
        EXPECT_EQ(size, eng::Size(320, 310 * 0.4f));
        // Centred over the text window, with a gap of 15 between the text's top edge and the item
        // window's bottom edge.
        EXPECT_EQ(itemWindow->getPosition(),
                  eng::Point(text.midX(), text.midY() + text.size.height / 2 + size.height / 2 + 15));
        ASSERT_EQ(itemWindow->getChildrenCount(), 1u);
        eng::Node* picture = itemWindow->getChildren()[0];
        EXPECT_EQ(picture->getPictureName(), "main_item_12.png");
        // The picture keeps its proportions and the tighter side decides. With 0.8, the width
        // would allow 0.8 * 320 / 120 = 2.13 but the height only 0.8 * 124 / 150 = 0.66, so 0.66
        // is used.
        EXPECT_FLOAT_EQ(picture->getScale(), std::min(c.fit * size.width / 120, c.fit * size.height / 150));
        EXPECT_EQ(picture->getPosition(), eng::Point(size.width / 2, size.height / 2));
    }
    window->removeItemWindow();
    EXPECT_EQ(window->getChildByTag(ConversationLayer::kTagItemWindow), nullptr);

    window->setItemWindow("main_item_99.png", 0);
    ASSERT_NE(window->getChildByTag(ConversationLayer::kTagItemWindow), nullptr);
    // An unknown picture still opens the item window, only with nothing in it.
    EXPECT_EQ(window->getChildByTag(ConversationLayer::kTagItemWindow)->getChildrenCount(), 0u);
}

}  // namespace

namespace {

// The conversation lines of the log with each line's number made relative
// to the first ("#1"), since the numbers count over the whole process.
std::vector<std::string> conversationLines(const LogCapture& log)
{
    // Matches only numbers after a # sign, so character numbers such as "chara 3" stay as they
    // are. Static, so the pattern is built once.
    static const std::regex number("#([0-9]+)");
    std::vector<std::string> out;
    // 0 means that no number has been met yet. It is kept across lines, so all of them count from
    // the same first window.
    int first = 0;
    for (const std::string& line : log.lines()) {
        if (line.find("/Conversation: ") == std::string::npos) continue;
        std::string text;
        auto begin = line.cbegin();
        for (std::sregex_iterator it(line.begin(), line.end(), number), end; it != end; ++it) {
            const int value = std::stoi((*it)[1]);
            if (first == 0) first = value;
            // Appends the text since the last number and then the new number. If the first window
            // was #17, "replaced #19 by #20" becomes "replaced #3 by #4".
            text.append(begin, (*it)[0].first) += "#" + std::to_string(value - first + 1);
            begin = (*it)[0].second;
        }
        // Adds what follows the last number, or the whole line if it has none.
        out.push_back(text.append(begin, line.cend()));
    }
    return out;
}

}  // namespace

TEST_F(ConversationLayerTest, TheLogTellsEachLinesStartAndHowItClosed)
{
    // Set up before the first window, so that its start line is captured too.
    LogCapture log;
    Line skippable;
    skippable.skip = true;
    skippable.message = "二";
    ConversationLayer* first = show({});
    ASSERT_NE(first, nullptr);
    eng::RefPtr<ConversationLayer> keepFirst(first);
    // The text is complete by then, so the single tap that follows ends the line instead of
    // finishing the typing.
    typeUntil(10);
    tap(nextButton(first));  // ends, and the host takes it off
    ConversationLayer* second = show(skippable);
    ASSERT_NE(second, nullptr);
    eng::RefPtr<ConversationLayer> keepSecond(second);
    frame(0.1f);
    tap(skipButton(second));
    // A line shown over one that has not ended, which then goes unended.
    ConversationLayer* third = show({});
    ASSERT_NE(third, nullptr);
    // Built directly because show() would add it under tag 2, which the third window still has.
    // Creating it is what replaces the unended third, so that warning comes before its own start
    // line.
    ConversationLayer* fourth = ConversationLayer::createWithMessage(&host_, &Host::next, nullptr, "三", "", 2, 0, 0,
                                                                     0, false);
    ASSERT_NE(fourth, nullptr);
    scene()->addChild(fourth, 3, 3);
    // Taken off without a tap or removeThis, which is what the log calls dropped.
    third->removeFromParent();

    // Compared while the fourth window is still open, so there is no closing line for #4.
    EXPECT_EQ(conversationLines(log), (std::vector<std::string>{
                                          std::string("I/Conversation: start #1 chara 3 \"") + kTenCharacters + "\"",
                                          "I/Conversation: end #1",
                                          "I/Conversation: start #2 chara 3 \"二\"",
                                          "I/Conversation: skip #2",
                                          std::string("I/Conversation: start #3 chara 3 \"") + kTenCharacters + "\"",
                                          "W/Conversation: replaced #3 by #4",
                                          "I/Conversation: start #4 chara 2 \"三\"",
                                          "W/Conversation: dropped #3",
                                      }));
}
