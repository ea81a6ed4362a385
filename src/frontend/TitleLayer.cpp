/*
 * Builds the title screen from the frames of one sprite sheet and reacts to its buttons. init()
 * adds the children in a fixed order, because the best-score label is placed from the icon row,
 * and later code finds children again by tag and copes with a missing one. onEnter() refreshes
 * what can change between visits: score, ads, hidden icons and music. Start reads the saved day
 * and goes either straight to selectGameStart() or through an alert to one of the two answers.
 * Continuing waits for didFinishDownload(), and both ways meet in gameStart(), which replaces the
 * scene.
 */
#include "frontend/TitleLayer.h"

#include <string>
#include <vector>

#include "common/AlertLayer.h"
#include "common/CommonFunction.h"
#include "common/GameFont.h"
#include "download/ResourceDownloadLayer.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "frontend/FrontendSupport.h"
#include "frontend/StageSelectLayer.h"
#include "game/HelpLayer.h"
#include "native/NativeInterface.h"
#include "save/PrivateUserDefault.h"

using frontend::PictureLookup;

namespace {

constexpr const char* kTag = "TitleLayer";
// The label and the share call both read this board, so they give the same score.
constexpr int kBestScoreBoard = 1;
constexpr const char* kScoreUnit = "m";
constexpr float kBestFontSize = 17;
constexpr float kIconPadding = 10;
// The AMoAd anchor: child 11 (portrait) or 10 (landscape) of the layer, and
// its child 20.
constexpr int kAmoadPortraitAnchor = 11;
// Equals kTagStartMenu, but that menu holds only the start item (tag 17). The search for child 20
// therefore finds nothing on this screen and setAmoadButton() returns early.
constexpr int kAmoadLandscapeAnchor = 10;
constexpr int kAmoadButtonTag = 20;

// A score of 120 gives "best 120m".
std::string bestScoreText(int score)
{
    return "best " + std::to_string(score) + kScoreUnit;
}

// Width as drawn, scale included. A missing node counts as 0, so the layout sums below still work
// when a picture is absent.
float widthOf(const eng::Node* node)
{
    return node ? node->getContentSize().width * node->getScaleX() : 0;
}
float heightOf(const eng::Node* node)
{
    return node ? node->getContentSize().height * node->getScaleY() : 0;
}

// Adds a frame sprite with the given anchor and position; null when missing.
eng::Sprite* addFrameSprite(eng::Node* parent, const char* frame, int tag, eng::Vec2 anchor, eng::Point position)
{
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite, tag, tag);
    return sprite;
}

// Null when the button could not be made; callers must leave such an item out of their menu.
eng::MenuItemSprite* iconButton(const char* frame, eng::MenuHandler handler, int tag)
{
    eng::MenuItemSprite* item = frontend::createButton(frame, std::move(handler), PictureLookup::FrameFirst);
    if (item) item->setTag(tag);
    return item;
}

// A sub-item of the sound toggle: the picture alone, without a pressed look.
eng::MenuItem* soundImage(const char* frame)
{
    eng::Sprite* normal = eng::Sprite::createWithSpriteFrameName(frame);
    // The handler stays empty because the tap is handled by the toggle that holds this item,
    // through soundTouched().
    return normal ? eng::MenuItemSprite::create(normal, nullptr, nullptr, eng::MenuHandler()) : nullptr;
}

}  // namespace

eng::Scene* TitleLayer::scene()
{
    return eng::Scene::createWith(create());
}

TitleLayer* TitleLayer::create()
{
    return eng::createAutoreleased<TitleLayer>();
}

bool TitleLayer::init()
{
    // Must come before the add...() calls, which create their sprites by frame name from this
    // sheet.
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile(kSheet);
    if (!eng::Layer::init()) return false;
    // Read once, before the children are built: their layout and the choice of icons branch on it,
    // and setAmoadButton() uses it later.
    portrait_ = CommonFunction::isOrientationPortrait();
    addBackground();
    addTitleAndDecorations();
    addStartMenu();
    addIconMenu();
    addBestLabel();
    setKeypadEnabled(true);
    return true;
}

void TitleLayer::addBackground()
{
    eng::Sprite* back = eng::Sprite::createWithSpriteFrameName("title_back_1.png");
    if (!back) return;
    frontend::coverWindow(back);
    back->setPosition(frontend::windowCentre());
    addChild(back, kTagBackground, kTagBackground);
}

