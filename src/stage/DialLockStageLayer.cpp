/*
 * Runs a dial lock from opening to OK. openDialLock resets the setting, stores the answers and has
 * buildDialPanel fill a panel inside the close-up. A wheel button's tag leads through turnWheel
 * and showDialSetting to showDigits, which redraws the digits, stores the result in
 * dialInputNumber_ and switches the OK picture. That one number is the whole setting: each turn
 * splits it into digits and joins them again. The handlers look the panel up by tag in the current
 * close-up, so they work only while it hangs there.
 */
#include "stage/DialLockStageLayer.h"

#include "common/CommonFunction.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "stage/StageSupport.h"

using stage_support::format;
using stage_support::windowSize;

namespace {

constexpr eng::Color3B kBlackDigits{0, 0, 0};
constexpr eng::Color3B kWhiteDigits{255, 255, 255};
// In this scene setDialNumber draws white digits from the clock pictures.
constexpr int kClockScene = kSceneIndex3;
constexpr const char* kOkOff = "main_key_btn_ok_off.png";
constexpr const char* kOkOn = "main_key_btn_ok_on.png";

eng::Sprite* frameSprite(const std::string& name)
{
    return eng::Sprite::createWithSpriteFrameName(name);
}

std::string digitPicture(const char* suffix, int digit)
{
    return format("main_key_number%s_%d.png", suffix ? suffix : "", digit);
}

// A one-button menu at `position`, asked at `priority`.
eng::Menu* buttonMenu(eng::MenuItem* button, eng::Point position, int priority)
{
    eng::Menu* menu = eng::Menu::create({button});
    menu->setPosition(position);
    menu->setTouchPriority(priority);
    return menu;
}

// The same frame serves both states, the pressed one tinted, and flipY turns it upside down so
// that one picture can make up and down buttons. A missing frame is passed on as a null image.
eng::MenuItemSprite* pressableButton(const std::string& frame, bool flipY, eng::MenuHandler handler)
{
    eng::Sprite* normal = frameSprite(frame);
    eng::Sprite* selected = frameSprite(frame);
    if (selected) selected->setColor(CommonFunction::kPressedTint);
    for (eng::Sprite* image : {normal, selected})
        if (image) image->setFlipY(flipY);
    return eng::MenuItemSprite::create(normal, selected, std::move(handler));
}

}  // namespace

// Cuts out decimal places by remainder and division: 7085 on four wheels gives 7, 0, 8, 5, and 357
// on three gives 3, 5, 7. Leading zeros are kept, so 42 on four wheels gives 0, 0, 4, 2. Any wheel
// count other than 3 is read as four, and a number above 9999 would then give a first entry above
// 9.
std::vector<int> DialLockStageLayer::splitDialNumber(int number, int wheels)
{
    if (wheels == 3) return {number % 1000 / 100, number % 100 / 10, number % 10};
    return {number / 1000, number % 1000 / 100, number % 100 / 10, number % 10};
}

ModalLayer* DialLockStageLayer::openDialLock(ModalLayer* closeUp, const DialLock& lock)
{
    if (!closeUp) return nullptr;
    ModalLayer* panel = ModalLayer::create(closeUp->getModalLayerMenuPriority() - 1);
    panel->setPosition(0, 0);
    // Must be reset before the panel is built, because buildDialPanel draws its first digits from
    // this number.
    dialInputNumber_ = 0;
    dialAnswer_ = lock.answer;
    dialBadAnswer_ = lock.badAnswer;
    if (lock.wheels == 3) setDial3Layer(panel, lock.plate, lock.button, kDialWheelPicture, "");
    else setDialLayer(panel, lock.plate, lock.button, kDialWheelPicture, "");
    // This tag is what getDialPanel searches for, so closeUp has to be the current close-up for
    // the buttons to find the panel.
    closeUp->addChild(panel, kDialPanelTag, kDialPanelTag);
    return panel;
}

void DialLockStageLayer::setDialLayer(ModalLayer* panel, const char* plate, const char* button, const char* wheel,
                                      const char* suffix)
{
    buildDialPanel(panel, 4, plate, button, wheel, suffix);
}

void DialLockStageLayer::setDial3Layer(ModalLayer* panel, const char* plate, const char* button, const char* wheel,
                                       const char* suffix)
{
    buildDialPanel(panel, 3, plate, button, wheel, suffix);
}

