// Stills behind the black curtain, the chapter and bad-ending layers,
// blinking lights and the lighting levels.
#include "common/CommonFunction.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/objects/Number.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "save/PrivateUserDefault.h"
#include "stage/StageLayer.h"
#include "stage/StageSupport.h"

using stage_support::format;
using stage_support::windowSize;

namespace {

constexpr int kChapterBackTag = 1;
// Tags double as draw order, so the black layer lies above children with lower tags.
// getChapterCharactor takes its number from the same range, where 1 is the background and 6 this
// black layer.
constexpr int kChapterBlackoutTag = 6;
constexpr int kBadClearBackTag = 1;
constexpr int kBadClearBlackoutTag = 2;
// Indexed by light level, and the values do not rise with the level: level 3 gives 10 and level 4
// gives 0. getDarknessOpacity checks the range before it reads here.
constexpr int kDarknessOpacities[] = {0, 80, 160, 10, 0, 200};
constexpr int kUnknownLevelOpacity = 80;

// Scaled to cover the window and centred.
void coverWindow(eng::Sprite* sprite)
{
    eng::Size window = windowSize();
    // The larger of the two ratios is used. A 320 by 640 picture in a 640 by 960 window has ratios
    // 2 and 1.5, so it is scaled by 2 and loses 160 at the top and at the bottom.
    sprite->setScale(stage_support::coverScale(sprite->getContentSize()));
    sprite->setPosition(window.width / 2, window.height / 2);
}

eng::LayerColor* blackLayer()
{
    eng::Size window = windowSize();
    return eng::LayerColor::create({0, 0, 0, 255}, window.width, window.height);
}

eng::Node* childOf(const eng::Node* node, int tag)
{
    return node ? node->getChildByTag(tag) : nullptr;
}

}  // namespace

// ---- stills

void StageLayer::showStillImage(int still)
{
    eng::Node* blackout = getBlackOutLayer();
    // Without the black layer neither the still nor its stored mark is touched.
    if (!blackout) return;
    // Both ways to black take half a second, so the later steps keep the same timing. For
    // kStillNoInstantBlack the screen turns black at once and is then held; otherwise it fades.
    eng::FiniteTimeAction* toBlack =
        still == kStillNoInstantBlack
            ? static_cast<eng::FiniteTimeAction*>(eng::Sequence::create(
                  {eng::CallFuncN::create([](eng::Node* node) { node->setOpacity(255); }),
                   eng::DelayTime::create(0.5f)}))
            : eng::FadeTo::create(0.5f, 255);
    // The still goes in while the screen is black, then the black lifts.
    eng::FiniteTimeAction* addUnderBlack = eng::Spawn::create(
        {eng::DelayTime::create(0.25f),
         eng::Sequence::create({eng::DelayTime::create(0.125f),
                                eng::CallFuncO::create(this, &StageLayer::addStillImageForAction,
                                                       eng::Integer::create(still))})});
    if (!PrivateUserDefault::getStillRemoval(still)) PrivateUserDefault::setStillRemoval(still, true);
    // The screen is black after 0.5 seconds, the still is added at 0.625, the black starts to lift
    // at 0.75 and is hidden at 1.25.
    blackout->runAction(eng::Sequence::create(
        {eng::Show::create(), toBlack, addUnderBlack, eng::FadeOut::create(0.5f), eng::Hide::create()}));
}

eng::Sprite* StageLayer::createStillImage(int still)
{
    // Stills count from 0 but their files from 1, so still 0 loads main_still_1.png.
    eng::Sprite* sprite = eng::Sprite::create(format("still/main_still_%d.png", still + 1));
    if (sprite) coverWindow(sprite);
    return sprite;
}

void StageLayer::addStillImage(int still, int z)
{
    eng::Sprite* sprite = createStillImage(still);
    // The new sprite is made before the old one is removed, so a missing picture leaves the
    // current still in place.
    if (!sprite) return;
    // One still at a time: a new one replaces the one shown.
    stage_support::removeAtFrameEnd(getChildByTag(z));
    // The draw order serves as the tag too, which is how the next call finds the still it has to
    // replace.
    addChild(sprite, z, z);
}

void StageLayer::addStillImageForAction(eng::Ref* object)
{
    // The action can only pass an object, so the still's number travels in an Integer; an object
    // of another type is ignored.
    if (auto* still = dynamic_cast<eng::Integer*>(object)) addStillImage(still->getValue(), kStillTag);
}

void StageLayer::removeStillImageEx(float fadeIn, float wait, float fadeOut)
{
    eng::Node* still = getChildByTag(kStillTag);
    eng::Node* blackout = getBlackOutLayer();
    if (!still || !blackout) return;
    blackout->runAction(eng::Sequence::create({eng::Show::create(), eng::FadeIn::create(fadeIn),
                                               eng::DelayTime::create(wait), eng::FadeOut::create(fadeOut),
                                               eng::Hide::create()}));
    // The still goes an eighth of a second after the screen has turned fully black: with a fadeIn
    // of 0.5 that is at 0.625. The wait has to be longer than that eighth, or the still would
    // vanish while the black is already lifting.
    still->runAction(eng::Sequence::create({eng::DelayTime::create(fadeIn + 0.125f), eng::RemoveSelf::create()}));
}

void StageLayer::removeStillImageNoBlackOut()
{
    stage_support::removeAtFrameEnd(getChildByTag(kStillTag));
}

// ---- chapter and bad ending

