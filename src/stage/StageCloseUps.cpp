// Close-ups: the slot, the standard recipe, closing, background placement
// and the nurse-call tablet (close-up 6).
#include <cstdlib>

#include "common/CommonFunction.h"
#include "engine/objects/Number.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "stage/BaseLayouts.h"
#include "stage/StageLayer.h"
#include "stage/StageSupport.h"

using stage_support::format;
using stage_support::windowSize;

namespace {

constexpr int kTabletIndex = 6;
constexpr int kLastCloseUp = 29;
constexpr int kLightReturn = 16;
constexpr int kFusumaReturn = 27;
// Tags of the three function keys. Symbol keys use their symbol number as tag in the same menu, so
// a symbol must never take one of these three values.
constexpr int kTabletDelete = 2000;
constexpr int kTabletEnter = 1000;
constexpr int kTabletBack = 3000;
constexpr int kTabletColumns = 6;
constexpr int kTabletRows = 4;

// Tablet layout factors: scale, extra top room and half of it.
struct TabletMetrics {
    float s = 1.0f;
    float a = 0;
    float h = 0;
};

TabletMetrics tabletMetrics()
{
    // An iPad gives s 0.9, a 25.5 and h 12.75; other devices keep the defaults, which leave the
    // layout unscaled and unshifted.
    if (!CommonFunction::isIPad()) return {};
    return {0.9f, 25.5f, 25.5f / 2};
}

int integerAt(const eng::Array* array, std::size_t index)
{
    // 0 stands for a missing number but may also be a real value, so both callers check the count
    // first.
    auto* number = array ? array->objectAtIndexAs<eng::Integer>(index) : nullptr;
    return number ? number->getValue() : 0;
}

// Same length and every entry equal.
bool sameSymbols(const eng::Array* entered, const eng::Array* answer)
{
    // A null list matches nothing, while two empty lists match each other. Order counts: 3, 5 is
    // not 5, 3.
    if (!entered || !answer || entered->count() != answer->count()) return false;
    for (std::size_t i = 0; i < entered->count(); ++i)
        if (integerAt(entered, i) != integerAt(answer, i)) return false;
    return true;
}

}  // namespace

// ---- the slot

ModalLayer* StageLayer::createPickUpLayer(int index)
{
    // A rejected index changes nothing, so the record of the open close-up stays right.
    if (index < 1 || index > kLastCloseUp) return nullptr;
    // Keeps the step just made: replacing an open 20 by 21 leaves old 20 and current 21, but
    // closing 20 first sets current to 0, so opening 21 then leaves old 0.
    oldPickupIndex_ = pickupIndex_;
    pickupIndex_ = index;
    if (index == kTabletIndex) return createTabletLayer();
    return createBasePickUpLayer(index);
}

ModalLayer* StageLayer::createBasePickUpLayer(int index)
{
    const CloseUpLayout* layout = baseCloseUpLayout(index);
    if (!layout) return nullptr;
    eng::Size window = windowSize();
    ModalLayer* modal = ModalLayer::create(kPickUpPriority);
    modal->setPosition(0, 0);
    // Anchored at its top centre and placed on the window's top edge. The rows hang from the top
    // as well, so objects keep their place on the picture at every window height.
    setPickUpBackImage(modal, layout->backGroup, layout->backNumber, {0.5f, 1.0f},
                       {window.width / 2, window.height}, kSceneBackgroundTag);

    switch (layout->close) {
    case CloseHandler::Close:
        setPickUpCommonMenu(modal, eng::bind(this, &StageLayer::tapPickUpClose), kCloseMenuTag, kCloseItemTag);
        break;
    case CloseHandler::Light:
        setPickUpCommonMenu(modal, eng::bind(this, &StageLayer::tapPickUpClose_Light), kCloseMenuTag,
                            kCloseItemTag);
        break;
    case CloseHandler::Fusuma:
        setPickUpCommonMenu(modal, eng::bind(this, &StageLayer::tapPickUpClose_Fusuma), kCloseMenuTag,
                            kCloseItemTag);
        break;
    case CloseHandler::None: break;
    }

    MenuItemList items;
    addLayoutRows(modal, &items, sceneTopMenuHandler(), layout->rows);
    setPickUpMenu(modal, &items, kSceneMenuTag);
    return modal;
}

