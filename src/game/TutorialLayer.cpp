/*
 * Shows tutorial panels stacked at the window centre, one visible at a time, with the buttons of
 * HelpPagesLayer. The type fixes the number of panels at creation, panelIndex_ then moves between
 * 0 and panelMax_, and updatePanel makes the sprites follow it. The close button leads through
 * closePanel to closeTutorial, which ends the overlay.
 */
#include "game/TutorialLayer.h"

#include "common/CommonFunction.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/HelloWorld.h"
#include "game/HelpPagesLayer.h"

namespace {
constexpr const char* kBasicPanels[] = {"main_tutorial_1.png", "main_tutorial_2.png", "main_tutorial_3.png"};
constexpr const char* kItemPanel = "main_tutorial_4.png";
}  // namespace

// The caller gets an autoreleased layer, or null when init fails.
TutorialLayer* TutorialLayer::createWithType(int type)
{
    auto* layer = new TutorialLayer();
    if (!layer->initWithType(type)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool TutorialLayer::initWithType(int type)
{
    // The delegate is cleared here, so setDelegate has to come after creation.
    delegate_ = nullptr;
    if (!ModalLayer::init(kDefaultPriority)) return false;
    adjustRate_ = CommonFunction::getAdjustRate();
    scaleRate_ = CommonFunction::getScaleRate();

    const eng::Size window = eng::Director::instance().getWinSize();
    addChild(eng::LayerColor::create({0, 0, 0, 128}, window.width, window.height), kTagDim, kTagDim);

    const bool basics = type == kTypeBasics;
    // Type 0 gives 3 panels and a panelMax_ of 2; any other type gives 1 panel and a panelMax_ of
    // 0.
    const int count = basics ? 3 : 1;
    panelIndex_ = 0;
    panelMax_ = count - 1;
    for (int n = 0; n < count; ++n) {
        eng::Sprite* panel = eng::Sprite::create(basics ? kBasicPanels[n] : kItemPanel);
        // The slot stays null, so the later panels keep their numbers.
        if (!panel) continue;
        panel->setPosition(window.width / 2, window.height / 2);
        addChild(panel, kTagPanel, kTagPanel);
        panels_[n] = panel;
    }
    HelpPagesLayer::addCloseButton(this, eng::bind(this, &TutorialLayer::closePanel));
    // A single panel is visible as created and needs neither arrows nor updatePanel.
    if (basics) {
        HelpPagesLayer::addArrowButtons(this, eng::bind(this, &TutorialLayer::tapPrev),
                                        eng::bind(this, &TutorialLayer::tapNext));
        updatePanel();
    }
    return true;
}

eng::Sprite* TutorialLayer::getPanel(int n) const
{
    return n >= 0 && n < 3 ? panels_[n] : nullptr;
}

void TutorialLayer::updatePanel()
{
    for (int n = 0; n < 3; ++n)
        if (panels_[n]) panels_[n]->setVisible(n == panelIndex_);
}

void TutorialLayer::tapPrev(eng::Ref*)
{
    CommonFunction::myEffectPlayWithFile("SE_Button2.mp3");
    if (panelIndex_ > 0) --panelIndex_;
    updatePanel();
}

void TutorialLayer::tapNext(eng::Ref*)
{
    CommonFunction::myEffectPlayWithFile("SE_Button2.mp3");
    // Stops at the last panel instead of wrapping round to the first.
    if (panelIndex_ < panelMax_) ++panelIndex_;
    updatePanel();
}

void TutorialLayer::closePanel(eng::Ref*)
{
    CommonFunction::myEffectPlayWithFile("SE_Button2.mp3");
    closeTutorial(this);
}

// The argument is ignored: the layer that closes is this one.
void TutorialLayer::closeTutorial(TutorialLayer*)
{
    // Done before the delegate is told, so a delegate that locks the pause menu again has the last
    // word.
    if (HelloWorld* game = HelloWorld::sharedHelloWorldLayer()) game->setPauseMenuEnabled(true);
    // Lives to the end of the frame: the close button's tap is still inside it.
    retain();
    autorelease();
    // Told while the overlay is still in its parent.
    if (delegate_) delegate_->closeTutorial(this);
    removeFromParentAndCleanup(true);
}
