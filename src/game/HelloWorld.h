// The game scene: hosts one day of play, owns its end (results, the result
// overlay, the next day) and the pause and tutorial overlays. Exactly one
// exists at a time; sharedHelloWorldLayer() is null while none runs (every
// way out clears it before the scene is replaced, and so does the
// destructor).
#pragma once

#include "download/ResourceDownloadLayerDelegate.h"
#include "engine/scene/Layer.h"
#include "game/PauseLayer.h"
#include "stage/StageLayer.h"

class GameLayer;
class InputLayer;
class TutorialLayer;
class TutorialLayerDelegate;
class ModalLayer;
namespace eng {
class Menu;
}

// The mode a game scene runs in; every screen starts mode 0.
enum _GameMode { kGameModeNormal = 0 };

class HelloWorld : public eng::Layer, public PauseDelegate, public ResourceDownloadLayerDelegate {
public:
    // Children; the z-order equals the tag.
    enum Tag {
        kTagGameLayer = 1,
        kTagInputLayer = 3,
        kTagScoreFrame = 4,
        kTagPauseMenu = 11,
        kTagMoreAppsMenu = 12,
        kTagPause = 303,
        kTagTutorial = 304,
        kTagResult = 305,
        kTagDownload = 320,
        kTagNextDayFade = 321,
        kTagFinale = 322,
        kTagAdBand = 325,
    };
    // Inside the result overlay (and, 306 and 307, the finale overlay).
    enum ResultTag {
        kTagResultDim = 306,
        kTagResultHeading = 307,
        kTagFirstStar = 308,  // 308..310, inside the heading
        kTagRecommendMenu = 311,
        kTagDayMenu = 312,
        kTagEndingMenu = 313,
        kTagRecommendItem = 314,
        kTagTitleItem = 315,
        kTagDayItem = 316,
        kTagEndingItem = 317,
        kTagShareMenu = 318,
        kTagShareItem = 319,
        kTagFinaleMenu = 324,
    };
    // The pending clear ad, cancelled by the ending button.
    static constexpr int kClearAdActionTag = 1;
    static constexpr int kTopMenuPriority = -142;
    static constexpr int kOverlayPriority = -143;
    static constexpr int kOverlayMenuPriority = -144;

    static eng::Scene* scene(_GameMode mode, StageLayer::_WeekDays day, bool continued);
    static HelloWorld* create(_GameMode mode, StageLayer::_WeekDays day, bool continued);
    using eng::Layer::init;
    virtual bool init(_GameMode mode, StageLayer::_WeekDays day, bool continued);
    ~HelloWorld() override;

    static HelloWorld* sharedHelloWorldLayer();

    _GameMode getGameMode() const { return gameMode_; }
    StageLayer::_WeekDays getStageIndex() const { return stageIndex_; }
    bool isGameContinued() const { return gameContinued_; }
    bool getIsGameStart() const { return isGameStart_; }
    void setIsGameStart(bool value) { isGameStart_ = value; }
    bool getIsGameOver() const { return isGameOver_; }
    void setIsGameOver(bool value) { isGameOver_ = value; }
    GameLayer* getGameLayer() const;
    InputLayer* getInputLayer() const;
    eng::Menu* getPauseMenu() const;
    TutorialLayer* getTutorialLayer() const;
    // The pause menu, enabled and taking touches, or neither.
    void setPauseMenuEnabled(bool enabled);

    // Play starts (the input layer's first completed touch).
    void gameStart();
    // The stage has ended, cleared or not; acts once.
    void gameEnd(bool clear);
    // The Friday stage's story is over: the finale.
    void gameFinish();
    // Opens the pause overlay (never a second one).
    void pauseGame();
    // Tutorial type 0 / type 1 for the stage.
    void tutorial(TutorialLayerDelegate* delegate);
    void tutorial2(TutorialLayerDelegate* delegate);

    // PauseDelegate
    void restartTouched() override;
    void titleTouched() override;
    void moreAppsTouched() override;

    // ResourceDownloadLayerDelegate: the next day's archives are there (or not).
    void didFinishDownload(bool ok) override;

    // Menu call-backs.
    void pauseTouched(eng::Ref* sender);
    void moreAppsTouchedInGame(eng::Ref* sender);
    void chapterTouched(eng::Ref* sender);
    void nextTouched(eng::Ref* sender);
    void endingTouched(eng::Ref* sender);
    void twitterTouched(eng::Ref* sender);
    // Action call-backs.
    void gameFin(eng::Ref* sender);
    void showClearAd();
    // `object` is an Integer with the day to play.
    void replaceGameScene(eng::Ref* object);

    // The touch of the result overlay's menus 311, 312 and 313.
    void setResultModalLayerMenuTouchEnable(bool enabled);
    // The same with the value as a Bool object (for action call-backs).
    void setResultModalLayerMenuTouchEnable(eng::Ref* value);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    const char* getClassName() const override { return "HelloWorld"; }

private:
    // The part of the end common to a clear and a game over: results and score.
    void gameEnd();
    // Stores the stage's clear, secret event and bad ending for the day.
    void recordResults();
    void gameClear();
    void gameOver();
    void setResultModalLayer(bool clear);
    void addDayButtons(ModalLayer* overlay, bool clear);
    void leaveToTitle();
    void showTutorial(int type, TutorialLayerDelegate* delegate);
    void clearSharedPointer();
    StageLayer* getStageLayer() const;

    _GameMode gameMode_ = kGameModeNormal;
    StageLayer::_WeekDays stageIndex_ = StageLayer::kMonday;
    bool gameContinued_ = false;
    bool isGameStart_ = false;
    bool isGameOver_ = false;
};