// Does nothing in this class. The _Light and _Fusuma handlers below call it with 16 and 27.
void StageLayer::addPickUpLayer(int)
{
}

void StageLayer::addPickUpLayer(int index, int z)
{
    ModalLayer* layer = createPickUpLayer(index);
    // Checked before anything is removed: an index without a close-up leaves the present one on
    // screen.
    if (!layer) return;
    stage_support::removeAtFrameEnd(getChildByTag(z));
    layer->setPosition(0, 0);
    addChild(layer, z, z);
    eng::TextureCache::instance().viewChanged();
}

void StageLayer::tapPickUpClose(eng::Ref* sender)
{
    ModalLayer* closeUp = getSubScene();
    if (!closeUp) return;
    // Callers that have already made a sound pass null, as the tablet's back key does.
    if (sender) CommonFunction::myEffectPlayWithFile("SE_Button2.mp3");
    oldPickupIndex_ = pickupIndex_;
    pickupIndex_ = 0;
    // The back button that runs this handler is a child of the close-up, so the layer goes to
    // removeAtFrameEnd instead of being removed during its own callback.
    stage_support::removeAtFrameEnd(closeUp);
    eng::TextureCache::instance().viewChanged();
}

void StageLayer::tapPickUpClose_Light(eng::Ref* sender)
{
    // Closing comes first because it sets pickupIndex_ to 0; done after the opening, it would wipe
    // the index of the new close-up.
    tapPickUpClose(sender);
    addPickUpLayer(kLightReturn);
}

void StageLayer::tapPickUpClose_Fusuma(eng::Ref* sender)
{
    tapPickUpClose(sender);
    addPickUpLayer(kFusumaReturn);
    // Back to the cupboard with its door open.
    ModalLayer* closeUp = getSubScene();
    // A close-up is built anew from its rows, with their starting visibility, so the open door has
    // to be set again by hiding 125 and showing the other four.
    setVisibleMenuItem(closeUp, kSceneMenuTag, 125, false);
    for (int tag : {124, 121, 119, 123}) setVisibleMenuItem(closeUp, kSceneMenuTag, tag, true);
}

void StageLayer::tapSceneTopMenuTap(eng::Ref*)
{
}

// ---- placement

eng::Sprite* StageLayer::setPickUpBackImage(ModalLayer* modal, const std::string& file, eng::Vec2 anchor,
                                            eng::Point position, int z)
{
    if (!modal) return nullptr;
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    modal->addChild(sprite, z);
    return sprite;
}

eng::Sprite* StageLayer::setPickUpBackImage(ModalLayer* modal, int group, int number, eng::Vec2 anchor,
                                            eng::Point position, int z)
{
    return setPickUpBackImage(modal, getFileNameForBackImage(group, number), anchor, position, z);
}

eng::Sprite* StageLayer::setPickUpBackImage(ModalLayer* modal, const std::string& file, int z)
{
    // Stands the picture with its bottom centre on getLowPointY, whereas createBasePickUpLayer
    // uses the longer form to hang it from the top.
    return setPickUpBackImage(modal, file, {0.5f, 0}, {windowSize().width / 2, getLowPointY()}, z);
}

eng::Sprite* StageLayer::setPickUpBackImage(ModalLayer* modal, int group, int number, int z)
{
    return setPickUpBackImage(modal, getFileNameForBackImage(group, number), z);
}

eng::MenuItemSprite* StageLayer::createPickupCloseMenuItem(int tag, const eng::MenuHandler& selector)
{
    const bool iPad = CommonFunction::isIPad();
    const float scale = iPad ? 0.9f : 1.0f;
    eng::Sprite* normal = eng::Sprite::create("main_btn_mov_down.png");
    eng::Sprite* selected = eng::Sprite::create("main_btn_mov_down.png");
    if (selected) selected->setColor(CommonFunction::kPressedTint);
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, selected, selector);
    item->setScale(scale);
    // Off the iPad the scale is 1 and y is 130. On an iPad y is 100 less a tenth of the content
    // height, so a picture 50 high sits at 95.
    item->setPosition(windowSize().width / 2, (iPad ? 100.0f : 130.0f) - (1 - scale) * item->getContentSize().height);
    stage_support::enlargeTouchArea(item);
    item->setTag(tag);
    return item;
}