eng::Layer* StageLayer::createChapterLayer()
{
    eng::Layer* layer = eng::Layer::create();
    // A missing picture only leaves out the background; the layer still gets its black cover and
    // is never null for that reason.
    if (eng::Sprite* office = eng::Sprite::create(format("main_%s_office.png", "stage"))) {
        coverWindow(office);
        layer->addChild(office, kChapterBackTag, kChapterBackTag);
    }
    layer->addChild(blackLayer(), kChapterBlackoutTag, kChapterBlackoutTag);
    return layer;
}

std::string StageLayer::getFileNameForBadClearBackImage(int day)
{
    const char* flags = getFlags(day);
    return flags ? format("ending_bad_%s.png", flags) : "";
}

eng::Layer* StageLayer::createBadEndingLayer(int day)
{
    eng::Layer* layer = eng::Layer::create();
    // This picture comes from a sprite frame and not from a file, so its frame must be loaded
    // before the layer is built. Picture and black both start hidden, and DayStage::startBadEnding
    // shows the picture by its tag.
    if (eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName(getFileNameForBadClearBackImage(day))) {
        coverWindow(picture);
        picture->setVisible(false);
        layer->addChild(picture, kBadClearBackTag, kBadClearBackTag);
    }
    eng::LayerColor* black = blackLayer();
    black->setVisible(false);
    layer->addChild(black, kBadClearBlackoutTag, kBadClearBlackoutTag);
    return layer;
}

eng::Node* StageLayer::getChapterLayer() const { return getChildByTag(kChapterTag); }
// Each of these getters goes through its layer with childOf, so a layer that has not been added
// gives null all the way down.
eng::Node* StageLayer::getChapterNode(int n) const { return childOf(getChapterLayer(), n); }
eng::Node* StageLayer::getChapterBackImage() const { return getChapterNode(kChapterBackTag); }
eng::Node* StageLayer::getChapterCharactor(int n) const { return getChapterNode(n); }
eng::Node* StageLayer::getChapterBlackout() const { return getChapterNode(kChapterBlackoutTag); }
eng::Node* StageLayer::getBadClearLayer() const { return getChildByTag(kBadEndingTag); }
eng::Node* StageLayer::getBadClearSprite(int n) const { return childOf(getBadClearLayer(), n); }
eng::Node* StageLayer::getBadClearBackImage() const { return getBadClearSprite(kBadClearBackTag); }
eng::Node* StageLayer::getBadClearBlackout() const { return getBadClearSprite(kBadClearBlackoutTag); }

// ---- blinking lights

eng::Sprite* StageLayer::createBlinkSprite(float frameDelay, float pause, bool fadeInFirst)
{
    return createBlinkSprite(frameDelay, 0, pause, fadeInFirst);
}

eng::Sprite* StageLayer::createBlinkSprite(float frameDelay, float lead, float pause, bool fadeInFirst)
{
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("ef_item_light_1.png");
    if (!sprite) return nullptr;
    eng::Animate* lightUp = CommonFunction::createCCAnimate("ef_item_light_%d.png", 1, 3, frameDelay);
    // Without the animation the light is returned as a steady picture that does not blink.
    if (!lightUp) return sprite;
    // The fade takes 30 percent of the three frames' time: with a frameDelay of 0.1 the frames run
    // for 0.3 seconds and the fade for 0.09.
    const float fade = frameDelay * 3 * 0.3f;
    eng::FiniteTimeAction* brighten = eng::Spawn::create({eng::FadeIn::create(fade), lightUp});
    eng::FiniteTimeAction* dim = eng::Spawn::create({lightUp->reverse(), eng::FadeOut::create(fade)});
    std::vector<eng::FiniteTimeAction*> cycle;
    // The lead is part of the repeated cycle, so it delays every round and not just the first.
    if (lead > 0) cycle.push_back(eng::DelayTime::create(lead));
    if (fadeInFirst) {
        cycle.insert(cycle.end(), {brighten, dim, eng::DelayTime::create(pause)});
    } else {
        // A light that does not fade in first starts out bright: it dims, stays dark for the pause
        // and then brightens, so the rounds join without a jump.
        cycle.insert(cycle.end(), {dim, eng::DelayTime::create(pause), brighten});
    }
    sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(cycle)));
    return sprite;
}

// ---- lighting

int StageLayer::getDarknessOpacity(int level)
{
    // The check protects the table read; a level outside the range gets the same 80 as level 1.
    if (level < kLightStatus0 || level > kLightStatus5) return kUnknownLevelOpacity;
    return kDarknessOpacities[level];
}

void StageLayer::setDarknessLayer(eng::Node* layer, int tag)
{
    if (!layer) return;
    eng::LayerColor* darkness = blackLayer();
    darkness->setOpacity(static_cast<uint8_t>(getDarknessOpacity(getLightStatus())));
    layer->addChild(darkness, tag, tag);
}

void StageLayer::setLightStatus(int level, float duration, float delay)
{
    // The level is stored even when neither view has a darkness layer to change.
    lightStatus_ = level;
    const int opacity = getDarknessOpacity(level);
    for (eng::Node* view : {static_cast<eng::Node*>(getMainScene()), static_cast<eng::Node*>(getSubScene())}) {
        eng::Node* darkness = childOf(view, kDarknessTag);
        if (!darkness) continue;
        // A fade still under way must not undo the new level.
        darkness->stopAllActions();
        // A level with no darkness takes effect immediately, so duration and delay count only for
        // the other levels.
        if (opacity == 0) {
            darkness->setOpacity(0);
            continue;
        }
        eng::FiniteTimeAction* fade = eng::FadeTo::create(duration, static_cast<uint8_t>(opacity));
        if (delay > 0) darkness->runAction(eng::Sequence::create({eng::DelayTime::create(delay), fade}));
        else darkness->runAction(fade);
    }
}