// A null panel or picture name leaves the panel as it was. Since tags double as z-orders, their
// values also stack the parts: dimming layer at 0, then plate, wheels, digits, buttons and OK.
void DialLockStageLayer::buildDialPanel(ModalLayer* panel, int wheels, const char* plate, const char* button,
                                        const char* wheel, const char* suffix)
{
    if (!panel || !plate || !button || !wheel) return;
    if (!suffix) suffix = "";
    const eng::Size window = windowSize();
    const int priority = panel->getModalLayerMenuPriority();

    panel->addChild(eng::LayerColor::create({0, 0, 0, 128}, window.width, window.height), 0);
    // Used when the plate picture is missing: an empty box at the plate's centre, so wheels and OK
    // still get a position.
    eng::Rect plateBox(window.width / 2, window.height / 2 + 50, 0, 0);
    if (eng::Sprite* plateSprite = frameSprite(plate)) {
        plateSprite->setPosition(window.width / 2, window.height / 2 + 50);
        panel->addChild(plateSprite, kDialPlateTag, kDialPlateTag);
        plateBox = plateSprite->boundingBox();
    }

    std::vector<eng::MenuItem*> wheelItems;
    // The wheels have no handler. They are menu items so that the menu can space them evenly, and
    // digits and buttons are then placed from their positions.
    for (int i = 0; i < wheels; ++i)
        wheelItems.push_back(eng::MenuItemSprite::create(frameSprite(wheel), frameSprite(wheel), nullptr));
    eng::Menu* wheelMenu = eng::Menu::create(wheelItems);
    wheelMenu->alignItemsHorizontallyWithPadding(10);
    wheelMenu->setPosition(plateBox.midX(), plateBox.midY());
    panel->addChild(wheelMenu, kDialWheelMenuTag, kDialWheelMenuTag);

    const std::vector<int> digits = splitDialNumber(dialInputNumber_, wheels);
    const bool plainDigits = suffix[0] == '\0';
    // The handler pair carries the wheel count, since a button's tag tells only which wheel it
    // belongs to.
    const auto up = wheels == 3 ? &DialLockStageLayer::tapDial3KeyUp : &DialLockStageLayer::tapDialKeyUp;
    const auto down = wheels == 3 ? &DialLockStageLayer::tapDial3KeyDown : &DialLockStageLayer::tapDialKeyDown;
    for (int i = 0; i < wheels; ++i) {
        eng::Node* wheelItem = wheelItems[static_cast<std::size_t>(i)];
        const eng::Rect box = wheelItem->boundingBox();
        const eng::Point origin = wheelMenu->getPosition();

        std::string digit = digitPicture(suffix, digits[static_cast<std::size_t>(i)]);
        eng::MenuItemSprite* digitItem = eng::MenuItemSprite::create(frameSprite(digit), frameSprite(digit), nullptr);
        if (plainDigits) digitItem->setColor(kBlackDigits);
        // Wheel positions are relative to their menu while digits are children of the panel, so
        // the menu's position is added.
        digitItem->setPosition(origin + wheelItem->getPosition());
        panel->addChild(digitItem, kDialDigitTag + i, kDialDigitTag + i);

        eng::MenuItemSprite* upButton = pressableButton(button, false, eng::bind(this, up));
        // The item's own tag identifies the wheel (3960 for the first, 3962 for the third). The
        // menus around the up buttons all share one tag.
        upButton->setTag(kDialUpTag + i);
        upButton->setAnchorPoint({0.5f, 0});
        panel->addChild(buttonMenu(upButton, origin + eng::Point(box.midX(), box.maxY() + 3), priority),
                        kDialUpMenuTag, kDialUpMenuTag);

        eng::MenuItemSprite* downButton = pressableButton(button, true, eng::bind(this, down));
        downButton->setTag(kDialDownTag + i);
        downButton->setAnchorPoint({0.5f, 1});
        panel->addChild(buttonMenu(downButton, origin + eng::Point(box.midX(), box.minY() - 3), priority),
                        kDialDownMenuTag, kDialDownMenuTag);
    }

    eng::MenuItemSprite* ok = pressableButton(kOkOff, false, [this](eng::Ref*) { tapDialOK(); });
    const float okHeight = ok->getContentSize().height;
    panel->addChild(buttonMenu(ok, {plateBox.midX(), plateBox.minY() - 0.75f * okHeight}, priority), kDialOKMenuTag,
                    kDialOKMenuTag);
}

// Searches again on each call instead of keeping a pointer, so a closed close-up simply yields
// null.
ModalLayer* DialLockStageLayer::getDialPanel() const
{
    ModalLayer* closeUp = getSubScene();
    return closeUp ? dynamic_cast<ModalLayer*>(closeUp->getChildByTag(kDialPanelTag)) : nullptr;
}

