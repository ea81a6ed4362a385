/*
 * Shows one line of dialogue and types it out character by character until the player moves on or
 * skips. createWithMessage builds the window through setStyle and starts the typing; each typing
 * step then schedules the next as an action on the message label, so stopping the label's actions
 * stops the typing. A tap on next first completes the text, and a later one closes the line and
 * calls the handler given at creation. Name plate, text and buttons are placed from the text
 * window's bounds, so that window has to be added before them. A list and a counter shared by all
 * lines serve the log.
 */
#include "conversation/ConversationLayer.h"

#include <algorithm>
#include <vector>

#include "common/CommonFunction.h"
#include "engine/actions/Basic.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/actions/Composite.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/NineSliceSprite.h"

namespace {

constexpr const char* kTextWindowPicture = "main_talk_window.png";
constexpr const char* kNamePlatePicture = "main_talk_name.png";
constexpr const char* kNextPicture = "main_talk_next.png";
constexpr const char* kSkipPicture = "main_btn_skip.png";
constexpr const char* kItemWindowPicture = "main_item_window.png";
constexpr const char* kUnknownName = "？？？";
constexpr const char* kButtonSound = "SE_Button2.mp3";
constexpr const char* kLogTag = "Conversation";

constexpr eng::Color4B kDimmingColour{0, 0, 0, 100};
constexpr eng::Color3B kWhite{255, 255, 255};
constexpr eng::Color3B kSilhouette{0, 0, 0};
constexpr float kMessageFontSize = 16;
constexpr float kNameFontSize = 14;
constexpr float kNameOutline = 0.5f;
constexpr float kNextButtonScale = 2.0f;
// The item window's stretchable middle, in its unstretched picture.
const eng::Rect kItemWindowInner(10, 10, 240, 290);
constexpr float kItemWindowHeightFactor = 0.4f;
constexpr float kItemWindowGap = 15;
constexpr float kDefaultItemScale = 0.8f;

// The lines started and not yet closed, oldest first, for the log.
std::vector<ConversationLayer*>& openLines()
{
    // Holds plain pointers and keeps no line alive, so a line must take itself out before it is
    // destroyed.
    static std::vector<ConversationLayer*> lines;
    return lines;
}
// Counted up before use, so the first line is 1 and a lineNumber_ of 0 means the line has never
// entered a scene.
int g_lastLineNumber = 0;

eng::Rect boundsOf(const eng::Node* node)
{
    // Lets the layout code go on without a text window: the parts are then placed against a
    // default rectangle instead of reading a null node.
    return node ? node->boundingBox() : eng::Rect();
}

}  // namespace

ConversationLayer* ConversationLayer::createWithMessage(eng::NodeHandler next, eng::NodeHandler skip,
                                                        const char* message, const char* chara, int charaNumber,
                                                        int faceType, int layout, int lightStatus, bool shadow)
{
    ConversationLayer* layer = eng::createAutoreleased<ConversationLayer>();
    if (!layer) return nullptr;
    layer->setStyle(std::move(next), std::move(skip), message, chara, charaNumber, faceType, layout, lightStatus,
                    shadow);
    // Has to come after setStyle, which creates the label that runs the typing steps and sets the
    // text they read.
    layer->textAction(kStartDelay);
    return layer;
}

