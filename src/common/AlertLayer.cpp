/*
 * Builds a modal question panel from sheet pictures and runs the callbacks of its buttons.
 * createWithHandlers first gets an initialised layer with its backboard, then calls setStyle,
 * which places everything else around that backboard. A press goes to menuAlertOK or
 * menuAlertClose; the first ends by calling the second, which ends in removeThis. Tags serve to
 * find the children again for layout and fading, and to tell the buttons apart.
 */
#include "common/AlertLayer.h"

#include <string>
#include <vector>

#include "engine/actions/Basic.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "native/NativeInterface.h"

namespace {

constexpr const char* kTag = "AlertLayer";
constexpr const char* kSheet = "alertviewimage.plist";
constexpr const char* kBackboard = "backboard.png";
constexpr const char* kHeader = "header.png";
constexpr const char* kFooterOneButton = "footer_1.png";
constexpr const char* kFooterTwoButtons = "footer_2.png";
constexpr eng::Color4B kDim{0, 0, 0, 128};
constexpr float kBackboardRaise = 25;
constexpr float kMessageFontSize = 16;
constexpr float kButtonFontSize = 20;
constexpr eng::Size kButtonBox{135, 40};
constexpr eng::Color3B kMessageColor{0, 0, 0};
constexpr eng::Color3B kButtonColor{16, 112, 255};
constexpr float kMenuAboveFooter = 32;
constexpr float kFadeSeconds = 0.1f;
// The default system font.
const std::string kDefaultFont;

// A std::string must not be built from a null pointer, so a null text becomes an empty one.
std::string textOf(const char* text)
{
    return text ? text : "";
}

// The fixed 135 x 40 label box makes the size independent of the text, so two buttons side by side
// form a row 270 wide. Returns null when the label cannot be made, and setStyle then leaves that
// button out.
eng::MenuItemLabel* createButton(const char* text, eng::MenuHandler handler, int tag)
{
    eng::Label* label = eng::Label::create(textOf(text), kDefaultFont, kButtonFontSize, kButtonBox,
                                           eng::TextAlignment::Center, eng::VerticalTextAlignment::Center);
    if (!label) return nullptr;
    label->setColor(kButtonColor);
    eng::MenuItemLabel* item = eng::MenuItemLabel::create(label, std::move(handler));
    if (item) item->setTag(tag);
    return item;
}

}  // namespace

AlertLayer* AlertLayer::createWithHandlers(const char* message, const char* okText, Handler ok, const char* closeText,
                                           Handler close, bool withCloseButton)
{
    AlertLayer* alert = eng::createAutoreleased<AlertLayer>();
    if (alert) alert->setStyle(message, okText, std::move(ok), closeText, std::move(close), withCloseButton);
    return alert;
}

bool AlertLayer::init()
{
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile(kSheet);
    if (!eng::LayerColor::init(kDim)) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    eng::Sprite* backboard = eng::Sprite::create(kBackboard);
    if (!backboard) {
        ENG_LOGE(kTag, "no %s: the alert cannot be shown", kBackboard);
        return false;
    }
    eng::Size visible = eng::Director::instance().getVisibleSize();
    backboard->setPosition(visible.width / 2, visible.height / 2 + kBackboardRaise);
    addChild(backboard, kTagBackboard, kTagBackboard);
    return true;
}

