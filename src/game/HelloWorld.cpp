/*
 * Runs one day of play as a scene, from building its layers to choosing the scene that follows.
 * init() puts the top buttons, the game layer and the input layer in place, and the stage starts
 * or resumes once the entry transition is over. When the stage ends, gameEnd(bool) stores the
 * results and, after a delay, gameClear() or gameOver() raises the result overlay. Its buttons
 * lead to the title, the stage list or the next day, while a Friday clear goes through the stage's
 * ending and gameFinish() instead. Children are looked up by tag, so the getters return null when
 * one is absent. The shared pointer must be dropped before a replacement scene is built.
 */
#include "game/HelloWorld.h"

#include <cstdio>
#include <string>

#include "common/CommonFunction.h"
#include "common/ModalLayer.h"
#include "common/SoundActions.h"
#include "download/ResourceDownloadLayer.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/objects/Array.h"
#include "engine/objects/Number.h"
#include "engine/objects/String.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "frontend/StageSelectLayer.h"
#include "frontend/TitleLayer.h"
#include "game/GameLayer.h"
#include "game/GameSettings.h"
#include "game/InputLayer.h"
#include "game/TutorialLayer.h"
#include "item/ItemLayer.h"
#include "native/NativeInterface.h"
#include "save/PrivateUserDefault.h"

namespace {

// Not retained: the director's scene owns the layer. init() sets it, and a layer takes it back
// only while it still points to that layer.
HelloWorld* g_sharedHelloWorld = nullptr;

constexpr float kSceneFadeSeconds = 0.8f;
// Used twice in a row: the wait from the stage's end to the overlay, then the wait from the
// overlay to the clear ad.
constexpr float kResultDelay = 2.0f;
constexpr float kResultFadeSeconds = 2.0f;
// Bounds the day index, 0 to 4, wherever days are summed, named or wrapped round to the next one.
constexpr int kDays = 5;
constexpr const char* kButtonEffect = "SE_Button2.mp3";

eng::Size windowSize()
{
    return eng::Director::instance().getWinSize();
}
eng::Point windowCentre()
{
    const eng::Size window = windowSize();
    return {window.width / 2, window.height / 2};
}

void playButtonEffect()
{
    CommonFunction::myEffectPlayWithFile(kButtonEffect);
}

std::string dayText(int day)
{
    // A null flag becomes an empty string, because building a std::string from a null pointer is
    // undefined.
    const char* text = StageLayer::getFlags(day);
    return text ? text : "";
}

std::string formatted(const char* format, const std::string& value)
{
    // The first snprintf only measures. For "main_chapte_%s.png" with "abc" it gives 19, so the
    // buffer takes 20 bytes for the terminating zero and is then cut back to 19. A format error or
    // an empty result gives "".
    const int length = std::snprintf(nullptr, 0, format, value.c_str());
    if (length <= 0) return "";
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, value.c_str());
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void replaceSceneWithFade(eng::Scene* scene)
{
    // Without a scene to go to, the current one keeps running.
    if (!scene) return;
    eng::Director::instance().replaceScene(eng::TransitionFade::create(kSceneFadeSeconds, scene));
}

// Removes a child that may be running the tap or action that asked for it:
// it lives to the end of the frame.
void removeChildAtFrameEnd(eng::Node* parent, int tag)
{
    eng::Node* child = parent ? parent->getChildByTag(tag) : nullptr;
    if (!child) return;
    // The extra reference must be taken before removeChild(), which could otherwise destroy the
    // node while its own call-back is still on the stack; autorelease() gives it back later.
    child->retain();
    child->autorelease();
    parent->removeChild(child, true);
}

// A menu of one item with its tag, at `position`, at the result overlays'
// menu priority, added to `overlay` with z-order and tag `menuTag`; it fades
// in from transparent. Null without the item.
eng::Menu* addResultMenu(eng::Node* overlay, eng::MenuItem* item, int itemTag, eng::Point position, int menuTag)
{
    // Callers pass the result of a button factory straight in, so a missing picture just leaves
    // that button out of the overlay.
    if (!item) return nullptr;
    item->setTag(itemTag);
    eng::Menu* menu = eng::Menu::create({item});
    menu->setPosition(position);
    menu->setTouchPriority(HelloWorld::kOverlayMenuPriority);
    menu->setOpacity(0);
    menu->runAction(eng::FadeIn::create(kResultFadeSeconds));
    overlay->addChild(menu, menuTag, menuTag);
    return menu;
}

// A button as large as the window that shows nothing. Menus and items hand
// their opacity down to their images, so each image sits in a plain holder
// node that keeps it at opacity 0 whatever fades the menu or item runs.
eng::MenuItemSprite* createInvisibleWindowButton(eng::MenuHandler handler)
{
    const eng::Size window = windowSize();
    // Called once for each state, since a node can have only one parent and the normal and
    // selected images must be separate nodes.
    auto image = [&window]() -> eng::Node* {
        eng::Sprite* picture = eng::Sprite::create("main_result_btn_chapter.png");
        if (!picture) return nullptr;
        const eng::Size size = picture->getContentSize();
        // Stretches the picture to the window: 160 wide in a window 640 wide gives a scale of 4. A
        // picture of zero size keeps its scale, which avoids a division by zero.
        if (size.width > 0 && size.height > 0) {
            picture->setScaleX(window.width / size.width);
            picture->setScaleY(window.height / size.height);
        }
        // Anchored at the holder's lower left corner, the scaled picture covers the holder
        // exactly.
        picture->setAnchorPoint({0, 0});
        picture->setOpacity(0);
        eng::Node* holder = eng::Node::create();
        holder->setContentSize(window);
        holder->addChild(picture);
        return holder;
    };
    eng::Node* normal = image();
    eng::Node* selected = image();
    if (!normal || !selected) return nullptr;
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, selected, std::move(handler));
    item->setContentSize(window);
    return item;
}