void TitleLayer::addTitleAndDecorations()
{
    const eng::Size window = frontend::windowSize();
    // Fallback line for the decorations when the title picture is missing; otherwise they hang
    // from the picture's real lower edge.
    float titleBottom = 0.7f * window.height;
    if (eng::Sprite* title = eng::Sprite::createWithSpriteFrameName("title_title.png")) {
        if (portrait_) {
            title->setPosition(0.5f * window.width, 0.7f * window.height);
        } else {
            title->setAnchorPoint({1, 0.5f});
            // The anchor is the middle of the right edge, so the picture ends 25 from the window's
            // right side. It sits 0.275 of its height above the middle: a 100 high title is
            // centred 27.5 above it.
            title->setPosition(window.width - 25, window.height / 2 + 0.275f * heightOf(title));
        }
        addChild(title, kTagTitle, kTagTitle);
        titleBottom = title->boundingBox().minY();
    }
    // An anchor height of about 0.92 puts the upper 8% of this picture above the title's lower
    // edge. Its tag, and so its z-order, is lower than the title's, which hides that overlap
    // behind the title.
    addFrameSprite(this, "title_back_2_1.png", kTagDecoration1, {0.5f, 0.9232614f},
                   {0.4609375f * window.width, titleBottom});
    addFrameSprite(this, "title_back_2_2.png", kTagDecoration2, {0.5f, 1}, {0.140625f * window.width, titleBottom});
    addFrameSprite(this, "title_back_2_3.png", kTagDecoration3, {0.5f, 0.8761062f},
                   {0.675f * window.width, titleBottom});
}

void TitleLayer::addStartMenu()
{
    eng::MenuItemSprite* start =
        iconButton("title_taptostart.png", eng::bind(this, &TitleLayer::startTouched), kTagStartItem);
    if (!start) {
        ENG_LOGW(kTag, "no start button picture");
        return;
    }
    const eng::Size window = frontend::windowSize();
    eng::Menu* menu = eng::Menu::create({start});
    menu->setPosition(0.5f * window.width, 0.335f * window.height);
    addChild(menu, kTagStartMenu, kTagStartMenu);
}

void TitleLayer::addIconMenu()
{
    eng::MenuItemToggle* sound = nullptr;
    eng::MenuItem* soundOn = soundImage("title_icon_speaker_on.png");
    eng::MenuItem* soundOff = soundImage("title_icon_speaker_off.png");
    // The toggle needs both pictures, as its index selects one of the two. If either is missing
    // there is no toggle, and getSoundToggle() returns null.
    if (soundOn && soundOff) {
        sound = eng::MenuItemToggle::create({soundOn, soundOff}, eng::bind(this, &TitleLayer::soundTouched));
        sound->setTag(kTagSoundItem);
        // The order of the list above must match SoundIndex: 0 is on, 1 is off. The stored setting
        // picks the picture shown first.
        sound->setSelectedIndex(PrivateUserDefault::getSound() ? kSoundOnIndex : kSoundOffIndex);
    }
    eng::MenuItemSprite* help =
        iconButton("title_icon_help.png", eng::bind(this, &TitleLayer::helpTouched), kTagHelpItem);
    eng::MenuItemSprite* ranking =
        iconButton("title_icon_worldranking.png", eng::bind(this, &TitleLayer::rankingTouched), kTagRankingItem);
    eng::MenuItemSprite* moreApps =
        iconButton("title_icon_moreapps.png", eng::bind(this, &TitleLayer::moreAppsIconTouched), kTagMoreAppsItem);
    eng::MenuItemSprite* share =
        iconButton("title_icon_share.png", eng::bind(this, &TitleLayer::twitterTouched), kTagShareItem);
    // Shown once the Java part says it may be (allUpperIconMenuVisible).
    if (moreApps) moreApps->setVisible(false);

    // Portrait has no room for the share button: it is built (its width
    // spaces the row) but not placed.
    std::vector<eng::MenuItem*> row;
    if (portrait_)
        row = {sound, help, ranking, moreApps};
    else
        row = {sound, help, share, moreApps, ranking};
    std::vector<eng::MenuItem*> items;
    // Missing buttons are still null in the row at this point and must not reach the menu.
    for (eng::MenuItem* item : row)
        if (item) items.push_back(item);

    eng::Menu* menu = eng::Menu::create(items);
    menu->alignItemsHorizontallyWithPadding(kIconPadding);
    const eng::Size window = frontend::windowSize();
    if (portrait_) {
        // Counts the row's places, missing buttons included, and takes the share button's width
        // for each. With a width of 50 and four places, x is ((50 + 10) * 4 - 10) / 2 + 10 = 125:
        // half of a 230 wide row plus a left margin of 10.
        const float n = static_cast<float>(row.size());
        menu->setPosition(((widthOf(share) + kIconPadding) * n - kIconPadding) / 2 + kIconPadding,
                          window.height - heightOf(sound) / 2 - 60);
    } else {
        // Along the top edge, right of the middle, clear of the title picture.
        menu->setPosition(window.width - (widthOf(sound) + widthOf(help) + widthOf(share) + widthOf(ranking)),
                          window.height - heightOf(sound) / 2 - kIconPadding);
    }
    addChild(menu, kTagIconMenu, kTagIconMenu);
}