bool ConversationLayer::init()
{
    if (!eng::Layer::init()) return false;
    originText_.clear();
    curText_.clear();
    charaNumber_ = 0;
    faceType_ = 0;
    textCount_ = 0;
    textIndex_ = 0;
    textActionDuration_ = kDefaultTextActionDuration;
    // Claims and swallows every touch while on stage.
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

std::string ConversationLayer::speakerPictureName(int charaNumber, int faceType)
{
    // Numbers above 100 use the picture of the number less 100; addNamePlate hides their name. 108
    // with face 2 gives "main_chara_08_2.png", the same file as 8 with face 2.
    const int picture = charaNumber > 100 ? charaNumber - 100 : charaNumber;
    return eng::formatString("main_chara_%02d_%d.png", picture, faceType);
}

bool ConversationLayer::dimsAtLightStatus(int lightStatus)
{
    // So 0, 3 and 4 dim the scene, while 1, 2 and 5 leave it bright.
    return lightStatus != 1 && lightStatus != 2 && lightStatus != 5;
}

void ConversationLayer::setStyle(eng::NodeHandler next, eng::NodeHandler skip, const char* message, const char* chara,
                                 int charaNumber, int faceType, int layout, int lightStatus, bool shadow)
{
    nextHandler_ = std::move(next);
    skipHandler_ = std::move(skip);
    charaNumber_ = charaNumber;
    faceType_ = faceType;
    // A std::string must not be built from a null pointer, so a null message becomes an empty
    // line.
    originText_ = message ? message : "";
    curText_.clear();
    textIndex_ = 0;
    textCount_ = CommonFunction::getStringCount(originText_);
    skipTextAction_ = false;
    textActionDuration_ = kDefaultTextActionDuration;

    // The add methods read charaNumber_ and faceType_, and addNextMenus reads skipHandler_, so the
    // fields are filled in first.
    addDimming(lightStatus);
    addTextWindow(layout);
    addNamePlate(chara);
    addSpeaker(shadow);
    addMessageLabel();
    addNextMenus();
}

// --- layout

void ConversationLayer::addDimming(int lightStatus)
{
    // The same test as in addSpeaker: without a speaker's picture there is nothing to set off
    // against the scene.
    if (charaNumber_ <= 0 || faceType_ < 0) return;
    eng::Size win = eng::Director::instance().getWinSize();
    eng::LayerColor* dimming = eng::LayerColor::create(kDimmingColour, win.width, win.height);
    // The layer is added even when it does not dim, only fully transparent, so it can still be
    // found by its tag.
    if (!dimsAtLightStatus(lightStatus)) dimming->setOpacity(0);
    // The tag doubles as the z-order here and for the other parts, so what covers what follows
    // from the tag values, not from the order of the calls.
    addChild(dimming, kTagDimming, kTagDimming);
}

void ConversationLayer::addTextWindow(int layout)
{
    eng::Sprite* window = eng::Sprite::createWithSpriteFrameName(kTextWindowPicture);
    if (!window) return;
    eng::Size win = eng::Director::instance().getWinSize();
    // The window's lower edge, as the anchor is at the bottom: 60 or 120, and on an iPad 25 or 85.
    float y = layout == 1 ? 60 : 120;
    if (CommonFunction::isIPad()) y -= 35;
    window->setAnchorPoint({0.5f, 0});
    window->setPosition(win.width / 2, y);
    addChild(window, kTagTextWindow, kTagTextWindow);
}

void ConversationLayer::addNamePlate(const char* chara)
{
    // Narration has no one to name.
    if (charaNumber_ <= 0) return;
    eng::Sprite* plate = eng::Sprite::createWithSpriteFrameName(kNamePlatePicture);
    if (!plate) return;
    const eng::Rect window = boundsOf(getTextWindow());
    plate->setAnchorPoint({0, 0.5f});
    // Left end 5% in from the window's left edge, middle 5% below its top, so the plate straddles
    // or hugs the upper border. For a window 300 by 100 that is 15 in and 5 down.
    plate->setPosition(window.minX() + 0.05f * window.size.width, window.maxY() - 0.05f * window.size.height);
    addChild(plate, kTagNamePlate, kTagNamePlate);

    // Above 100 the given name is ignored and the unknown one shown. A null name gives an empty
    // plate.
    const std::string name = charaNumber_ > 100 ? kUnknownName : (chara ? chara : "");
    const eng::Size plateSize = plate->getContentSize();
    eng::Label* label = eng::Label::create(name, "", kNameFontSize, plateSize, eng::TextAlignment::Center,
                                           eng::VerticalTextAlignment::Center);
    label->setAnchorPoint({0.5f, 0.5f});
    // Relative to the plate, whose child the label is, so the name moves with it.
    label->setPosition(plateSize.width / 2, plateSize.height / 2);
    label->setColor(kWhite);
    label->enableStroke(kWhite, kNameOutline);
    plate->addChild(label, kTagNameLabel, kTagNameLabel);
}

void ConversationLayer::addSpeaker(bool shadow)
{
    // A negative face leaves out the picture only; the name plate is still shown for a positive
    // number.
    if (charaNumber_ <= 0 || faceType_ < 0) return;
    // A missing picture (logged by the engine) leaves the line without its speaker.
    eng::Sprite* speaker = eng::Sprite::create(speakerPictureName(charaNumber_, faceType_));
    if (!speaker) return;
    eng::Size win = eng::Director::instance().getWinSize();
    // 50 on a screen 480 high, 100 on a taller one, 0 on a lower one.
    float y = win.height == 480 ? 50 : (win.height > 480 ? 100 : 0);
    // Holds for 8 and also for 108, which shares its picture. The foot is then 20 below the text
    // window: 40 for a window at 60.
    if (charaNumber_ % 100 == 8) y = boundsOf(getTextWindow()).minY() - 20;
    speaker->setAnchorPoint({1, 0});
    speaker->setPosition(win.width, y);
    if (shadow) speaker->setColor(kSilhouette);
    addChild(speaker, kTagSpeaker, kTagSpeaker);
}

void ConversationLayer::addMessageLabel()
{
    const eng::Rect window = boundsOf(getTextWindow());
    eng::Label* label =
        eng::Label::create("", "", kMessageFontSize, {0.9f * window.size.width, 0.8f * window.size.height},
                           eng::TextAlignment::Left, eng::VerticalTextAlignment::Top);
    label->setAnchorPoint({0.5f, 0.5f});
    // A box of 80% of the window's height, moved down by 10%, reaches from the window's bottom to
    // 80% of its height. The top fifth stays free, where the name plate sits.
    label->setPosition(window.midX(), window.midY() - 0.1f * window.size.height);
    label->setColor(kWhite);
    addChild(label, kTagMessage, kTagMessage);
}

void ConversationLayer::addNextMenus()
{
    const eng::Rect window = boundsOf(getTextWindow());
    if (eng::MenuItemSprite* next =
            CommonFunction::createButton(kNextPicture, eng::bind(this, &ConversationLayer::nextMenuTapped))) {
        // Placed by its unscaled size.
        const eng::Size size = next->getContentSize();
        next->setScale(kNextButtonScale);
        // For a picture 20 by 20 the centre lies 26 left of the window's right edge (16 + 10) and
        // 21 above its bottom (16 + 5).
        next->setPosition(window.maxX() - 0.8f * size.width - 10, window.minY() + 0.8f * size.height + 5);
        eng::Menu* menu = eng::Menu::create({next});
        next->setTag(kTagNextItem);
        // This layer swallows every touch, so the menus are given a priority of their own.
        menu->setTouchPriority(kMenuPriority);
        addChild(menu, kTagNextMenu, kTagNextMenu);
    }
    if (skipHandler_) addSkipMenu();

    // A tap anywhere on the text window counts as "next".
    if (eng::Sprite* area = eng::Sprite::createWithSpriteFrameName(kTextWindowPicture)) {
        // Invisible, used only for its size: it gives the menu item the text window's extent as
        // its touch area.
        area->setOpacity(0);
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(area, nullptr, eng::bind(this, &ConversationLayer::nextMenuTapped));
        eng::Menu* menu = eng::Menu::create({item});
        menu->setPosition(window.midX(), window.midY());
        menu->setTouchPriority(kMenuPriority);
        // Shares its tag with the arrow's menu, so the tag alone cannot tell the two apart.
        // removeThis therefore goes through the children by type.
        addChild(menu, kTagNextMenu, kTagNextMenu);
    }
}

void ConversationLayer::addSkipMenu()
{
    eng::MenuItemSprite* skip =
        CommonFunction::createButton(kSkipPicture, eng::bind(this, &ConversationLayer::skipMenuTapped));
    if (!skip) return;
    const eng::Rect window = boundsOf(getTextWindow());
    const eng::Size size = skip->getContentSize();
    // Above the window's top right corner with a gap of 10: a button 60 by 30 has its centre 40
    // left of the right edge and 25 above the top.
    skip->setPosition(window.maxX() - size.width / 2 - 10, window.maxY() + size.height / 2 + 10);
    eng::Menu* menu = eng::Menu::create({skip});
    menu->setTouchPriority(kMenuPriority);
    addChild(menu, kTagSkipMenu, kTagSkipMenu);
}

// --- typing

void ConversationLayer::textAction(float delay)
{
    // Without a delay the first character appears during this call, not on a later frame.
    if (delay <= 0)
        typeNextCharacter();
    else
        scheduleTypingStep(delay);
}

void ConversationLayer::scheduleTypingStep(float delay)
{
    eng::Label* label = getMessageLabel();
    // The label carries the typing action, so without one no step is scheduled and the typing
    // ends.
    if (!label) return;
    eng::Sequence* step = eng::Sequence::create(
        {eng::DelayTime::create(delay), eng::CallFunc::create(this, &ConversationLayer::typeNextCharacter)});
    step->setTag(kTypingActionTag);
    label->runAction(step);
}

void ConversationLayer::typeNextCharacter()
{
    if (!isTyping()) return;
    // getSubStr is asked for positions from 1, while textIndex_ counts the characters already
    // taken: at 0 the first one is fetched.
    std::string character = CommonFunction::getSubStr(originText_, textIndex_ + 1);
    // Moves on even when no character came back, so an empty result cannot keep the typing at the
    // same place.
    ++textIndex_;
    if (!character.empty()) {
        curText_ += character;
        if (eng::Label* label = getMessageLabel()) label->setString(curText_);
    }
    if (isTyping()) scheduleTypingStep(getTextActionDuration());
}

// --- the log

void ConversationLayer::onEnter()
{
    eng::Layer::onEnter();
    // Entering a second time keeps the old number and writes no second start.
    if (lineNumber_ != 0) return;
    lineNumber_ = ++g_lastLineNumber;
    // Runs before this line joins the list, so it names only earlier lines that have not been
    // closed. They stay open and are closed by their own end or exit.
    for (ConversationLayer* open : openLines())
        ENG_LOGW(kLogTag, "replaced #%d by #%d", open->lineNumber_, lineNumber_);
    ENG_LOGI(kLogTag, "start #%d chara %d \"%s\"", lineNumber_, charaNumber_, originText_.c_str());
    lineOpen_ = true;
    openLines().push_back(this);
}

void ConversationLayer::onExit()
{
    // Taken off a scene that plays on, the line lost its end; leaving with
    // its whole scene (the day is over) it did not.
    const eng::Node* parent = getParent();
    // After a tap on next or skip the line is already closed, and neither call below logs
    // anything.
    if (parent && parent->isRunning())
        closeLine(eng::LogPriority::Warn, "dropped");
    else
        closeLine(eng::LogPriority::Info, "left with its scene");
    eng::Layer::onExit();
}

ConversationLayer::~ConversationLayer()
{
    std::vector<ConversationLayer*>& lines = openLines();
    // For a line destroyed while still listed; after closeLine there is nothing left to erase.
    lines.erase(std::remove(lines.begin(), lines.end(), this), lines.end());
}

void ConversationLayer::closeLine(eng::LogPriority priority, const char* how)
{
    // The first reason given wins: a line that logged "end" is not logged as "dropped" when it is
    // then taken off the scene.
    if (!lineOpen_) return;
    lineOpen_ = false;
    std::vector<ConversationLayer*>& lines = openLines();
    lines.erase(std::remove(lines.begin(), lines.end(), this), lines.end());
    eng::Log::print(priority, kLogTag, "%s #%d", how, lineNumber_);
}

// --- buttons

void ConversationLayer::nextMenuTapped(eng::Ref*)
{
    if (!skipTextAction_) {
        // Set by the first tap whether or not text is left, so the next tap always gets past this
        // block.
        skipTextAction_ = true;
        // One character short counts as complete: the tap moves on.
        if (textIndex_ + 1 < textCount_) {
            if (eng::Label* label = getMessageLabel()) {
                // Stopped before the whole text is set, or the next typing step would put the
                // shorter curText_ back.
                label->stopAllActions();
                label->setString(originText_);
            }
            return;
        }
    }
    // The call-back usually removes this window from its parent.
    eng::RefPtr<ConversationLayer> keep(this);
    // Closed before the call-back, which may start the next line.
    closeLine(eng::LogPriority::Info, "end");
    if (nextHandler_) {
        // Called through a copy, so the function being run stays intact even if the call-back
        // changes nextHandler_.
        eng::NodeHandler next = nextHandler_;
        next(this);
    }
    // Comes after the call-back and still works on this object, which keep holds even if the
    // call-back has removed it.
    removeThis();
}

void ConversationLayer::skipMenuTapped(eng::Ref*)
{
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    eng::RefPtr<ConversationLayer> keep(this);
    // Unlike next, skip never stops to complete the text: one tap during the typing leaves the
    // line at once.
    if (isTyping()) {
        if (eng::Label* label = getMessageLabel()) label->stopAllActions();
    }
    closeLine(eng::LogPriority::Info, "skip");
    if (skipHandler_) {
        eng::NodeHandler skip = skipHandler_;
        skip(this);
    }
    removeThis();
}

void ConversationLayer::removeThis()
{
    // Despite its name this takes nothing off the parent: it stops the typing and the input, and
    // leaves removal to the call-backs.
    if (eng::Label* label = getMessageLabel()) label->stopAllActions();
    // Covers only the layer's own touches. The menus receive theirs separately and are switched
    // off below.
    setTouchEnabled(false);
    // A window on its way out must not call back a second time.
    for (eng::Node* child : getChildren())
        if (auto* menu = dynamic_cast<eng::Menu*>(child)) menu->setEnabled(false);
}

// --- item window

void ConversationLayer::setItemWindow(const char* file, float scale)
{
    // At most one item window is shown, so a second call replaces the first.
    removeItemWindow();
    eng::NineSliceSprite* itemWindow =
        eng::NineSliceSprite::createWithSpriteFrameName(kItemWindowPicture, kItemWindowInner);
    if (!itemWindow) return;
    const eng::Size original = itemWindow->getOriginalSize();
    const float stretch = original.width > 0 ? eng::Director::instance().getWinSize().width / original.width : 1;
    // Only the width follows the screen; the height is 40% of the original. A picture 260 by 310
    // on a screen 320 wide becomes 320 by 124.
    itemWindow->setPreferredSize({original.width * stretch, original.height * kItemWindowHeightFactor});
    const eng::Size size = itemWindow->getContentSize();
    if (eng::Node* textWindow = getTextWindow()) {
        const eng::Rect window = textWindow->boundingBox();
        // Centred on the text window, with half of both heights added so that the gap of 15 lies
        // between the edges.
        itemWindow->setPosition(window.midX(),
                                window.midY() + window.size.height / 2 + size.height / 2 + kItemWindowGap);
    } else {
        eng::Size win = eng::Director::instance().getWinSize();
        itemWindow->setPosition(win.width / 2, win.height / 2);
    }
    addChild(itemWindow, kTagItemWindow, kTagItemWindow);

    // A missing picture (logged by the engine) leaves the window empty.
    eng::Sprite* picture = file ? eng::Sprite::create(file) : nullptr;
    if (!picture) return;
    const float fit = scale > 0 ? scale : kDefaultItemScale;
    const eng::Size pictureSize = picture->getContentSize();
    // The smaller ratio keeps the whole picture inside without distortion. With fit 0.8, a picture
    // 100 by 100 in a window 320 by 124 gets min(2.56, 0.992) = 0.992. The size test avoids
    // dividing by zero.
    if (pictureSize.width > 0 && pictureSize.height > 0)
        picture->setScale(std::min(fit * size.width / pictureSize.width, fit * size.height / pictureSize.height));
    picture->setPosition(size.width / 2, size.height / 2);
    // As a child of the window the picture goes away with it in removeItemWindow.
    itemWindow->addChild(picture);
}

void ConversationLayer::removeItemWindow()
{
    removeChildByTag(kTagItemWindow);
}

// --- finders

eng::Label* ConversationLayer::getMessageLabel() const
{
    // Null when there is no such child or it is not a label, so callers test the result before
    // using it.
    return dynamic_cast<eng::Label*>(getChildByTag(kTagMessage));
}

eng::Sprite* ConversationLayer::getNamePlateSprite() const
{
    return dynamic_cast<eng::Sprite*>(getChildByTag(kTagNamePlate));
}

eng::Label* ConversationLayer::getNameLabel() const
{
    // The name is a child of the plate, not of this layer, so it is looked up through the plate.
    // Narration has no plate and gives null.
    eng::Sprite* plate = getNamePlateSprite();
    return plate ? dynamic_cast<eng::Label*>(plate->getChildByTag(kTagNameLabel)) : nullptr;
}