eng::Menu* StageLayer::setPickUpCommonMenu(ModalLayer* modal, const eng::MenuHandler& selector, int menuTag,
                                           int itemTag)
{
    if (!modal || !selector) return nullptr;
    eng::Menu* menu = eng::Menu::create({createPickupCloseMenuItem(itemTag, selector)});
    menu->setPosition(0, 0);
    modal->addChild(menu, menuTag, menuTag);
    // One less than the number setPickUpMenu gives the hot spots, which sets the back button apart
    // from them in the touch order.
    menu->setTouchPriority(modal->getModalLayerMenuPriority() - 1);
    return menu;
}

eng::Menu* StageLayer::setPickUpMenu(ModalLayer* modal, const MenuItemList* items, int tag)
{
    eng::Menu* menu = setSceneMenu(modal, items, tag);
    if (menu) menu->setTouchPriority(modal->getModalLayerMenuPriority());
    return menu;
}

// ---- the tablet

void StageLayer::shuffleCCArray(eng::Array* array, int n)
{
    // Also guards the cast below, where a negative n would turn into a huge count.
    if (!array || n <= 0) return;
    array->shuffle(static_cast<std::size_t>(n), [] { return lrand48(); });
}

std::string StageLayer::getFileNameForTablet(int symbol)
{
    // Symbols below 100 are words and the rest marks: 5 gives "main_word_05.png", 105 gives
    // "main_mark_05.png".
    if (symbol < 100) return format("main_%s_%02d.png", "word", symbol);
    return format("main_%s_%02d.png", "mark", symbol - 100);
}

ModalLayer* StageLayer::createTabletLayer()
{
    using namespace layout;
    const TabletMetrics m = tabletMetrics();
    eng::Size window = windowSize();
    // The entry outlives the layer, so whatever was typed before the tablet was last closed is
    // dropped here.
    tabletInput_->removeAllObjects();

    ModalLayer* modal = ModalLayer::create(kPickUpPriority);
    modal->setPosition(0, 0);
    setPickUpBackImage(modal, "nursecall_back.png", {0.5f, 1.0f}, {window.width / 2, window.height},
                       kSceneBackgroundTag);

    // Tag 107 shrinks in height by m.s, so its centre moves too: 226.5 below the top on a phone,
    // 206.1 on an iPad.
    std::vector<LayoutRow> sprites = {
        {.tag = 107, .picture = {.file = "main_call_back.png"}, .at = C(0, -150 + m.h - 76.5f * m.s)},
        {.tag = 108, .picture = {.file = "main_call_chara.png"}, .at = L(50, -90 + m.h)},
        {.tag = 109, .picture = {.file = "main_call_balloon.png"}, .at = L(195, -97 + m.h)},
        {.tag = 110, .picture = {.file = "main_call_word.png"}, .at = L(195, -69 + m.h)},
    };
    // Lines are 23.4 apart, the same as the 0.45 * 52 step in showTabletSymbol, so the nth typed
    // symbol lines up with the nth line.
    for (int k = 0; k < kTabletMaxInput; ++k)
        sprites.push_back({.tag = 111 + k, .picture = {.file = "main_call_balloon_line.png"},
                           .at = L(128.5f + 23.4f * k, -108 + m.h)});
    addImageCCSprites(modal, sprites);
    if (eng::Node* back = modal->getChildByTag(107)) back->setScaleY(m.s);

    // A new key order every time the tablet opens.
    const int keyCount = kTabletColumns * kTabletRows;
    shuffleCCArray(tabletKeys_.get(), keyCount);
    // Filled completely before any c_str() is taken, because a growing vector moves its strings
    // and would leave pointers to short ones dangling. names[i] belongs to keys[i], as both grow
    // in the same step.
    std::vector<std::string> names;
    std::vector<LayoutRow> keys;
    for (int r = 0; r < kTabletRows; ++r) {
        for (int c = 0; c < kTabletColumns; ++c) {
            std::size_t index = static_cast<std::size_t>(c + kTabletColumns * r);
            if (index >= tabletKeys_->count()) continue;
            int symbol = integerAt(tabletKeys_.get(), index);
            names.push_back(getFileNameForTablet(symbol));
            // On a phone, row 2, column 3 is index 15 and lies at x 186, 252 below the top; iPad
            // rows are 45.9 apart instead of 51.
            keys.push_back({.tag = symbol, .kind = I, .at = L(33 + 51.0f * c, -150 + m.h - 51 * m.s * r),
                            .scale = m.s});
        }
    }
    // The rows point at names that live until the items are built.
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i].picture.file = names[i].c_str();
    const float keyRow = m.a - 355;
    keys.push_back({.tag = kTabletDelete, .kind = I, .picture = {.file = "main_call_btn_del.png"},
                    .at = L(63, keyRow), .scale = m.s});
    keys.push_back({.tag = kTabletEnter, .kind = I, .picture = {.file = "main_call_btn_ok.png"},
                    .at = L(176.5, keyRow), .scale = m.s});
    keys.push_back({.tag = kTabletBack, .kind = I, .picture = {.file = "main_call_btn_back.png"},
                    .at = L(277.5, keyRow), .scale = m.s});

    MenuItemList items;
    addImageMenuItems(&items, eng::bind(this, &StageLayer::tapSubSceneTablet), keys);
    setPickUpMenu(modal, &items, kTabletMenuTag);
    return modal;
}