void TitleLayer::addBestLabel()
{
    // Placeholder text; onEnter() replaces it with the stored score or with nothing.
    eng::Label* label = eng::Label::create("best 0" + std::string(kScoreUnit), kGameFontName, kBestFontSize);
    if (!label) return;
    label->setColor({0, 0, 0});
    label->setAnchorPoint({1, 0.5f});
    const eng::Size window = frontend::windowSize();
    eng::Node* row = getChildByTag(kTagIconMenu);
    // Needs addIconMenu() to have run, since the label follows the row's height. Without a row the
    // top of the window is used.
    const float rowY = row ? row->getPosition().y : window.height;
    const float iconHeight = heightOf(getSoundToggle());
    if (portrait_)
        label->setPosition(window.width - 10, rowY + 10);
    else
        label->setPosition(window.width - 10, rowY - iconHeight / 2 - 12);  // right under the icon row
    addChild(label, kTagBestLabel, kTagBestLabel);
}

eng::MenuItemToggle* TitleLayer::getSoundToggle() const
{
    // Looks the toggle up on each call instead of keeping a pointer; null when the row or the
    // toggle was not built.
    eng::Node* menu = getChildByTag(kTagIconMenu);
    return menu ? dynamic_cast<eng::MenuItemToggle*>(menu->getChildByTag(kTagSoundItem)) : nullptr;
}

eng::Label* TitleLayer::getBestLabel() const
{
    return dynamic_cast<eng::Label*>(getChildByTag(kTagBestLabel));
}

// Runs on entering the screen and again after a failed download, when the player stays on the
// title.
void TitleLayer::showTitleAds()
{
    NativeInterface::showAd(true);
    NativeInterface::showHouseAd(true);
    NativeInterface::showGenuineAd(false);
    NativeInterface::showIconAd(1);
    setAmoadButton(true, 0);
}

void TitleLayer::onEnter()
{
    eng::Layer::onEnter();
    if (eng::Label* best = getBestLabel()) {
        // Read on every entry, so a record set during a game shows on return. A score of 0 or less
        // leaves the label empty instead of showing "best 0m".
        const int score = PrivateUserDefault::getNormalBestScore(kBestScoreBoard);
        best->setString(score > 0 ? bestScoreText(score) : "");
    }
    showTitleAds();
    allUpperIconMenuVisible(NativeInterface::getIsNeedToDisplay());
    CommonFunction::myBackgroundMusicPlayWithFile(kMusic, true);
}

void TitleLayer::onEnterTransitionDidFinish()
{
    eng::Layer::onEnterTransitionDidFinish();
    // Asks a second time because the answer may have changed during the transition. The call can
    // only reveal icons, so a "no" here does not hide what onEnter() has shown.
    allUpperIconMenuVisible(NativeInterface::getIsNeedToDisplay());
}

void TitleLayer::allUpperIconMenuVisible(bool visible)
{
    if (!visible) return;
    if (eng::Node* menu = getChildByTag(kTagIconMenu))
        for (eng::Node* item : menu->getChildren()) item->setVisible(true);
}

void TitleLayer::setAmoadButton(bool show, int id)
{
    eng::Node* anchorParent = getChildByTag(portrait_ ? kAmoadPortraitAnchor : kAmoadLandscapeAnchor);
    eng::Node* anchor = anchorParent ? anchorParent->getChildByTag(kAmoadButtonTag) : nullptr;
    if (!anchor) return;
    const eng::Size window = frontend::windowSize();
    // The box is relative to the anchor's parent, so the parent's position is added. The Java part
    // gets fractions of the window instead of points: a parent at x 100 and a box starting at 20
    // in a 480 wide window give 0.25. The vertical value is taken at the box's upper edge.
    const eng::Rect box = anchor->boundingBox();
    const eng::Point at = anchorParent->getPosition();
    NativeInterface::setAmoadButton(id, show, (at.x + box.minX()) / window.width, (at.y + box.maxY()) / window.height,
                                    box.size.width / window.width, box.size.height / window.height);
}

// ---- start

