#include "native/DesktopNotice.h"

#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Label.h"

namespace DesktopNotice {

namespace {
constexpr float kWidth = 280, kHeight = 44, kBottom = 56, kFontSize = 11;
constexpr int kZOrder = 1 << 20;
}  // namespace

void show(const std::string& what)
{
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return;
    scene->removeChildByTag(kTag, true);
    const eng::Size window = eng::Director::instance().getWinSize();
    eng::LayerColor* box = eng::LayerColor::create({20, 20, 40, 220}, kWidth, kHeight);
    if (!box) return;
    // An amber stripe along the top marks it as no part of the game.
    if (eng::LayerColor* stripe = eng::LayerColor::create({230, 170, 40, 255}, kWidth, 2)) {
        stripe->setPosition(0, kHeight - 2);
        box->addChild(stripe);
    }
    box->setPosition((window.width - kWidth) / 2, kBottom);
    eng::Label* label =
        eng::Label::create("Desktop stand-in. On a phone: " + what, "", kFontSize, {kWidth - 12, kHeight - 8},
                           eng::TextAlignment::Center, eng::VerticalTextAlignment::Center);
    if (label) {
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(kWidth / 2, kHeight / 2);
        box->addChild(label);
    }
    scene->addChild(box, kZOrder, kTag);
    box->runAction(eng::Sequence::create({eng::DelayTime::create(kSeconds), eng::RemoveSelf::create()}));
}

}  // namespace DesktopNotice