void StageLayer::tapSubSceneTablet(eng::Ref* key)
{
    CommonFunction::myEffectPlayWithFile("SE_Btn_tab.mp3");
    auto* keyNode = dynamic_cast<eng::Node*>(key);
    if (!keyNode) return;
    const int tag = keyNode->getTag();
    ModalLayer* closeUp = getSubScene();

    if (tag == kTabletBack) {
        tapPickUpClose(nullptr);
        return;
    }
    if (!closeUp) return;
    const int count = static_cast<int>(tabletInput_->count());

    if (tag == kTabletDelete) {
        if (count == 0) return;
        // The nth symbol's sprite has tag kTabletMenuTag + n, counted from 1, so deleting never
        // hits the key menu, which has kTabletMenuTag itself.
        closeUp->removeChildByTag(count + kTabletMenuTag);
        tabletInput_->removeLastObject();
        return;
    }
    if (tag == kTabletEnter) {
        if (!getMenu(closeUp, kTabletMenuTag)) return;
        // The outcome may close or replace the close-up; the entry is
        // cleared on the tablet it was typed on.
        eng::RefPtr<ModalLayer> tablet(closeUp);
        // The first match wins, in the order answer, event, bad ending; an answer list that is
        // null is passed over.
        if (sameSymbols(tabletInput_.get(), tabletAnswer_.get())) tabletAnswerOK();
        else if (sameSymbols(tabletInput_.get(), tabletEventAnswer_.get())) tabletAnswerEvent();
        else if (sameSymbols(tabletInput_.get(), tabletBadEndingAnswer_.get())) tabletAnswerBadEnding();
        else tabletAnswerNG();
        removeTabletSymbols(tablet.get());
        return;
    }
    if (count >= kTabletMaxInput) return;
    tabletInput_->addObject(eng::Integer::create(tag));
    showTabletSymbol(closeUp, tag, count + 1);
}

void StageLayer::showTabletSymbol(ModalLayer* closeUp, int symbol, int count)
{
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(getFileNameForTablet(symbol));
    if (!sprite) return;
    sprite->setScaleX(0.45f);
    sprite->setScaleY(0.65f);
    sprite->setPosition(128.5f + 0.45f * 52 * (count - 1), windowSize().height + tabletMetrics().h - 95);
    closeUp->addChild(sprite, count + kTabletMenuTag, count + kTabletMenuTag);
}

void StageLayer::removeTabletSymbols(ModalLayer* closeUp)
{
    // The sprite tags are worked out from the entry's count, so the sprites go before the entry is
    // emptied; without a close-up only the entry is cleared.
    for (int n = static_cast<int>(tabletInput_->count()); n >= 1; --n)
        if (closeUp) closeUp->removeChildByTag(n + kTabletMenuTag);
    tabletInput_->removeAllObjects();
}
