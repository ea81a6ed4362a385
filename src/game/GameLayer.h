// The game layer: owns one day of play (the stage, the inventory, the
// dialogue data and window), is the stage's item and conversation delegate
// and (through its GameStageHost) its host, and saves and restores the day
// in progress.
#pragma once

#include <deque>
#include <functional>

#include "conversation/ConversationDelegate.h"
#include "conversation/StageList.h"
#include "engine/base/RefPtr.h"
#include "engine/objects/Dictionary.h"
#include "engine/scene/Layer.h"
#include "game/GameStageHost.h"
#include "game/TouchDelegate.h"
#include "item/ItemDelegate.h"

class StageLayer;
class ItemLayer;
class ConversationLayer;
class ItemInfo;

class GameLayer : public eng::Layer, public TouchDelegate, public ItemDelegate, public ConversationDelegate {
public:
    static constexpr int kStageTag = 1;
    static constexpr int kConversationTag = 2;
    static constexpr int kItemLayerTag = 3;
    // Opening conversations, skippable once the day has a result star.
    static constexpr int kPrologueFirst = 10000;
    static constexpr int kPrologueEnd = 20000;
    // Conversations below this give the icons and scene touches back when they end.
    static constexpr int kPlayConversationEnd = 6000;

    static GameLayer* create(bool continued);
    using eng::Layer::init;  // beside the base's init(), not hiding it
    bool init(bool continued);
    ~GameLayer() override;
    const char* getClassName() const override { return "GameLayer"; }

    StageLayer* getStageLayer() const;
    ConversationLayer* getConversationLayer() const;
    ItemLayer* getItemLayer() const;
    int getConversationID() const { return conversationID_; }
    int getConversationBranchID() const { return conversationBranchID_; }

    void gameStart() {}
    void gameEnd();
    // The saved stage in progress: cleared, or written anew as one batch.
    // Clearing needs no game layer (the stage select clears before a new day).
    static void clearStageData();
    void saveStageData();
    // Display name of an item from the item table; null when it has none.
    const char* getItemName(ItemInfo* item);

    // ConversationDelegate
    void startConversation(int id) override;
    void setConversation(int index) override;
    void callBackConversation() override;
    void setItemWindow(const char* file, float scale) override;
    void removeItemWindow() override;

    void skipConversationForPrologue();
    void skipConversation();

    // ItemDelegate
    using ItemDelegate::getItem;
    bool getItem(const ItemInfo* item) override;
    bool getItem(const ItemInfo* item, bool show, bool animated) override;
    bool prepareItem(const ItemInfo* item) override;
    void useItem(int index, bool save) override;
    void closeItem(int index) override;
    void closeItem(int index, bool animated) override;
    void removedItem(const ItemInfo* item) override;
    void closedItem(const ItemInfo* item) override;
    void tapItem(const ItemInfo* item) override;
    void tapItemItem(const ItemInfo* item) override;

    // A line runs: asking for another now makes it wait or be refused.
    bool isConversationRunning() const;
    std::size_t waitingConversationCount() const { return waitingConversations_.size(); }

private:
    void enablePlayInput();
    // Whether the end (or skip) of conversation id gives the player input back.
    bool givesInputBack(const StageLayer& stage, int id) const;
    void startWaitingConversation();
    // Forwards a tap of the player's on the item frame to the stage.
    void answerTap(const std::function<void(StageLayer&)>& forward);
    void removeConversationWindow();
    // Ends the running conversation without its end call; gives the stage back.
    StageLayer* abandonConversation();
    static void writeClearedStage();

    int conversationID_ = 0;
    int conversationBranchID_ = 0;
    std::deque<int> waitingConversations_;
    // Set while a tap of the player's on the item frame is forwarded.
    bool answeringTap_ = false;
    eng::RefPtr<StageList::PlistRoot> plistRoot_;
    StageList::ConversationData conversationData_;
    eng::RefPtr<eng::Dictionary> charaDictionary_;
    eng::RefPtr<eng::Dictionary> itemDictionary_;
    GameStageHost stageHost_{this};
};
