// The title screen: the first screen after launch and the one the game
// scene and the stage select come back to. Start leads to the stage select,
// or, while a day is saved, asks whether to continue it (continuing runs
// the archive check and the download screen first). A row of icons toggles
// the sound, opens the help, the world ranking, the maker's other apps and
// the share sheet. It also drives the Java part's ads on this screen.
#pragma once

#include "download/ResourceDownloadLayerDelegate.h"
#include "engine/scene/Layer.h"
#include "game/AmoadButtonHost.h"
#include "game/HelloWorld.h"

namespace eng {
class Label;
class Menu;
class MenuItemToggle;
class Ref;
}  // namespace eng

class TitleLayer : public eng::Layer, public ResourceDownloadLayerDelegate, public AmoadButtonHost {
public:
    // Children; the z-order equals the tag.
    enum Tag {
        kTagBackground = 1,
        kTagDecoration1 = 3,
        kTagDecoration2 = 4,
        kTagDecoration3 = 5,
        kTagTitle = 9,
        kTagStartMenu = 10,
        kTagIconMenu = 14,
        kTagBestLabel = 30,
        kTagHelp = 32,
        kTagAlert = 33,
        kTagDownload = 34,
    };
    // Items of the start menu and of the icon row.
    enum ItemTag {
        kTagStartItem = 17,
        kTagSoundItem = 22,
        kTagShareItem = 23,
        kTagRankingItem = 24,
        kTagMoreAppsItem = 25,
        kTagHelpItem = 26,
    };
    // Sub-items of the sound toggle.
    enum SoundIndex { kSoundOnIndex = 0, kSoundOffIndex = 1 };

    static constexpr const char* kSheet = "title_gameimage.plist";
    static constexpr const char* kMusic = "BGM_Title.mp3";
    // The continue question and its answers (the spaces are part of them).
    static constexpr const char* kContinueMessage =
        "有上一次的存档，\n"
        "            "  // 12 spaces
        "要读档开始吗？"
        "                  ";  // 18 spaces
    static constexpr const char* kContinueText = "继续游戏   ";
    static constexpr const char* kStartOverText = "从头开始   ";

    static eng::Scene* scene();
    static TitleLayer* create();
    bool init() override;

    // The start button, the two answers of the continue question, and the
    // scene change both lead to.
    void startTouched(eng::Ref* sender);
    void selectGameContinue(eng::Node* alert = nullptr);
    void selectGameStart(eng::Node* alert = nullptr);
    void gameStart(_GameMode mode, bool continued);
    // The icon row.
    void soundTouched(eng::Ref* sender);
    void helpTouched(eng::Ref* sender);
    void rankingTouched(eng::Ref* sender);
    void twitterTouched(eng::Ref* sender);
    void moreAppsIconTouched(eng::Ref* sender);

    // ResourceDownloadLayerDelegate: the saved day's archives are there (or not).
    void didFinishDownload(bool ok) override;

    eng::Label* getBestLabel() const;
    // True shows every hidden item of the icon row; false does nothing.
    void allUpperIconMenuVisible(bool visible);
    // AmoadButtonHost: places the Java part's extra ad button over its
    // anchor node (none on this screen, so nothing is placed).
    void setAmoadButton(bool show, int id) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}
    const char* getClassName() const override { return "TitleLayer"; }

    bool isPortrait() const { return portrait_; }

private:
    void addBackground();
    void addTitleAndDecorations();
    void addStartMenu();
    void addIconMenu();
    void addBestLabel();
    eng::MenuItemToggle* getSoundToggle() const;
    void showTitleAds();

    bool portrait_ = true;
};
