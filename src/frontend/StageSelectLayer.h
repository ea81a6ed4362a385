// The stage select: the five days as a horizontally scrolling list that
// snaps each day to the middle, with locks (a day opens when the day before
// it is cleared) and three result stars per open day; below it the buttons
// to the character introduction, the still gallery and back to the title.
// A tapped day is counted and reported, its archives are checked (and
// downloaded when missing), then its chapter picture leads into a new game.
#pragma once

#include "download/ResourceDownloadLayerDelegate.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TableView.h"

class BtnSprite;
namespace eng {
class Menu;
class Ref;
}  // namespace eng

class StageSelectLayer : public eng::Layer,
                         public eng::TableViewDataSource,
                         public eng::TableViewDelegate,
                         public ResourceDownloadLayerDelegate {
public:
    // Children; the z-order equals the tag (the two pictures share tag 1).
    enum Tag {
        kTagPicture = 1,
        kTagDayList = 2,
        kTagButtonMenu = 3,
        kTagStill = 4,
        kTagDownload = 5,
        kTagChapter = 6,
    };
    // Inside a day button: its three stars.
    static constexpr int kFirstStarTag = 10;
    static constexpr int kStarCount = 3;
    static constexpr int kDayCount = 5;
    static constexpr int kTouchPriority = -128;
    // Seconds between two looks at whether the list has come to rest.
    static constexpr float kScrollCheckInterval = 0.05f;
    // Seconds per point of the snap to the nearest day.
    static constexpr float kSnapSecondsPerPoint = 0.003f;
    static constexpr const char* kSheet = "main_gameimage_stage_select.plist";

    static eng::Scene* scene();
    static StageSelectLayer* create();
    bool init() override;
    ~StageSelectLayer() override;

    // The day list (tag 2) and the button menu (tag 3).
    eng::TableView* getMainMenu() const;
    eng::Menu* getSubMenu() const;
    virtual int getSelectStageIndex() const { return selectStageIndex_; }
    float getCellWidth() const { return cellWidth_; }
    float getCellHeight() const { return cellHeight_; }
    bool isStoryTapEnabled() const { return storyTapEnabled_; }
    bool isTouching() const { return touching_; }

    void tapMenuToStory(int day);
    void tapMenuToCharacter(eng::Ref* sender);
    void tapMenuStill(eng::Ref* sender);
    void tapMenuToBack(eng::Ref* sender);
    // `sender` is an Integer with the day to play.
    void replaceGameScene(eng::Ref* sender);
    // The three stars of an open day's button.
    void setStarSprite(BtnSprite* button, int day);
    // Snaps the list to the nearest day.
    void setContentOffset();
    void scrollUpdate(float dt);
    void scrollEnded();

    // TableViewDataSource
    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(eng::TableView* table) override;
    // TableViewDelegate
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    void tableCellHighlight(eng::TableView* table, eng::TableViewCell* cell) override;
    void tableCellUnhighlight(eng::TableView* table, eng::TableViewCell* cell) override;
    void scrollViewDidScroll(eng::ScrollView*) override {}
    void scrollViewDidZoom(eng::ScrollView*) override {}

    // ResourceDownloadLayerDelegate: the day's archives are there (or not).
    void didFinishDownload(bool ok) override;

    // Its own touches only tell it that a finger rests on the list.
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;

    void onEnter() override;
    void onExit() override;
    const char* getClassName() const override { return "StageSelectLayer"; }

    // A day is open when it is Monday or the day before it is cleared.
    static bool isDayUnlocked(int day);
    // The day buttons' pictures, "main_select_btn_mon.png" ...
    static const char* dayButtonPicture(int day);

private:
    bool addButtonMenu(float titleBottom);
    BtnSprite* buttonOfCell(eng::TableViewCell* cell) const;
    void setButtonHighlighted(eng::TableViewCell* cell, bool highlighted);
    void releaseTouch();

    float cellWidth_ = 0;
    float cellHeight_ = 0;
    bool storyTapEnabled_ = true;
    float currentOffsetX_ = 0;
    float previousOffsetX_ = 0;
    bool moving_ = false;
    bool touching_ = false;
    int touchId_ = -1;
    int selectStageIndex_ = 0;
};
