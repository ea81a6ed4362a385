// StageLayer: the base of the five day stages. It owns what the days share:
// the scene model (one scene layer shown at a time, tags 1..11), the
// close-up slot (tag 10000), the item, event and story bit sets, the move
// between scenes behind a black fade, the arrows, saving and continuing,
// delayed sounds, stills, the chapter and bad-ending layers, lighting, the
// nurse-call tablet, and the defaults of the three delegate interfaces it
// implements. Day stages (stage/days/) override the content operations and
// call the base versions where they extend them.
//
// The day is never stored here: getDay() asks the stage's host each time
// (StageHost: the day, the inventory, saving, tutorials, the day's end).
//
// Implementation files: StageLayer.cpp (core and navigation),
// StageSceneBuilder.cpp (scene layers, builders, picture names),
// StageCloseUps.cpp (close-ups and the tablet), StageStills.cpp (stills,
// chapter and bad-ending layers, blinking lights, lighting).
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "common/ModalLayer.h"
#include "conversation/ConversationDelegate.h"
#include "engine/base/Callback.h"
#include "engine/base/RefPtr.h"
#include "engine/objects/Array.h"
#include "engine/scene/Layer.h"
#include "item/ItemDelegate.h"
#include "stage/SceneLayout.h"
#include "stage/StageHost.h"
#include "stage/StageLayerDelegate.h"

namespace eng {
class Menu;
class MenuItem;
class MenuItemSprite;
class Sprite;
}  // namespace eng

class ItemInfo;
class TutorialLayerDelegate;

// Hot-spot items collected by the builders until they become a menu.
using MenuItemList = std::vector<eng::RefPtr<eng::MenuItem>>;