// The share text: the day's weekday character, what was reached, the two
// store links and the tag.
std::string shareText(int day, int stars, bool cleared)
{
    static constexpr const char* kDayCharacters[kDays] = {"月", "火", "水", "木", "金"};
    std::string status;
    // Three stars win over a plain clear, so a day that is cleared with three stars gets the first
    // text. Anything else that isn't cleared falls to the last one.
    if (stars == 3)
        status = "收集" + std::string(12, ' ');
    else if (cleared)
        status = "过关" + std::string(3, ' ');
    else
        status = "主线" + std::string(12, ' ');
    // A day outside 0 to 4 gives no weekday character instead of reading past the table.
    const std::string dayCharacter = day >= 0 && day < kDays ? kDayCharacters[day] : "";
    return "【Sablewick】" + dayCharacter + "曜日" + status + "！ " + "\n" + "[iPhone/iPad] " +
           game_settings::kIosStoreLink + " " + "\n" + "[Android] " + game_settings::kAndroidStoreLink + " " + "\n" +
           "#Sablewick";
}

}  // namespace

// ---- construction

eng::Scene* HelloWorld::scene(_GameMode mode, StageLayer::_WeekDays day, bool continued)
{
    return eng::Scene::createWith(create(mode, day, continued));
}

HelloWorld* HelloWorld::create(_GameMode mode, StageLayer::_WeekDays day, bool continued)
{
    return eng::createAutoreleased<HelloWorld>(mode, day, continued);
}