void TitleLayer::startTouched(eng::Ref*)
{
    NativeInterface::reportFlurryWithEvent("T_GAME_START");
    const int savedDay = PrivateUserDefault::getCurrentStageIndex();
    // A saved day that no stage plays (a damaged save) cannot be continued.
    if (savedDay < StageLayer::kMonday || savedDay > StageLayer::kFriday) {
        // GameLayer stores -1 when no day is in progress, so a negative value is the normal case
        // and is not logged.
        if (savedDay >= 0) ENG_LOGW(kTag, "saved day %d has no stage; starting over", savedDay);
        // Plays the button sound itself, which is why the sound below comes only after this
        // branch; otherwise it would play twice.
        selectGameStart();
        return;
    }
    frontend::playButtonEffect();
    // A second tap while the question is open must not stack another alert.
    if (getChildByTag(kTagAlert)) return;
    AlertLayer* alert = AlertLayer::create(kContinueMessage, this, kContinueText, &TitleLayer::selectGameContinue,
                                           kStartOverText, &TitleLayer::selectGameStart);
    if (alert) addChild(alert, kTagAlert, kTagAlert);
}

void TitleLayer::selectGameStart(eng::Node*)
{
    frontend::playButtonEffect();
    gameStart(kGameModeNormal, false);
}

void TitleLayer::selectGameContinue(eng::Node*)
{
    frontend::playButtonEffect();
    const int day = PrivateUserDefault::getCurrentStageIndex();
    // One download layer at a time: a repeated call would add a second child under the same tag.
    if (getChildByTag(kTagDownload)) return;
    // The scene does not change here. The result arrives in didFinishDownload(), which starts the
    // game or stays on the title.
    ResourceDownloadLayer::prepareDay(day, this, kTagDownload, this);
}

void TitleLayer::didFinishDownload(bool ok)
{
    // Removal waits for the end of the frame, so the download layer is not taken away while its
    // own callback may still be running.
    frontend::removeChildAtFrameEnd(this, kTagDownload);
    if (ok) {
        gameStart(kGameModeNormal, true);
        return;
    }
    showTitleAds();
}

void TitleLayer::gameStart(_GameMode mode, bool continued)
{
    eng::Scene* next = nullptr;
    if (continued) {
        // The cast relies on startTouched() having checked the saved index against Monday to
        // Friday before it offered to continue.
        const auto day = static_cast<StageLayer::_WeekDays>(PrivateUserDefault::getCurrentStageIndex());
        next = HelloWorld::scene(mode, day, true);
    } else {
        // A new game has no day yet; the player picks one on the stage select, and the mode is not
        // passed on.
        next = StageSelectLayer::scene();
    }
    frontend::replaceSceneWithFade(next);
}

// ---- the icon row

void TitleLayer::soundTouched(eng::Ref*)
{
    eng::MenuItemToggle* toggle = getSoundToggle();
    if (!toggle) return;
    // Already switched by the tap: the index says what the player chose.
    if (toggle->getSelectedIndex() == kSoundOnIndex) {
        PrivateUserDefault::setSound(true);
        CommonFunction::myBackgroundMusicPlayWithFile(kMusic, true);
    } else {
        PrivateUserDefault::setSound(false);
        CommonFunction::stopBackPlayMusic();
    }
    // Both branches end here, so the choice is written out at once and does not wait for a later
    // save.
    eng::SettingsStore::instance().flush();
}

void TitleLayer::helpTouched(eng::Ref*)
{
    frontend::playButtonEffect();
    if (HelpLayer* help = HelpLayer::create()) addChild(help, kTagHelp, kTagHelp);
    NativeInterface::showIconAd(4);
    // Withdraws the extra ad button while the help is open; the help panel asks for it again
    // through AmoadButtonHost when it closes.
    setAmoadButton(false, 0);
    allUpperIconMenuVisible(NativeInterface::getIsNeedToDisplay());
}

void TitleLayer::rankingTouched(eng::Ref*)
{
    frontend::playButtonEffect();
    NativeInterface::leaderBoard();
    NativeInterface::reportFlurryWithEvent("T_WORLD_RANKING");
    NativeInterface::showOptionalAdRank();
}

void TitleLayer::twitterTouched(eng::Ref*)
{
    frontend::playButtonEffect();
    NativeInterface::reportFlurryWithEvent("T_TWITTER");
    NativeInterface::launchTwitter(1, PrivateUserDefault::getNormalBestScore(kBestScoreBoard), kScoreUnit);
}

void TitleLayer::moreAppsIconTouched(eng::Ref*)
{
    frontend::playButtonEffect();
    NativeInterface::showAppliPromotion();
}

void TitleLayer::keyBackClicked()
{
    // The title itself does nothing more on the back key; what follows is up to the Java part.
    NativeInterface::showExitAd();
}