// Needs the backboard from init and lays nothing out when it is missing. Children are added
// without removing earlier ones, so call it once per alert.
void AlertLayer::setStyle(const char* message, const char* okText, Handler ok, const char* closeText, Handler close,
                          bool withCloseButton)
{
    okHandler_ = std::move(ok);
    closeHandler_ = std::move(close);

    eng::Node* backboard = getChildByTag(kTagBackboard);
    if (!backboard) return;
    // A message taller than the backboard stretches it to the text's height.
    if (eng::Label* measure = eng::Label::create(textOf(message), kDefaultFont, kMessageFontSize)) {
        // With a board 100 high and a text 150 high the vertical scale becomes 1.5; a text that
        // fits leaves the scale alone.
        float textHeight = measure->getContentSize().height;
        float boardHeight = backboard->getContentSize().height;
        if (boardHeight > 0 && textHeight > boardHeight * backboard->getScaleY())
            backboard->setScaleY(textHeight / boardHeight);
    }
    // Taken after the stretch, so that the text box, header, footer and menu follow the enlarged
    // board.
    const eng::Rect board = backboard->boundingBox();

    if (eng::Label* text = eng::Label::create(textOf(message), kDefaultFont, kMessageFontSize, board.size,
                                              eng::TextAlignment::Center, eng::VerticalTextAlignment::Center)) {
        text->setColor(kMessageColor);
        text->setAnchorPoint({0.5f, 0.5f});
        text->setPosition(backboard->getPosition());
        addChild(text, kTagMessage, kTagMessage);
    }

    if (eng::Sprite* header = eng::Sprite::create(kHeader)) {
        header->setAnchorPoint({0.5f, 0});
        header->setPosition(board.midX(), board.maxY() - 1);
        addChild(header, kTagHeader, kTagHeader);
    }

    // The footer hangs from this point by its top edge and overlaps the board by one unit, as the
    // header does above. With the board's lower edge at 100, the footer's top is at 101 and the
    // menu stands at 133.
    const eng::Vec2 footerPosition(board.midX(), board.minY() + 1);
    if (eng::Sprite* footer = eng::Sprite::create(withCloseButton ? kFooterTwoButtons : kFooterOneButton)) {
        footer->setAnchorPoint({0.5f, 1});
        footer->setPosition(footerPosition);
        addChild(footer, kTagFooter, kTagFooter);
    }

    std::vector<eng::MenuItem*> buttons;
    // The second button stands left of the first.
    if (withCloseButton) {
        if (auto* second = createButton(closeText, eng::bind(this, &AlertLayer::menuAlertClose), kTagCloseButton))
            buttons.push_back(second);
    }
    if (auto* first = createButton(okText, eng::bind(this, &AlertLayer::menuAlertOK), kTagOkButton))
        buttons.push_back(first);
    eng::Menu* menu = eng::Menu::create(buttons);
    menu->alignItemsHorizontallyWithPadding(0);
    menu->setPosition(footerPosition.x, footerPosition.y + kMenuAboveFooter);
    addChild(menu, kTagMenu, kTagMenu);
}

// The ok handler runs while the alert has not yet been removed by this press. Passing the sender
// on does not run the close handler, because the first button carries kTagOkButton, but both
// events are reported.
void AlertLayer::menuAlertOK(eng::Ref* sender)
{
    eng::RefPtr<AlertLayer> keep(this);  // the handler may drop the alert's owner
    NativeInterface::reportFlurryWithEvent("A_CONTINUE");
    if (okHandler_) okHandler_(this);
    menuAlertClose(sender);
}

// A null sender, or one without the second button's tag, closes the alert without running
// closeHandler_.
void AlertLayer::menuAlertClose(eng::Ref* sender)
{
    eng::RefPtr<AlertLayer> keep(this);
    NativeInterface::reportFlurryWithEvent("A_START");
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (button && button->getTag() == kTagCloseButton && closeHandler_) closeHandler_(this);
    removeThis();
}

void AlertLayer::removeThis()
{
    // Leaving the parent may release the last reference, and the dispatcher call below still needs
    // the object.
    eng::RefPtr<AlertLayer> keep(this);
    removeFromParentAndCleanup(true);
    eng::Director::instance().getTouchDispatcher().removeDelegate(this);
}

// Only the children fade; the dimmed layer itself stays until the timer, set to the same 0.1 s,
// removes the whole alert.
void AlertLayer::removeAnimation()
{
    for (int tag : {kTagHeader, kTagFooter, kTagBackboard, kTagMessage, kTagMenu})
        if (eng::Node* child = getChildByTag(tag)) child->runAction(eng::FadeOut::create(kFadeSeconds));
    scheduleOnce("removeThis", [this](float) { removeThis(); }, kFadeSeconds);
}