bool HelloWorld::init(_GameMode mode, StageLayer::_WeekDays day, bool continued)
{
    if (!eng::Layer::init()) return false;
    // Set first: the game layer and the stage ask it for the day while they are built.
    g_sharedHelloWorld = this;
    // The day and the continued flag must be in place before GameLayer::create() below, as the
    // layers being built may ask for them.
    gameMode_ = mode;
    stageIndex_ = day;
    gameContinued_ = continued;
    isGameStart_ = false;
    isGameOver_ = false;

    const eng::Size window = windowSize();

    // Only places the two top buttons.
    float topMiddleY = window.height - 5;
    // The frame stays hidden and lends its vertical middle. In a window 960 high, a frame 60 high
    // spans 895 to 955, so the buttons sit at 925; without the picture they sit at 955.
    if (eng::Sprite* frame = eng::Sprite::create("main_frame_scorelong.png")) {
        frame->setAnchorPoint({0, 1});
        frame->setPosition(0, window.height - 5);
        if (frame->getContentSize().width > 0) frame->setScaleX(window.width / frame->getContentSize().width);
        frame->setVisible(false);
        addChild(frame, kTagScoreFrame, kTagScoreFrame);
        topMiddleY = frame->boundingBox().midY();
    }
    if (eng::MenuItemSprite* pause =
            CommonFunction::createButton("main_btn_menu.png", eng::bind(this, &HelloWorld::pauseTouched))) {
        eng::Menu* menu = eng::Menu::create({pause});
        menu->setPosition(50, topMiddleY);
        menu->setTouchPriority(kTopMenuPriority);
        addChild(menu, kTagPauseMenu, kTagPauseMenu);
    }
    if (eng::MenuItemSprite* moreApps = CommonFunction::createButton(
            "title_icon_moreapps.png", eng::bind(this, &HelloWorld::moreAppsTouchedInGame))) {
        eng::Menu* menu = eng::Menu::create({moreApps});
        // Measured from the right edge in button widths: a button 40 wide is centred 130 from the
        // edge, at 510 in a window 640 wide.
        menu->setPosition(window.width - 3.25f * moreApps->getContentSize().width, topMiddleY);
        menu->setTouchPriority(kTopMenuPriority);
        addChild(menu, kTagMoreAppsMenu, kTagMoreAppsMenu);
    }

    if (GameLayer* game = GameLayer::create(continued)) addChild(game, kTagGameLayer, kTagGameLayer);

    if (InputLayer* input = InputLayer::create()) {
        addChild(input, kTagInputLayer, kTagInputLayer);
        // The game layer has to be a child by now, because getGameLayer() finds it by tag;
        // otherwise the input layer would get a null delegate.
        input->setTouchDelegate(getGameLayer());
        input->setTouchEnabled(true);
    }

    // An opaque strip along the bottom edge. Its tag, 325, is the highest of the scene's children,
    // so it is drawn over the overlays as well.
    eng::LayerColor* band = eng::LayerColor::create({0, 0, 0, 255}, window.width, CommonFunction::isIPad() ? 25.0f : 50.0f);
    band->setPosition(0, 0);
    addChild(band, kTagAdBand, kTagAdBand);
    return true;
}

HelloWorld::~HelloWorld()
{
    // The next day's scene is built before this one goes: it keeps the pointer.
    if (g_sharedHelloWorld == this) g_sharedHelloWorld = nullptr;
}

HelloWorld* HelloWorld::sharedHelloWorldLayer()
{
    return g_sharedHelloWorld;
}

void HelloWorld::clearSharedPointer()
{
    // By the time this runs a newer scene may have registered itself, and its pointer must
    // survive.
    if (g_sharedHelloWorld == this) g_sharedHelloWorld = nullptr;
}

GameLayer* HelloWorld::getGameLayer() const
{
    // dynamic_cast passes null through, so a missing child and a child of another type both come
    // back as null. The other getters work the same way.
    return dynamic_cast<GameLayer*>(getChildByTag(kTagGameLayer));
}

InputLayer* HelloWorld::getInputLayer() const
{
    return dynamic_cast<InputLayer*>(getChildByTag(kTagInputLayer));
}

eng::Menu* HelloWorld::getPauseMenu() const
{
    return dynamic_cast<eng::Menu*>(getChildByTag(kTagPauseMenu));
}

TutorialLayer* HelloWorld::getTutorialLayer() const
{
    return dynamic_cast<TutorialLayer*>(getChildByTag(kTagTutorial));
}

StageLayer* HelloWorld::getStageLayer() const
{
    GameLayer* game = getGameLayer();
    return game ? game->getStageLayer() : nullptr;
}

void HelloWorld::setPauseMenuEnabled(bool enabled)
{
    if (eng::Menu* menu = getPauseMenu()) {
        menu->setEnabled(enabled);
        menu->setTouchEnabled(enabled);
    }
}

// ---- on stage

void HelloWorld::onEnter()
{
    eng::Layer::onEnter();
    NativeInterface::showBannerOnly();
    NativeInterface::setAmoadButton(0, false, 0, 0, 0, 0);
}

void HelloWorld::onEnterTransitionDidFinish()
{
    eng::Layer::onEnterTransitionDidFinish();
    NativeInterface::showIconAd(0);
    CommonFunction::stopBackPlayMusic();
    if (!getGameLayer()) return;
    StageLayer* stage = getStageLayer();
    // A continued game picks up inside the stage, so it skips the prologue and the input locks
    // below.
    if (gameContinued_) {
        if (stage) stage->gameResume();
        return;
    }
    // Item input and scene touches go off before prologue() starts, so that taps can't reach them
    // while it begins.
    if (ItemLayer* items = getGameLayer()->getItemLayer()) items->setPlayInputEnabled(false);
    if (stage) {
        stage->setSceneTouchEnable(false);
        stage->prologue();
    }
}

