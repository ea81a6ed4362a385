/*
 * Builds a fixed-size box with centred text, puts it on the running scene and lets an action on
 * the box remove it again.
 */
#include "common/PassingNotice.h"

#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Label.h"

namespace PassingNotice {

namespace {
constexpr float kWidth = 280, kHeight = 44, kBottom = 56, kFontSize = 11;
constexpr int kZOrder = 1 << 20;
}  // namespace

bool show(const std::string& text, int tag, bool marked)
{
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return false;
    // The old notice goes first, its pending removal with it, so a repeat gets the full time. If
    // the new box cannot be made, neither is shown.
    scene->removeChildByTag(tag, true);
    const eng::Size window = eng::Director::instance().getWinSize();
    eng::LayerColor* box = eng::LayerColor::create({20, 20, 40, 220}, kWidth, kHeight);
    if (!box) return false;
    if (marked) {
        if (eng::LayerColor* stripe = eng::LayerColor::create({230, 170, 40, 255}, kWidth, 2)) {
            stripe->setPosition(0, kHeight - 2);
            box->addChild(stripe);
        }
    }
    // Centred across: in a window 320 wide the left edge is at 20.
    box->setPosition((window.width - kWidth) / 2, kBottom);
    eng::Label* label = eng::Label::create(text, "", kFontSize, {kWidth - 12, kHeight - 8}, eng::TextAlignment::Center,
                                           eng::VerticalTextAlignment::Center);
    // Without a label the empty box is still shown and the result is true.
    if (label) {
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(kWidth / 2, kHeight / 2);
        box->addChild(label);
    }
    scene->addChild(box, kZOrder, tag);
    box->runAction(eng::Sequence::create({eng::DelayTime::create(kSeconds), eng::RemoveSelf::create()}));
    return true;
}

}  // namespace PassingNotice