class StageLayer : public eng::Layer,
                   public StageLayerDelegate,
                   public ItemDelegate,
                   public ConversationDelegate,
                   public ModalTouchReceiver {
public:
    // The day, passed around as an integer; only 0..4 have stages.
    enum _WeekDays {
        kMonday = 0,
        kTuesday,
        kWednesday,
        kThursday,
        kFriday,
        kSaturday,
        kSunday,
    };

    // Story stills: n shows "still/main_still_<n + 1>.png"; 10 cuts to
    // black at once instead of fading.
    enum _StillNo {
        kStillNo0 = 0,
        kStillNo1,
        kStillNo2,
        kStillNo3,
        kStillNo4,
        kStillNoInstantBlack = 10,
    };

    // Lighting levels; getDarknessOpacity gives each its darkness.
    enum _LightStatus {
        kLightStatus0 = 0,  // full light
        kLightStatus1,
        kLightStatus2,
        kLightStatus3,
        kLightStatus4,
        kLightStatus5,
    };

    // --- tags (tag and z-order are equal) and touch priorities
    static constexpr int kSceneBackgroundTag = 100;
    static constexpr int kSceneMenuTag = 2000;
    static constexpr int kTabletMenuTag = 2003;
    static constexpr int kDarknessTag = 3950;
    static constexpr int kMainMenuTag = 4000;
    static constexpr int kPrevItemTag = 4001;
    static constexpr int kNextItemTag = 4002;
    static constexpr int kCloseMenuTag = 4000;  // inside a close-up
    static constexpr int kCloseItemTag = 245;
    static constexpr int kPickUpTag = 10000;
    static constexpr int kChapterTag = 10001;
    static constexpr int kBadEndingTag = 10009;
    static constexpr int kStillTag = 20000;
    static constexpr int kBlackOutTag = 30000;
    static constexpr int kMainMenuPriority = -129;
    static constexpr int kPickUpPriority = -133;
    static constexpr int kSceneCount = 11;
    static constexpr int kTabletMaxInput = 7;

    // A stage for a new game (continued false) or a saved one; the day
    // stages have factories of the same form.
    static StageLayer* create(bool continued) { return eng::createAutoreleased<StageLayer>(continued); }
    StageLayer();
    ~StageLayer() override;

    // "mon" .. "sun" for 0..6, null for any other value.
    static const char* getFlags(int day);

    // The day being played, asked of the host each time; -1 while it has
    // none.
    virtual int getDay() const;

    // What the stage asks of the game around it. Set it before init (the
    // first scene depends on the day); a stage given none asks the running
    // game scene.
    StageHost& stageHost() const { return stageHost_ ? *stageHost_ : sharedGameHost(); }
    void setStageHost(StageHost* host) { stageHost_ = host; }

    // ---- the stage's own virtual operations

    using eng::Layer::init;
    virtual bool init(bool continued);
    virtual eng::Layer* createChapterLayer();
    virtual eng::Layer* createBadEndingLayer(int day);
    // Builds scene `index` and adds it (tag index + 1); null on refusal.
    // `flag` marks a build during a scene move (see the .cpp).
    virtual eng::Layer* createSceneLayer(_SceneIndexs index, bool flag);
    // Builds close-up 1..29, not yet added; null for any other index.
    virtual ModalLayer* createPickUpLayer(int index);
    // The days implement it as addPickUpLayer(index, kPickUpTag).
    virtual void addPickUpLayer(int index);
    virtual void addPickUpLayer(int index, int z);
    virtual void tapPickUpClose(eng::Ref* sender);
    // Closes 17 or 18 and returns to 16.
    virtual void tapPickUpClose_Light(eng::Ref* sender);
    // Closes 28 and returns to 27 with its door open.
    virtual void tapPickUpClose_Fusuma(eng::Ref* sender);
    // Every scene and close-up hot spot calls this; the day dispatches on
    // the sender's tag.
    virtual void tapSceneTopMenuTap(eng::Ref* sender);
    // The tablet's keys and its four outcomes.
    virtual void tapSubSceneTablet(eng::Ref* key);
    virtual void tabletAnswerOK() {}
    virtual void tabletAnswerEvent() {}
    virtual void tabletAnswerBadEnding() {}
    virtual void tabletAnswerNG() {}

    virtual int getItemFlag() const { return itemFlag_; }
    virtual int getEventFlag() const { return eventFlag_; }
    virtual int getStoryFlag() const { return storyFlag_; }
    virtual int getSceneIndex() const { return sceneIndex_; }
    virtual int getPickupIndex() const { return pickupIndex_; }
    virtual bool isMoving() const { return moving_; }
    virtual bool isCreatingSceneLayer() const { return creatingSceneLayer_; }
    virtual bool getTrigerCreatingSceneLayer() const { return trigerCreatingSceneLayer_; }
    virtual int getOldSceneIndex() const { return oldSceneIndex_; }
    virtual int getOldPickupIndex() const { return oldPickupIndex_; }

    eng::Layer* getScene(_SceneIndexs index) const override;
    eng::Layer* getMainScene() const override;
    ModalLayer* getSubScene() const override;
    int getSceneCount() const override { return kSceneCount; }

    void prevScene() override;
    void nextScene() override;
    void mapScene() override;
    void moveScene(bool next) override;
    void moveScene(_SceneIndexs index) override;
    void moveScene(_SceneIndexs index, float duration) override;
    void moveScene(_SceneIndexs index, bool animated) override;
    void moveScene(_SceneIndexs index, bool animated, float duration) override;
    void halfFinishMoveScene(eng::Node* node) override;
    void finishMoveScene(eng::Node* node) override;

    virtual void tutorial(TutorialLayerDelegate* delegate);
    virtual void tutorial2(TutorialLayerDelegate* delegate);

    void gameStart() override;
    void gameResume() override;

    virtual eng::Node* getChapterNode(int n) const;
    virtual eng::Node* getChapterLayer() const;
    virtual eng::Node* getChapterBackImage() const;
    virtual eng::Node* getChapterCharactor(int n) const;
    virtual eng::Node* getChapterBlackout() const;
    virtual eng::Node* getBadClearSprite(int n) const;
    virtual eng::Node* getBadClearLayer() const;
    virtual eng::Node* getBadClearBackImage() const;
    virtual eng::Node* getBadClearBlackout() const;
    virtual eng::Node* getBlackOutLayer() const;

    virtual int getLightStatus() const { return lightStatus_; }

    virtual ItemDelegate* getItemDelegate() const { return itemDelegate_; }
    virtual void setItemDelegate(ItemDelegate* delegate) { itemDelegate_ = delegate; }
    // Skipping a conversation acts as its end by default.
    virtual void skipConversation(int id);
    virtual bool isSkipConversation(int /*id*/) { return false; }
    virtual ConversationDelegate* getConversationDelegate() const { return conversationDelegate_; }
    virtual void setConversationDelegate(ConversationDelegate* delegate) { conversationDelegate_ = delegate; }

    virtual void hiddenItem(int /*id*/) {}
    virtual void hiddenItem(const ItemInfo* /*item*/) {}

    // A blinking light: frames "ef_item_light_1..3.png", `frameDelay` per
    // frame, a pause between blinks; the four-argument form waits `lead`
    // at the start of every cycle. Null without the light frames.
    virtual eng::Sprite* createBlinkSprite(float frameDelay, float pause, bool fadeInFirst);
    virtual eng::Sprite* createBlinkSprite(float frameDelay, float lead, float pause, bool fadeInFirst);

    // Touches of a close-up the stage attached itself to; nothing here.
    using eng::Layer::touchBegan;
    void touchMove(eng::Point /*location*/) override {}
    void touchBegan(eng::Point /*location*/) override {}
    void touchEnd() override {}
    void touchCancel() override {}

    virtual int getFadeBGMStatus() const { return fadeBGMStatus_; }

    // ---- shared operations

    // Restores the saved flags of the stage in progress.
    void setGameContinue();
    // The inventory holds an item with this id.
    bool hasItem(int id) const;

    // A delay, then the music or effect; a delay of 0 or less plays nothing.
    void playBGMWithDelay(const char* name, bool loop, float delay);
    void playBGMWithDelay(const char* name, float delay) { playBGMWithDelay(name, true, delay); }
    void playSEWithDelay(const char* name, bool loop, float delay);
    void playSEWithDelay(const char* name, float delay) { playSEWithDelay(name, false, delay); }
    void playSEWithDelay(const char* name, bool loop, float pitch, float pan, float gain, float delay);

    void loopSE_Ambulance();
    void stopSE();

    static eng::Menu* getMenu(eng::Node* layer, int tag);
    static eng::MenuItem* getMenuItem(eng::Node* menu, int tag);
    static eng::MenuItem* getMenuItem(eng::Node* layer, int menuTag, int itemTag);
    // The extra height of tall screens: window height - 480, at least 0.
    static float getLowPointY();

    // The arrows menu from the first two selectors (previous, next); the
    // third (map) has no button.
    void addMainMenu(int tag, int priority, const std::array<std::function<void()>, 3>& selectors);

    // ---- scene construction

    // The handler every hot spot gets: tapSceneTopMenuTap on this stage.
    eng::MenuHandler sceneTopMenuHandler();

    // The picture name a row shows for the current day ("" for none).
    std::string pictureName(const PictureRef& picture) const;

    // One builder per row kind; rows of other kinds are skipped, so a mixed
    // table can be passed to each. Sprites go into `layer`, hot spots into
    // `items`; all rows in table order.
    void addImageCCSprites(eng::Node* layer, std::span<const LayoutRow> rows);
    void addImageMenuItems(MenuItemList* items, const eng::MenuHandler& selector, std::span<const LayoutRow> rows);
    void addInvisibleMenuItems(MenuItemList* items, const eng::MenuHandler& selector,
                               std::span<const LayoutRow> rows);
    void addBlinkMenuItems(MenuItemList* items, const eng::MenuHandler& selector, std::span<const LayoutRow> rows);
    // Every row by its kind, in table order.
    void addLayoutRows(eng::Node* layer, MenuItemList* items, const eng::MenuHandler& selector,
                       std::span<const LayoutRow> rows);

    // A menu of the items at the origin, added with z-order and tag `tag`;
    // nothing (null) without a layer or items.
    eng::Menu* setSceneMenu(eng::Node* layer, const MenuItemList* items, int tag);

    // Changing a built scene or close-up; nothing when the node is missing.
    void setVisibleSprite(eng::Node* layer, int tag, bool visible);
    void setNodeSpriteFrameName(eng::Node* layer, int tag, const std::string& name);
    void setVisibleMenuItem(eng::Node* layer, int menuTag, int itemTag, bool visible);
    void setNodeMenuItemFrameName(eng::Node* layer, int menuTag, int itemTag, const std::string& name);

    // Stage pictures. A name with "base" for the day wins when that file
    // lies in the shared folder; otherwise "stage/main_stage_<day>_...".
    // "" for a day without a three-letter text. (A day stage's own
    // getFileName(group, item, variant) hides these; call them qualified.)
    static std::string getFileName(int day, int group, const char* tail);
    static std::string getFileName(int day, int group, int item);
    static std::string getFileName(int day, int group, int item, int variant);
    static std::string getFileName(int day, int group, int item, int variant, const char* suffix);
    static std::string getFileNameForBackImage(int n, int m);
    static std::string getFileNameForBackImage(int n) { return getFileNameForBackImage(n, 0); }
    // Scene backgrounds by scene index ("" above 10).
    static std::string getSceneBackImage(int sceneIndex);
    // Background number of a scene (the group of its pictures), 0 for none.
    static int getSceneBackNumber(int sceneIndex);

    // ---- close-ups

    // Adds the picture `file` (a file) at z-order `z`; the short forms put
    // its bottom edge at getLowPointY(), centred.
    eng::Sprite* setPickUpBackImage(ModalLayer* modal, const std::string& file, eng::Vec2 anchor,
                                    eng::Point position, int z);
    eng::Sprite* setPickUpBackImage(ModalLayer* modal, int group, int number, eng::Vec2 anchor,
                                    eng::Point position, int z);
    eng::Sprite* setPickUpBackImage(ModalLayer* modal, const std::string& file, int z);
    eng::Sprite* setPickUpBackImage(ModalLayer* modal, int group, int number, int z);
    // The "back" button menu; nothing for a null modal or selector.
    eng::Menu* setPickUpCommonMenu(ModalLayer* modal, const eng::MenuHandler& selector, int menuTag, int itemTag);
    // Like setSceneMenu, at the modal's menu priority.
    eng::Menu* setPickUpMenu(ModalLayer* modal, const MenuItemList* items, int tag);
    eng::MenuItemSprite* createPickupCloseMenuItem(int tag, const eng::MenuHandler& selector);

    // Shuffles the first n entries (lrand48).
    static void shuffleCCArray(eng::Array* array, int n);
    // "main_word_%02d.png" below 100, "main_mark_%02d.png" (n - 100) above.
    static std::string getFileNameForTablet(int symbol);

    // ---- stills, chapter, bad ending, lighting

    void showStillImage(int still);
    // The still's picture scaled to cover and centred; null when missing.
    eng::Sprite* createStillImage(int still);
    void addStillImage(int still, int z);
    // Action call-back: `object` is an Integer with the still number.
    void addStillImageForAction(eng::Ref* object);
    void removeStillImage() { removeStillImageEx(0.5f, 0.25f, 0.5f); }
    void removeStillImageEx(float fadeIn, float fadeOut) { removeStillImageEx(fadeIn, 0.25f, fadeOut); }
    void removeStillImageEx(float fadeIn, float wait, float fadeOut);
    void removeStillImageNoBlackOut();

    static std::string getFileNameForBadClearBackImage(int day);

    static int getDarknessOpacity(int level);
    void setDarknessLayer(eng::Node* layer) { setDarknessLayer(layer, kDarknessTag); }
    void setDarknessLayer(eng::Node* layer, int tag);
    void setLightStatus(int level, float duration, float delay);
    void setLightStatus(int level, float duration) { setLightStatus(level, duration, 0); }
    void setLightStatus(int level) { setLightStatus(level, 0, 0); }

    // ---- bit sets: bit n of a word, n from 0 to 31; other n change or
    // find nothing.
    static bool isBitSet(int word, int bit);
    static int withBit(int word, int bit);
    static int withoutBit(int word, int bit);

    // Tablet lists (Integer objects), filled by the day's initialisation.
    eng::Array* getTabletInput() const { return tabletInput_.get(); }
    eng::Array* getTabletKeys() const { return tabletKeys_.get(); }
    eng::Array* getTabletAnswer() const { return tabletAnswer_.get(); }
    eng::Array* getTabletEventAnswer() const { return tabletEventAnswer_.get(); }
    eng::Array* getTabletBadEndingAnswer() const { return tabletBadEndingAnswer_.get(); }
    eng::Array* getPanelAnswer() const { return panelAnswer_.get(); }
    static void fillIntegers(eng::Array* array, std::initializer_list<int> values);
    int getBookFlag(int n) const { return n >= 0 && n < 4 ? bookFlag_[n] : 0; }

    const char* getClassName() const override { return "StageLayer"; }
    void update(float dt) override;

    // The black curtain (the blackout layer) is not up at all.
    bool isCurtainOpen() const;

    // The view the player looks at: the open close-up, else the room.
    eng::Node* getShownView() const;
    // Work for later that is the shown view's business (a rebuild, a
    // close-up, a change of its pictures): it runs on that view, so leaving
    // the view (closing the close-up, moving away from the room) drops it.
    void runInView(float delay, std::function<void()> work);

protected:
    // For setSceneTouchEnable to ask first: scene touches switched on while
    // the curtain is not fully open wait for it to open (the per-frame
    // update switches them on then). True when the call must go no further.
    bool holdSceneTouchForCurtain(bool enabled);

    // Obtaining and losing an item: its belonging bit in itemFlag_ (bits of
    // 0 or less mean none).
    void setItemFlagBit(int bit);
    void clearItemFlagBit(int bit);

    // The hot spots the base puts into scene `index` and close-up `index`.
    void addBaseSceneContent(eng::Layer* scene, _SceneIndexs index);
    ModalLayer* createBasePickUpLayer(int index);
    ModalLayer* createTabletLayer();
    void showTabletSymbol(ModalLayer* closeUp, int symbol, int count);
    void removeTabletSymbols(ModalLayer* closeUp);

    int itemFlag_ = 0;
    int eventFlag_ = 0;
    int storyFlag_ = 0;
    int bookFlag_[4] = {1, 3, 2, 4};
    int sceneIndex_ = -1;
    int pickupIndex_ = 0;
    bool moving_ = false;
    bool creatingSceneLayer_ = false;
    bool trigerCreatingSceneLayer_ = false;
    bool sceneTouchWaitsForCurtain_ = false;
    int oldSceneIndex_ = -1;
    int oldPickupIndex_ = 0;
    eng::RefPtr<eng::Array> tabletInput_;
    eng::RefPtr<eng::Array> tabletKeys_;
    eng::RefPtr<eng::Array> tabletAnswer_;
    eng::RefPtr<eng::Array> tabletEventAnswer_;
    eng::RefPtr<eng::Array> tabletBadEndingAnswer_;
    eng::RefPtr<eng::Array> panelAnswer_;
    int lightStatus_ = kLightStatus0;
    StageHost* stageHost_ = nullptr;                        // weak
    ItemDelegate* itemDelegate_ = nullptr;                  // weak
    ConversationDelegate* conversationDelegate_ = nullptr;  // weak
    int fadeBGMStatus_ = 0;
    unsigned loopEffectId_ = 0;
};