// ---- play

void HelloWorld::gameStart()
{
    if (GameLayer* game = getGameLayer()) game->gameStart();
    setPauseMenuEnabled(true);
    isGameStart_ = true;
}

void HelloWorld::gameEnd(bool clear)
{
    // leaveToTitle() sets the same flag, so a stage that ends after the player has left for the
    // title stores nothing and raises no overlay.
    if (isGameOver_) return;
    isGameOver_ = true;
    setPauseMenuEnabled(false);
    if (eng::Menu* menu = getPauseMenu()) menu->setVisible(false);
    if (InputLayer* input = getInputLayer()) input->setTouchEnabled(false);

    // A Friday clear keeps its music and its saved progress until the finale.
    const bool fridayClear = stageIndex_ == StageLayer::kFriday && clear;
    if (eng::audioEngine().isBackgroundMusicPlaying() && !fridayClear) CommonFunction::stopBackPlayMusic();
    // Built here but started by runAction() at the end, after the braces have closed the batch;
    // the delay therefore begins once the results are written.
    eng::Sequence* next =
        eng::Sequence::create({eng::DelayTime::create(kResultDelay),
                               eng::CallFunc::create(this, clear ? &HelloWorld::gameClear : &HelloWorld::gameOver)});
    {
        // The results land with the clearing of the progress, in one commit,
        // before the overlay's delay: a kill in between must keep them.
        PrivateUserDefault::Batch commit;
        recordResults();
        // For a Friday clear the progress is kept until gameFin() clears it, so the ending can
        // still be reached if the game stops during it.
        if (!fridayClear) {
            if (GameLayer* game = getGameLayer()) game->clearStageData();
        }
    }
    runAction(next);
}

void HelloWorld::recordResults()
{
    StageLayer* stage = getStageLayer();
    if (!stage) return;
    // Only true is ever written, so a weaker replay doesn't take away a mark earned before, and
    // calling this twice for one ending does no harm.
    if (stage->isClear()) PrivateUserDefault::setStageClear(stageIndex_, true);
    if (stage->isClearSecretEvent()) PrivateUserDefault::setStageSecretEvent(stageIndex_, true);
    if (stage->isBadClear()) PrivateUserDefault::setStageBadClear(stageIndex_, true);
}

void HelloWorld::gameEnd()
{
    CommonFunction::stopAllMyEffects();
    isGameOver_ = true;
    setPauseMenuEnabled(false);
    if (InputLayer* input = getInputLayer()) input->setTouchEnabled(false);

    // The results were stored by gameEnd(bool); results the stage reached
    // since (none in play) are stored here.
    recordResults();
    int total = 0;
    for (int day = 0; day < kDays; ++day) {
        const int stars = PrivateUserDefault::getStageClearNormCount(day);
        // Counts of zero or less add nothing: 3, 2, -1, 0 and 1 make a total of 6.
        if (stars > 0) total += stars;
    }
    NativeInterface::reportScoreAndroid(total);
}

void HelloWorld::gameClear()
{
    // Comes first so that the results are stored before the overlay reads the day's stars back
    // from the save data.
    gameEnd();
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Ending.mp3", true);
    // Lasts as long as the overlay's own fades, so music and picture rise together.
    runAction(FadeInBgmAction::create(kResultFadeSeconds));
    setResultModalLayer(true);
}

void HelloWorld::gameOver()
{
    gameEnd();
    // Must follow gameEnd(), which stops every effect and would cut this one off.
    CommonFunction::myEffectPlayWithFile("SE_Shock.mp3");
    setResultModalLayer(false);
}

// ---- the result overlay

