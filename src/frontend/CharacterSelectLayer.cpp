/*
 * Builds five portrait buttons from one table and opens the matching card above them. Each button
 * carries a tag: tapMenuToCharacter reads it from the sender, and cardPicture finds the table row
 * that has it. The card reports back through showEvent and hiddenEvent, which switch this layer's
 * two menus off and on, so no separate flag for an open card is kept. The menus are found by tag,
 * not through stored pointers.
 */
#include "frontend/CharacterSelectLayer.h"

#include <array>
#include <vector>

#include "common/CommonFunction.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "frontend/FrontendSupport.h"
#include "frontend/StageSelectLayer.h"
#include "native/NativeInterface.h"

using frontend::PictureLookup;

namespace {

struct CharacterButton {
    const char* picture;
    // Links a button to its card. Tags do not follow the row order: the third row has 5 and the
    // fourth has 3, so a tag must be looked up and not used as an index.
    int tag;
    eng::Vec2 anchor;
    float aboveCentre;  // the button's anchor stands this far above the window's centre
    const char* card;
};

// Buttons 1 and 2 left of the centre line, 4 and 5 right of it, 3 centred below.
// clang-format off
constexpr std::array<CharacterButton, 5> kCharacterButtons{{
    {.picture = "main_introduct_btn_1.png", .tag = 1, .anchor = {1, 1},    .aboveCentre = 140, .card = "main_introduct_details_1.png"},
    {.picture = "main_introduct_btn_2.png", .tag = 2, .anchor = {1, 1},    .aboveCentre = 65,  .card = "main_introduct_details_2.png"},
    {.picture = "main_introduct_btn_3.png", .tag = 5, .anchor = {0.5f, 1}, .aboveCentre = -10, .card = "main_introduct_details_3.png"},
    {.picture = "main_introduct_btn_4.png", .tag = 3, .anchor = {0, 1},    .aboveCentre = 140, .card = "main_introduct_details_4.png"},
    {.picture = "main_introduct_btn_5.png", .tag = 4, .anchor = {0, 1},    .aboveCentre = 65,  .card = "main_introduct_details_5.png"},
}};
// clang-format on

constexpr const char* kBackButton = "main_introduct_btn_back.png";
constexpr float kBackBelowCentre = 130;

}  // namespace

eng::Scene* CharacterSelectLayer::scene()
{
    return eng::Scene::createWith(create());
}

CharacterSelectLayer* CharacterSelectLayer::create()
{
    return eng::createAutoreleased<CharacterSelectLayer>();
}

const char* CharacterSelectLayer::cardPicture(int buttonTag)
{
    for (const CharacterButton& button : kCharacterButtons)
        if (button.tag == buttonTag) return button.card;
    return nullptr;
}

bool CharacterSelectLayer::init()
{
    if (!eng::Layer::init()) return false;
    const eng::Size window = frontend::windowSize();
    const eng::Point centre = frontend::windowCentre();

    if (eng::Sprite* back = eng::Sprite::create("main_select_back.png")) {
        frontend::coverWindow(back);
        back->setPosition(centre);
        addChild(back, 1, kTagPicture);
    }
    if (eng::Sprite* title = eng::Sprite::createWithSpriteFrameName("main_introduct_title.png")) {
        title->setScale(CommonFunction::getAdjustRate());
        title->setPosition(0.5f * window.width, 0.85f * window.height);
        addChild(title, 1, kTagPicture);
    }

    std::vector<eng::MenuItem*> items;
    for (const CharacterButton& button : kCharacterButtons) {
        eng::MenuItemSprite* item = getMenuItem(button.picture, button.picture, true, button.tag);
        // A button whose picture is missing is left out; the others keep their places, since none
        // is placed relative to another.
        if (!item) continue;
        item->setAnchorPoint(button.anchor);
        // The menu stands on the centre line at y = 0, so x is 0 and heights are absolute. In a
        // window 480 high the centre is 240: the first button's upper edge is at 380, the third's
        // at 230.
        item->setPosition(0, centre.y + button.aboveCentre);
        items.push_back(item);
    }
    eng::Menu* characters = eng::Menu::create(items);
    characters->setPosition(0.5f * window.width, 0);
    addChild(characters, 2, kTagCharacterMenu);

    if (eng::MenuItemSprite* back = frontend::createButton(
            kBackButton, eng::bind(this, &CharacterSelectLayer::tapMenuToBack), PictureLookup::FrameFirst)) {
        eng::Menu* menu = eng::Menu::create({back});
        menu->setPosition(0.5f * window.width, centre.y - kBackBelowCentre);
        addChild(menu, 3, kTagBackMenu);
    }
    return true;
}

eng::MenuItemSprite* CharacterSelectLayer::getMenuItem(const char* normal, const char* disabled, bool enabled, int tag)
{
    if (!normal || !disabled) return nullptr;
    // Each state needs a sprite of its own, even for the same picture, since a node can have only
    // one parent.
    eng::Sprite* normalImage = eng::Sprite::createWithSpriteFrameName(normal);
    eng::Sprite* pressedImage = eng::Sprite::createWithSpriteFrameName(normal);
    eng::Sprite* disabledImage = eng::Sprite::createWithSpriteFrameName(disabled);
    if (!normalImage || !pressedImage || !disabledImage) return nullptr;
    pressedImage->setColor(CommonFunction::kPressedTint);
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normalImage, pressedImage, disabledImage,
                                                            eng::bind(this, &CharacterSelectLayer::tapMenuToCharacter));
    item->setEnabled(enabled);
    item->setTag(tag);
    return item;
}

eng::Menu* CharacterSelectLayer::getMainMenu() const
{
    return dynamic_cast<eng::Menu*>(getChildByTag(kTagCharacterMenu));
}

void CharacterSelectLayer::onEnter()
{
    eng::Layer::onEnter();
    NativeInterface::showBannerOnly();
    NativeInterface::showIconAd(3);
    NativeInterface::setAmoadButton(0, false, 0, 0, 0, 0);
}

void CharacterSelectLayer::tapMenuToCharacter(eng::Ref* sender)
{
    frontend::playButtonEffect();
    auto* button = dynamic_cast<eng::Node*>(sender);
    // A sender that is no node, or a tag that is not in the table, opens no card.
    const char* card = button ? cardPicture(button->getTag()) : nullptr;
    if (!card) return;
    const eng::Point centre = frontend::windowCentre();
    CharacterDetail* detail = CharacterDetail::create(card, centre.x, centre.y);
    if (!detail) return;
    // The delegate must be set before show(), which calls showEvent directly; the other way round
    // the menus would stay live under the card.
    detail->setDelegate(this);
    detail->show();
    addChild(detail, kCardZOrder);
}

void CharacterSelectLayer::showEvent()
{
    setMenusEnabled(false);
}

void CharacterSelectLayer::hiddenEvent()
{
    // The card's hide() plays no sound itself, so the tap on its back button is heard from here.
    frontend::playButtonEffect();
    setMenusEnabled(true);
}

void CharacterSelectLayer::setMenusEnabled(bool enabled)
{
    // The card's back button sits in a menu below the card, not in these two, and so keeps
    // working. A menu that was not added is skipped.
    for (int tag : {kTagCharacterMenu, kTagBackMenu})
        if (auto* menu = dynamic_cast<eng::Menu*>(getChildByTag(tag))) menu->setEnabled(enabled);
}

void CharacterSelectLayer::tapMenuToBack(eng::Ref* sender)
{
    if (!sender) return;
    frontend::playButtonEffect();
    frontend::replaceSceneWithFade(StageSelectLayer::scene());
}