void DialLockStageLayer::tapDialKeyUp(eng::Ref* item) { turnWheel(item, 4, kDialUpTag, +1); }
void DialLockStageLayer::tapDialKeyDown(eng::Ref* item) { turnWheel(item, 4, kDialDownTag, -1); }
void DialLockStageLayer::tapDial3KeyUp(eng::Ref* item) { turnWheel(item, 3, kDialUpTag, +1); }
void DialLockStageLayer::tapDial3KeyDown(eng::Ref* item) { turnWheel(item, 3, kDialDownTag, -1); }

void DialLockStageLayer::turnWheel(eng::Ref* item, int wheels, int firstButtonTag, int step)
{
    ModalLayer* panel = getDialPanel();
    auto* button = dynamic_cast<eng::Node*>(item);
    if (!panel || !panel->getChildByTag(kDialDownMenuTag) || !button) return;
    // Tag 3967 on a down button gives 3967 - 3965 = 2, the third wheel. Tags outside the wheels
    // are ignored.
    const int wheel = button->getTag() - firstButtonTag;
    if (wheel < 0 || wheel >= wheels) return;
    std::vector<int> digits = splitDialNumber(dialInputNumber_, wheels);
    int& digit = digits[static_cast<std::size_t>(wheel)];
    // Adding 10 keeps the remainder from going negative: 0 turned down is 9 % 10 = 9, and 9 turned
    // up is 20 % 10 = 0. Neighbouring wheels don't carry.
    digit = (digit + step + 10) % 10;
    showDialSetting(digits);
}

void DialLockStageLayer::showDialSetting(const std::vector<int>& digits)
{
    if (digits.size() == 3) setDial3Number(digits[0], digits[1], digits[2]);
    else setDialNumber(digits[0], digits[1], digits[2], digits[3]);
}

void DialLockStageLayer::setDialNumber(int d1, int d2, int d3, int d4)
{
    const bool clock = getSceneIndex() == kClockScene;
    showDigits({d1, d2, d3, d4}, clock ? kDialClockSuffix : "", clock ? kWhiteDigits : kBlackDigits);
}

void DialLockStageLayer::setDial3Number(int d1, int d2, int d3)
{
    showDigits({d1, d2, d3}, "", kBlackDigits);
}

// Collects all digit items before changing one, so a panel with too few wheels keeps its pictures
// and stored number. The click sounds even then.
void DialLockStageLayer::showDigits(const std::vector<int>& digits, const char* suffix, eng::Color3B tint)
{
    CommonFunction::myEffectPlayWithFile("SE_Key_Dial.mp3");
    ModalLayer* panel = getDialPanel();
    if (!panel) return;
    std::vector<eng::MenuItemSprite*> digitItems;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        auto* item = dynamic_cast<eng::MenuItemSprite*>(panel->getChildByTag(kDialDigitTag + static_cast<int>(i)));
        if (!item) return;
        digitItems.push_back(item);
    }
    int number = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        for (bool selected : {false, true}) {
            eng::Sprite* picture = frameSprite(digitPicture(suffix, digits[i]));
            if (picture) picture->setColor(tint);
            if (selected) digitItems[i]->setSelectedImage(picture);
            else digitItems[i]->setNormalImage(picture);
        }
        // Joins the digits from the left: 2, 4, 8, 6 grows as 2, 24, 248, 2486.
        number = number * 10 + digits[i];
    }
    dialInputNumber_ = number;

    eng::Node* okMenu = panel->getChildByTag(kDialOKMenuTag);
    auto* ok = okMenu && !okMenu->getChildren().empty()
                   ? dynamic_cast<eng::MenuItemSprite*>(okMenu->getChildren().front())
                   : nullptr;
    if (!ok) return;
    // Both answers light the same picture, so OK doesn't show which ending is set. The default bad
    // answer of -1 can't be dialled, as the wheels give 0 to 9999.
    const bool opens = dialInputNumber_ == getDialAnswer() || dialInputNumber_ == getDialBadAnswer();
    ok->setNormalImage(frameSprite(opens ? kOkOn : kOkOff));
    ok->setSelectedImage(frameSprite(opens ? kOkOn : kOkOff));
}

// Sends a temporary item that carries only the tag, held by the RefPtr during the call. The
// setting isn't checked here, so an unlit OK is forwarded too.
void DialLockStageLayer::tapDialOK()
{
    if (!getSubScene()) return;
    eng::RefPtr<eng::MenuItem> ok(eng::MenuItem::create(nullptr));
    ok->setTag(kDialOKTag);
    tapSceneTopMenuTap(ok.get());
}