void HelloWorld::setResultModalLayer(bool clear)
{
    // Builds the overlay transparent and fades its parts in together over two seconds. The
    // recommend, day and ending menus ignore touches until the dimming is complete; the share menu
    // is not among those held back.
    ModalLayer* overlay = ModalLayer::create(kOverlayPriority);
    if (!overlay) return;
    overlay->setPosition(0, 0);
    const eng::Size window = windowSize();

    eng::LayerColor* dim = eng::LayerColor::create({0, 0, 0, 128}, window.width, window.height);
    dim->setPosition(0, 0);
    dim->setOpacity(0);
    // The dimming doubles as the timer for the menus: two seconds of fade to half opacity and a
    // pause of 0.1 give 2.1 seconds before they take touches.
    dim->runAction(eng::Sequence::create(
        {eng::FadeTo::create(kResultFadeSeconds, 128), eng::DelayTime::create(0.1f),
         eng::CallFuncO::create([this](eng::Ref* value) { setResultModalLayerMenuTouchEnable(value); },
                                eng::Bool::create(true))}));
    overlay->addChild(dim, kTagResultDim, kTagResultDim);

    const std::string headingName =
        clear ? formatted("main_result_%sclear.png", dayText(stageIndex_)) : std::string("ending_gameover.png");
    // Stands in for the heading's lower edge if its picture is missing, so the share button still
    // gets a height. In a window 960 high this is 700.
    float headingBottom = 0.7291667f * window.height;
    if (eng::Sprite* heading = eng::Sprite::create(headingName)) {
        heading->setAnchorPoint({0.5f, 0.5f});
        heading->setPosition(0.5f * window.width, 0.7291667f * window.height);
        heading->setOpacity(0);
        heading->runAction(eng::FadeIn::create(kResultFadeSeconds));
        overlay->addChild(heading, kTagResultHeading, kTagResultHeading);
        headingBottom = heading->boundingBox().minY();
        if (clear) {
            // The first `stars` pictures are lit and the rest are dark: two stars give on, on,
            // off.
            const int stars = PrivateUserDefault::getStageClearNormCount(stageIndex_);
            const float starY = 0.26666668f * heading->getContentSize().height;
            for (int i = 0; i < 3; ++i) {
                eng::Sprite* star =
                    eng::Sprite::create(i < stars ? "main_result_star_on.png" : "main_result_star_off.png");
                if (!star) continue;
                // The stars are 75 apart, the second at half the window's width: 245, 320 and 395
                // for a width of 640. As children of the heading they use its coordinates.
                star->setPosition(0.5f * window.width - 75 + 75 * static_cast<float>(i), starY);
                star->setOpacity(0);
                star->runAction(eng::FadeIn::create(kResultFadeSeconds));
                heading->addChild(star, kTagFirstStar + i, kTagFirstStar + i);
            }
        }
    }

    addDayButtons(overlay, clear);

    eng::MenuItemSprite* share =
        CommonFunction::createButton("title_icon_share.png", eng::bind(this, &HelloWorld::twitterTouched));
    if (share) {
        // Rests on the heading's lower edge with a gap. With that edge at 600 and a button 60
        // high, the centre is at 680 after a clear and 635 after a game over.
        const float y = headingBottom + share->getContentSize().height / 2 + (clear ? 50 : 5);
        addResultMenu(overlay, share, kTagShareItem, {0.890625f * window.width, y}, kTagShareMenu);
    }

    addChild(overlay, kTagResult, kTagResult);
    // Has to come after addChild(), because the overlay is found through its tag; before that the
    // call would do nothing.
    setResultModalLayerMenuTouchEnable(false);
    eng::Action* clearAd = eng::Sequence::create(
        {eng::DelayTime::create(kResultDelay), eng::CallFunc::create(this, &HelloWorld::showClearAd)});
    // The action runs on this layer and not on the overlay, so removing the overlay doesn't stop
    // it. The tag lets endingTouched() cancel it.
    clearAd->setTag(kClearAdActionTag);
    runAction(clearAd);
}

