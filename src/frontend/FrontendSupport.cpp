/*
 * Free functions that screens call for sizes, pictures, buttons, scene changes and removal; they
 * keep no state, and a null node or scene makes them do nothing.
 */
#include "frontend/FrontendSupport.h"

#include <algorithm>
#include <cstdio>

#include "common/CommonFunction.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Pictures.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItem.h"

namespace frontend {

eng::Size windowSize()
{
    return eng::Director::instance().getWinSize();
}

eng::Point windowCentre()
{
    const eng::Size window = windowSize();
    return {window.width / 2, window.height / 2};
}

void coverWindow(eng::Node* picture)
{
    if (!picture) return;
    const eng::Size window = windowSize();
    const eng::Size size = picture->getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    // A picture of 320 x 320 in a window of 320 x 480 gets max(1, 1.5) = 1.5: it fills the height
    // and runs 80 over at each side when centred.
    picture->setScale(std::max(window.width / size.width, window.height / size.height));
}

eng::Sprite* createPicture(const std::string& name, PictureLookup lookup)
{
    return lookup == PictureLookup::FrameFirst ? eng::Sprite::createWithSpriteFrameName(name)
                                               : eng::Sprite::create(name);
}

eng::MenuItemSprite* createButton(const std::string& picture, eng::MenuHandler handler, PictureLookup lookup,
                                  bool tintDisabled)
{
    eng::Sprite* normal = createPicture(picture, lookup);
    eng::Sprite* pressed = createPicture(picture, lookup);
    eng::Sprite* disabled = createPicture(picture, lookup);
    if (!normal || !pressed || !disabled) return nullptr;
    pressed->setColor(CommonFunction::kPressedTint);
    if (tintDisabled) disabled->setColor(CommonFunction::kPressedTint);
    return eng::MenuItemSprite::create(normal, pressed, disabled, std::move(handler));
}

void playButtonEffect()
{
    CommonFunction::myEffectPlayWithFile(kButtonEffect);
}

void replaceSceneWithFade(eng::Scene* scene)
{
    if (!scene) return;
    eng::Director::instance().replaceScene(eng::TransitionFade::create(kSceneFadeSeconds, scene));
}

void removeAtFrameEnd(eng::Node* child)
{
    if (!child || !child->getParent()) return;
    // The extra reference must be taken before the removal, which drops the parent's.
    // autorelease() gives it back when the pool is drained, so the count balances. A second call
    // finds no parent and does nothing.
    child->retain();
    child->autorelease();
    child->removeFromParentAndCleanup(true);
}

void removeChildAtFrameEnd(eng::Node* parent, int tag)
{
    if (parent) removeAtFrameEnd(parent->getChildByTag(tag));
}

namespace {
template <class Value>
std::string formatWith(const char* format, Value value)
{
    // The first pass only measures. "main_chapte_%s.png" with "mon" gives 19, so the buffer takes
    // 20 for the closing zero, which resize() then cuts off. A format error (negative) and an
    // empty result both return "".
    const int length = std::snprintf(nullptr, 0, format, value);
    if (length <= 0) return "";
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}
}  // namespace

std::string formatted(const char* format, const std::string& value)
{
    // A variadic call cannot take a std::string for %s, so the characters are passed.
    return formatWith(format, value.c_str());
}

std::string formatted(const char* format, int value)
{
    return formatWith(format, value);
}

}  // namespace frontend