void HelloWorld::addDayButtons(ModalLayer* overlay, bool clear)
{
    const eng::Size window = windowSize();
    // Friday has no next day to offer, so a clear gets this single button and none of the ones
    // below.
    if (clear && stageIndex_ == StageLayer::kFriday) {
        // The whole window leads to the ending.
        addResultMenu(overlay, createInvisibleWindowButton(eng::bind(this, &HelloWorld::endingTouched)), kTagEndingItem,
                      windowCentre(), kTagEndingMenu);
        return;
    }
    addResultMenu(overlay,
                  CommonFunction::createButton("main_result_btn_osusume.png", [this](eng::Ref*) { moreAppsTouched(); }),
                  kTagRecommendItem, {0.5f * window.width, 140}, kTagRecommendMenu);

    // The picture's number counts days from 1 while stageIndex_ counts from 0, so the next day is
    // stageIndex_ + 2: day 0 loads main_result_btn_next_2.png. A Friday clear has already returned
    // above.
    eng::MenuItemSprite* dayButton =
        clear
            ? CommonFunction::createButton(("main_result_btn_next_" + std::to_string(stageIndex_ + 2) + ".png").c_str(),
                                           eng::bind(this, &HelloWorld::nextTouched))
            : CommonFunction::createButton("main_result_btn_chapter.png", eng::bind(this, &HelloWorld::chapterTouched));
    eng::MenuItemSprite* titleButton =
        CommonFunction::createButton("main_result_btn_title.png", [this](eng::Ref*) { titleTouched(); });
    // Collecting the buttons first lets the menu centre whichever ones could be created; a missing
    // picture leaves no gap.
    std::vector<eng::MenuItem*> items;
    if (dayButton) {
        dayButton->setTag(kTagDayItem);
        items.push_back(dayButton);
    }
    if (titleButton) {
        titleButton->setTag(kTagTitleItem);
        items.push_back(titleButton);
    }
    eng::Menu* menu = eng::Menu::create(items);
    menu->alignItemsHorizontallyWithPadding(30);
    menu->setPosition(0.5f * window.width, 91);
    menu->setTouchPriority(kOverlayMenuPriority);
    menu->setOpacity(0);
    menu->runAction(eng::FadeIn::create(kResultFadeSeconds));
    overlay->addChild(menu, kTagDayMenu, kTagDayMenu);
}

void HelloWorld::setResultModalLayerMenuTouchEnable(bool enabled)
{
    eng::Node* overlay = getChildByTag(kTagResult);
    if (!overlay) return;
    // An overlay holds only some of these menus, a Friday clear just the ending one, so absent
    // tags are passed over.
    for (int tag : {kTagRecommendMenu, kTagDayMenu, kTagEndingMenu})
        if (auto* menu = dynamic_cast<eng::Layer*>(overlay->getChildByTag(tag))) menu->setTouchEnabled(enabled);
}

void HelloWorld::setResultModalLayerMenuTouchEnable(eng::Ref* value)
{
    // A null or an object of another type leaves the menus as they are.
    if (auto* flag = dynamic_cast<eng::Bool*>(value)) setResultModalLayerMenuTouchEnable(flag->getValue());
}

void HelloWorld::showClearAd()
{
    NativeInterface::showBannerOnly();
    NativeInterface::showIconAd(2);
    NativeInterface::showOptionalAd(0);
}

// ---- the ways on

void HelloWorld::titleTouched()
{
    playButtonEffect();
    leaveToTitle();
}

void HelloWorld::leaveToTitle()
{
    // Drops a pending gameClear(), gameOver() or clear ad, which would otherwise fire while the
    // scene fades out.
    stopAllActions();
    if (StageLayer* stage = getStageLayer()) {
        // The stage's own actions and timers are stopped separately, since stopping this layer's
        // doesn't reach its children.
        stage->stopAllActions();
        stage->unscheduleAllSelectors();
    }
    isGameOver_ = true;
    // The title can be chosen from the pause overlay, where the director is still paused; the fade
    // needs it running.
    eng::Director::instance().resume();
    clearSharedPointer();
    NativeInterface::showOptionalAdRank();
    // A music fade may have been cut short by stopAllActions() above, so both volumes go back to
    // full for the title.
    CommonFunction::myBackgroundMusicSetVolume(1.0f);
    CommonFunction::myEffectSetVolume(1.0f);
    replaceSceneWithFade(TitleLayer::scene());
}

void HelloWorld::chapterTouched(eng::Ref*)
{
    playButtonEffect();
    // Stops a second tap on these menus from starting another scene change during the fade.
    setResultModalLayerMenuTouchEnable(false);
    clearSharedPointer();
    replaceSceneWithFade(StageSelectLayer::scene());
}

void HelloWorld::moreAppsTouched()
{
    playButtonEffect();
    NativeInterface::showAppliPromotion();
}

void HelloWorld::moreAppsTouchedInGame(eng::Ref*)
{
    playButtonEffect();
    NativeInterface::showAppliPromotion();
}

void HelloWorld::endingTouched(eng::Ref*)
{
    playButtonEffect();
    stopActionByTag(kClearAdActionTag);
    NativeInterface::showIconAd(4);
    // The tapped button belongs to this overlay, so it can't be destroyed on the spot. The shared
    // pointer stays set, because the scene goes on running through the ending.
    removeChildAtFrameEnd(this, kTagResult);
    removeChildAtFrameEnd(this, kTagMoreAppsMenu);
    if (StageLayer* stage = getStageLayer()) stage->ending();
}

void HelloWorld::nextTouched(eng::Ref*)
{
    CommonFunction::stopBackPlayMusic();
    playButtonEffect();
    // Wraps round the week: day 3 leads to 4, and 4 leads to 0.
    const int next = (stageIndex_ + 1) % kDays;
    // The scene change is not made here; it waits for didFinishDownload(), which receives the
    // outcome.
    ResourceDownloadLayer::prepareDay(next, this, kTagDownload, this);
}

void HelloWorld::twitterTouched(eng::Ref*)
{
    playButtonEffect();
    NativeInterface::reportFlurryWithEvent("T_TWITTER");
    StageLayer* stage = getStageLayer();
    // Without a stage the day counts as not cleared, although three stored stars still choose the
    // three-star text.
    const std::string text =
        shareText(stageIndex_, PrivateUserDefault::getStageClearNormCount(stageIndex_), stage && stage->isClear());
    NativeInterface::launchTwitter(text.c_str());
}

void HelloWorld::didFinishDownload(bool ok)
{
    // Without the next day's archives there is nothing to play, so the way on becomes the title.
    if (!ok) {
        clearSharedPointer();
        replaceSceneWithFade(TitleLayer::scene());
        return;
    }
    // Worked out again by the same formula as in nextTouched(); stageIndex_ doesn't change in
    // between.
    const int next = (stageIndex_ + 1) % kDays;
    const eng::Size window = windowSize();
    eng::LayerColor* black = eng::LayerColor::create({0, 0, 0, 255}, window.width, window.height);
    black->setVisible(false);
    addChild(black, kTagNextDayFade, kTagNextDayFade);
    setResultModalLayerMenuTouchEnable(false);
    NativeInterface::showIconAd(4);
    // The curtain shows after 0.1 seconds, fades in for one and holds for one, so the scene is
    // replaced at about 2.1 seconds. The day travels as an Integer because the call-back takes an
    // object.
    black->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.1f), eng::Show::create(), eng::FadeIn::create(1.0f), eng::DelayTime::create(1.0f),
         eng::CallFuncO::create(this, &HelloWorld::replaceGameScene, eng::Integer::create(next))}));

    // Starts at one second and is fully visible at two, just before the scene changes. As a child
    // of the curtain it is drawn over the black.
    if (eng::Sprite* chapter = eng::Sprite::create(formatted("main_chapte_%s.png", dayText(next)))) {
        chapter->setPosition(windowCentre() + eng::Vec2(0, 50));
        chapter->setVisible(false);
        chapter->runAction(
            eng::Sequence::create({eng::DelayTime::create(1.0f), eng::Show::create(), eng::FadeIn::create(1.0f)}));
        black->addChild(chapter);
    }
}

void HelloWorld::replaceGameScene(eng::Ref* object)
{
    auto* day = dynamic_cast<eng::Integer*>(object);
    if (!day) return;
    // Must come before HelloWorld::scene(), whose init() registers the new layer; afterwards the
    // check inside would find another pointer and do nothing.
    clearSharedPointer();
    // The mode carries over, and false makes the new day begin with its prologue instead of
    // resuming.
    replaceSceneWithFade(HelloWorld::scene(gameMode_, static_cast<StageLayer::_WeekDays>(day->getValue()), false));
}

// ---- the Friday finale

void HelloWorld::gameFinish()
{
    // Plays the closing pictures on a timeline of delays. Black fades in for two seconds, the
    // first picture follows at 3.5, and the button that leads on appears last.
    ModalLayer* finale = ModalLayer::create(kOverlayPriority);
    if (!finale) return;
    finale->setPosition(0, 0);
    const eng::Size window = windowSize();

    eng::LayerColor* black = eng::LayerColor::create({0, 0, 0, 255}, window.width, window.height);
    black->setPosition(0, 0);
    black->runAction(eng::Sequence::create({eng::Show::create(), eng::FadeIn::create(2.0f)}));
    finale->addChild(black, kTagResultDim, kTagResultDim);

    if (eng::Sprite* fin = eng::Sprite::create("ending_fin.png")) {
        fin->setPosition(windowCentre() + eng::Vec2(0, 50));
        eng::Array* continued = eng::Array::createWithObjects({eng::String::create("ending_continued.png")});
        // Fully visible at 5.5 seconds, held to 7.5 and faded out by 9.5; the one-frame animation
        // then swaps in the second picture while nothing shows, and it fades in.
        fin->runAction(
            eng::Sequence::create({eng::Hide::create(), eng::DelayTime::create(3.5f), eng::Show::create(),
                                   eng::FadeIn::create(2.0f), eng::DelayTime::create(2.0f), eng::FadeOut::create(2.0f),
                                   CommonFunction::createCCAnimate(continued, 0.5f), eng::FadeIn::create(2.5f)}));
        finale->addChild(fin, kTagResultHeading, kTagResultHeading);
    }

    if (eng::MenuItemSprite* button = createInvisibleWindowButton(eng::bind(this, &HelloWorld::gameFin))) {
        button->setTag(kTagEndingItem);
        button->setVisible(false);
        // Hidden for 12 seconds plus the 0.5 of its fade, so the window-wide button is shown at
        // 12.5 seconds and not during the pictures.
        button->runAction(eng::Sequence::create(
            {eng::Hide::create(), eng::DelayTime::create(12.0f), eng::FadeIn::create(0.5f), eng::Show::create()}));
        eng::Menu* menu = eng::Menu::create({button});
        menu->setPosition(windowCentre());
        menu->setTouchPriority(kOverlayMenuPriority);
        finale->addChild(menu, kTagFinaleMenu, kTagFinaleMenu);
    }
    addChild(finale, kTagFinale, kTagFinale);
}

void HelloWorld::gameFin(eng::Ref*)
{
    // Clears the progress that gameEnd(bool) left in place for a Friday clear, now that the finale
    // has been seen.
    if (GameLayer* game = getGameLayer()) game->clearStageData();
    leaveToTitle();
}

// ---- pause and tutorials

void HelloWorld::pauseTouched(eng::Ref*)
{
    // The order matters: the effects already playing are paused first, so that the button's own
    // sound is not paused with them.
    eng::audioEngine().pauseAllEffects();
    playButtonEffect();
    pauseGame();
}

void HelloWorld::pauseGame()
{
    // A repeated call keeps the overlay that is already open and just applies the pause again.
    if (!getChildByTag(kTagPause)) {
        if (PauseLayer* pause = PauseLayer::create(this)) addChild(pause, kTagPause, kTagPause);
    }
    setPauseMenuEnabled(false);
    if (InputLayer* input = getInputLayer()) input->setTouchEnabled(false);
    eng::Director::instance().pause();
    eng::audioEngine().pauseBackgroundMusic();
}

void HelloWorld::restartTouched()
{
    eng::Director::instance().resume();
    // With sound turned off in the settings, music and effects stay paused when play goes on.
    if (PrivateUserDefault::getSound()) {
        eng::audioEngine().resumeBackgroundMusic();
        eng::audioEngine().resumeAllEffects();
    }
    setPauseMenuEnabled(true);
    if (InputLayer* input = getInputLayer()) input->setTouchEnabled(true);
}

void HelloWorld::tutorial(TutorialLayerDelegate* delegate)
{
    showTutorial(TutorialLayer::kTypeBasics, delegate);
}

void HelloWorld::tutorial2(TutorialLayerDelegate* delegate)
{
    showTutorial(TutorialLayer::kTypeItems, delegate);
}

void HelloWorld::showTutorial(int type, TutorialLayerDelegate* delegate)
{
    // The tutorial gives the pause menu back when it closes.
    setPauseMenuEnabled(false);
    // A request made while a tutorial is open is dropped together with its delegate; the open one
    // carries on with its own.
    if (getChildByTag(kTagTutorial)) return;
    TutorialLayer* layer = TutorialLayer::createWithType(type);
    if (!layer) return;
    if (delegate) layer->setDelegate(delegate);
    addChild(layer, kTagTutorial, kTagTutorial);
}
