/*
 * Runs one day of play: builds the stage and the item box as tagged children, plays conversations
 * line by line and writes the day in progress to the save data. startConversation loads the lines
 * and takes input away, setConversation shows one line in a window, and the window calls back to
 * callBackConversation, which moves on or ends the conversation and tells the stage. A request
 * that arrives while a line runs is queued or refused, and each end lets the next one in the queue
 * start. Children are looked up by tag at each use, so the methods must cope with a missing one.
 */
#include "game/GameLayer.h"

#include "common/CommonFunction.h"
#include "engine/ui/Menu.h"
#include "conversation/ConversationLayer.h"
#include "conversation/InfoTables.h"
#include "conversation/StageList.h"
#include "engine/base/Log.h"
#include "engine/objects/PlistReader.h"
#include "engine/objects/String.h"
#include "game/HelloWorld.h"
#include "item/ItemInfo.h"
#include "item/ItemLayer.h"
#include "save/PrivateUserDefault.h"
#include "stage/StageLayer.h"
#include "stage/days/DayStages.h"

namespace {
// Slots 0 to 4 are overwritten with empty items whenever the saved day is cleared.
constexpr int kSavedItemSlots = 5;
// Not below kPlayConversationEnd, so the end of this conversation leaves the player's input off.
constexpr int kFridayFinaleConversation = 6006;
constexpr int kFridayFinaleLight = 5;
// The one pair of scene and conversation below kPlayConversationEnd whose end still keeps input
// off; see givesInputBack.
constexpr int kSceneAfterConversation2003 = 4;
constexpr int kConversationKeptOnScene4 = 2003;
constexpr const char* kTag = "Conversation";

// The day counts from 0; -1 means that there is no game scene.
int currentDay()
{
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    return game ? game->getStageIndex() : -1;
}

eng::Dictionary* tableOfInfo(const char* key)
{
    eng::Dictionary* info = eng::PlistReader::dictionaryFromFile(InfoTables::kFileName);
    return info ? info->objectForKeyAs<eng::Dictionary>(key) : nullptr;
}
}  // namespace

GameLayer* GameLayer::create(bool continued)
{
    return eng::createAutoreleased<GameLayer>(continued);
}

bool GameLayer::init(bool continued)
{
    if (!eng::Layer::init()) return false;
    conversationID_ = 0;
    conversationBranchID_ = 0;
    conversationData_ = {};

    const int day = currentDay();
    // The conversation data is numbered from 1: day 0 asks for 1, day 4 for 5.
    plistRoot_ = StageList::PlistRoot::create(day + 1);
    // The table is read twice, as the two tables have separate owners.
    charaDictionary_ = tableOfInfo(InfoTables::kCharaKey);
    itemDictionary_ = tableOfInfo(InfoTables::kItemKey);

    if (StageLayer* stage = createDayStage(day, continued)) {
        // The tag is also the z-order, so the item box (3) lies above the conversation window (2),
        // and that above the stage (1).
        addChild(stage, kStageTag, kStageTag);
        stage->setConversationDelegate(this);
        stage->setItemDelegate(this);
        stage->setStageHost(&stageHost_);
    }

    ItemLayer* items = ItemLayer::create();
    if (items) {
        addChild(items, kItemLayerTag, kItemLayerTag);
        items->setDelegate(this);
        items->setItemNameSource([this](ItemInfo* item) { return getItemName(item); });
        // Asks for the stage at each call instead of keeping a pointer to it; without a stage
        // there is no flag, which differs from a flag of 0.
        items->setEventFlagSource([this]() -> std::optional<int> {
            StageLayer* stage = getStageLayer();
            return stage ? std::optional<int>(stage->getEventFlag()) : std::nullopt;
        });
    }

    // Saved items go back silently through prepareItem, and only then is the stage told to
    // continue, so it finds the item box already filled.
    if (continued) {
        const int count = PrivateUserDefault::getCurrentItemSlotCount();
        for (int n = 0; n < count; ++n) {
            if (ItemInfo* item = PrivateUserDefault::getCurrentItemInfo(n)) prepareItem(item);
        }
        if (StageLayer* stage = getStageLayer()) stage->setGameContinue();
    }
    return true;
}

GameLayer::~GameLayer()
{
    unscheduleAllSelectors();
}

StageLayer* GameLayer::getStageLayer() const
{
    // Null when there is no such child or it has another type.
    return dynamic_cast<StageLayer*>(getChildByTag(kStageTag));
}

ConversationLayer* GameLayer::getConversationLayer() const
{
    return dynamic_cast<ConversationLayer*>(getChildByTag(kConversationTag));
}

ItemLayer* GameLayer::getItemLayer() const
{
    return dynamic_cast<ItemLayer*>(getChildByTag(kItemLayerTag));
}

void GameLayer::gameEnd()
{
    StageLayer* stage = getStageLayer();
    // Without a stage the day counts as not cleared.
    if (HelloWorld* game = HelloWorld::sharedHelloWorldLayer()) game->gameEnd(stage && stage->isClear());
}

// --- saving the day in progress

void GameLayer::writeClearedStage()
{
    // Opens no batch of its own: the caller must hold one, or the writes would not form a single
    // step.
    PrivateUserDefault::setCurrentItemCount(0);
    for (int slot = 0; slot < kSavedItemSlots; ++slot) {
        eng::RefPtr<ItemInfo> empty(ItemInfo::create(0));
        PrivateUserDefault::setCurrentItemInfo(slot, empty.get());
    }
    // -1 stands for no day; saveStageData puts the real index back when there is a stage.
    PrivateUserDefault::setCurrentStageIndex(-1);
    PrivateUserDefault::setCurrentStageItemFlag(0);
    PrivateUserDefault::setCurrentStageEventFlag(0);
    PrivateUserDefault::setCurrentStageStoryFlag(0);
}

void GameLayer::clearStageData()
{
    PrivateUserDefault::Batch batch;
    writeClearedStage();
}

void GameLayer::saveStageData()
{
    // One transaction: a kill at any point leaves the previous save or this one.
    PrivateUserDefault::Batch batch;
    // Clearing first keeps old items out of the later slots: when four were saved before and two
    // are held now, slots 2 and 3 end up empty.
    writeClearedStage();

    ItemLayer* items = getItemLayer();
    if (items && items->getItems() && items->getItems()->count() > 0) {
        eng::Dictionary* held = items->getItems();
        PrivateUserDefault::setCurrentItemCount(static_cast<int>(held->count()));
        int slot = 0;
        for (const auto& entry : *held) {
            auto* item = dynamic_cast<ItemInfo*>(entry.object.get());
            if (!item) continue;
            // The slot moves on only for a real ItemInfo, so the filled slots have no gaps.
            PrivateUserDefault::setCurrentItemInfo(slot++, item);
        }
    }

    if (StageLayer* stage = getStageLayer()) {
        PrivateUserDefault::setCurrentStageIndex(currentDay());
        PrivateUserDefault::setCurrentStageClearSecretEvent(stage->isClearSecretEvent());
        PrivateUserDefault::setCurrentStageItemFlag(stage->getItemFlag());
        PrivateUserDefault::setCurrentStageEventFlag(stage->getEventFlag());
        PrivateUserDefault::setCurrentStageStoryFlag(stage->getStoryFlag());
        for (int n = 0; n < 4; ++n) PrivateUserDefault::setCurrentStageBookFlag(n, stage->getBookFlag(n));
    }
}

const char* GameLayer::getItemName(ItemInfo* item)
{
    if (!item) return nullptr;
    // The name depends on the status as well as the index, so look it up again after a status
    // change.
    eng::String* name = InfoTables::getItemName(itemDictionary_.get(), item->getIndex(), item->getStatus());
    return name ? name->getCString() : nullptr;
}

// --- conversations

void GameLayer::enablePlayInput()
{
    // Undoes the two locks set by startConversation. The icons need an existing menu; the scene
    // touches come back with or without it.
    if (ItemLayer* items = getItemLayer(); items && items->getIconMenu()) {
        items->setPlayInputEnabled(true);
        // The open frame's picture takes taps exactly while the icons do;
        // refresh it so that an item changed during the conversation can
        // be tapped again without closing and reopening its frame.
        if (items->getShowItemId() > 0) items->finishedShowItemFrame(nullptr);
    }
    if (StageLayer* stage = getStageLayer()) stage->setSceneTouchEnable(true);
}

bool GameLayer::isConversationRunning() const
{
    // A number without lines shows nothing and never ends: it holds nobody up.
    return conversationID_ != 0 && conversationData_.count() > 0;
}

void GameLayer::startConversation(int id)
{
    if (isConversationRunning()) {
        // One conversation at a time, and every started one keeps its end.
        // A line asked for by a tap answers that tap, which is stale once the
        // running line is over: refused. One the story asks for (a delayed
        // line, an end's next step) carries the day on: it waits its turn.
        if (answeringTap_) {
            ENG_LOGI(kTag, "conversation %d refused: %d runs", id, conversationID_);
            return;
        }
        ENG_LOGI(kTag, "conversation %d waits: %d runs", id, conversationID_);
        waitingConversations_.push_back(id);
        return;
    }
    StageLayer* stage = getStageLayer();
    // Input is taken away only in play, and before the first line is shown, because that line may
    // end the conversation at once and give input back.
    if (stage && stage->isInGame()) {
        if (ItemLayer* items = getItemLayer()) items->setPlayInputEnabled(false);
        stage->setSceneTouchEnable(false);
    }
    conversationBranchID_ = 0;
    conversationID_ = id;
    // The key is the plain decimal number, such as "2003". Without conversation data the list is
    // empty and setConversation returns at its range check.
    conversationData_ = plistRoot_ ? plistRoot_->getConversationData(std::to_string(id).c_str())
                                   : StageList::ConversationData();
    setConversation(0);
}

void GameLayer::setConversation(int index)
{
    if (index < 0 || index >= conversationData_.count()) return;
    StageList::TalkData line = conversationData_.getTalkData(index);

    eng::String* message = line.getMessage();
    if (message && message->length() == 0) {
        callBackConversation();
        return;
    }

    const int day = currentDay();
    eng::String* chara = line.getChara();
    const int charaNumber = InfoTables::getCharaNumber(charaDictionary_.get(), chara ? chara->getCString() : nullptr);

    StageLayer* stage = getStageLayer();
    // A line that offers its own skip wins over the opening's skip.
    void (GameLayer::*skip)() = nullptr;
    // Covers 10000 to 19999. If neither this nor the next test holds, skip stays null.
    if (PrivateUserDefault::getStageClearNormCount(day) > 0 && conversationID_ >= kPrologueFirst &&
        conversationID_ < kPrologueEnd) {
        skip = &GameLayer::skipConversationForPrologue;
    }
    if (line.getBoolValue(StageList::TalkData::kSkipKey, false) &&
        (PrivateUserDefault::getStageClear(day) || (stage && stage->isSkipConversation(conversationID_)))) {
        skip = &GameLayer::skipConversation;
    }

    int light = stage ? stage->getLightStatus() : 0;
    if (day == StageLayer::kFriday && conversationID_ == kFridayFinaleConversation) light = kFridayFinaleLight;
    const bool shadow = line.getBoolValue(StageList::TalkData::kShadowKey, false);

    // Only one window may exist; callBackConversation removes the old one before it asks for the
    // next line.
    if (getConversationLayer()) return;
    ConversationLayer* window = ConversationLayer::createWithMessage(
        this, &GameLayer::callBackConversation, skip, message ? message->getCString() : "",
        chara ? chara->getCString() : nullptr, charaNumber, line.getFaceType(), 0, light, shadow);
    if (!window) return;
    addChild(window, kConversationTag, kConversationTag);
    if (eng::String* effect = line.getStringValue(StageList::TalkData::kSoundEffectKey))
        CommonFunction::myEffectPlayWithFile(effect->getCString());
}

void GameLayer::removeConversationWindow()
{
    if (ConversationLayer* window = getConversationLayer()) {
        // Stopped before removal, so that no pending action or timer of the window acts on a
        // conversation that has moved on.
        window->stopAllActions();
        window->unscheduleAllSelectors();
        window->removeFromParentAndCleanup(true);
    }
}

void GameLayer::callBackConversation()
{
    removeConversationWindow();
    const int lines = conversationData_.count();
    // The branch number is the index of the line just shown. With three lines it goes 0, 1, 2; at
    // 2 the test 2 < 2 fails and the conversation ends.
    if (conversationBranchID_ < lines - 1) {
        ++conversationBranchID_;
        setConversation(conversationBranchID_);
        return;
    }

    const int id = conversationID_;
    // Reset before the stage hears of the end, so a conversation it starts from endConversation
    // runs at once instead of being queued behind the finished one.
    conversationID_ = 0;
    conversationBranchID_ = 0;
    // Holds the stage alive through endConversation, even if that call takes it out of the layer.
    eng::RefPtr<StageLayer> stage(getStageLayer());
    if (!stage) return;
    // Must come before endConversation: if the stage starts another conversation there, its lock
    // has to be the last word.
    if (givesInputBack(*stage, id)) enablePlayInput();
    stage->endConversation(id);
    // Does nothing if the stage has just started a conversation with lines; the queue then waits
    // for that one's end.
    startWaitingConversation();
}

bool GameLayer::givesInputBack(const StageLayer& stage, int id) const
{
    // In play, 2003 gives input back in scene 3 but not in scene 4, and 6006 gives it back in no
    // scene.
    const bool keepsInputOff = stage.getSceneIndex() == kSceneAfterConversation2003 && id == kConversationKeptOnScene4;
    return stage.isInGame() && id < kPlayConversationEnd && !keepsInputOff;
}

void GameLayer::startWaitingConversation()
{
    if (isConversationRunning() || waitingConversations_.empty()) return;
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    if (game && game->getIsGameOver()) {
        // The day has ended: what was still to be said belongs to no play.
        for (int waiting : waitingConversations_) ENG_LOGI(kTag, "conversation %d dropped: the day is over", waiting);
        waitingConversations_.clear();
        return;
    }
    const int id = waitingConversations_.front();
    // Taken off before the start: a conversation made only of empty lines ends inside
    // startConversation and comes back here, where the next number must already be in front.
    waitingConversations_.pop_front();
    startConversation(id);
}

StageLayer* GameLayer::abandonConversation()
{
    // Kept for the input test below, as the member is reset before the stage is told of the skip.
    const int id = conversationID_;
    removeConversationWindow();
    conversationID_ = 0;
    conversationBranchID_ = 0;
    StageLayer* stage = getStageLayer();
    // A skipped line of play gives input back where its end would have: a
    // skipped story keeps the player out until the day ends. A skipped
    // opening hands over to play.
    const bool inputBack = stage && (id >= kPrologueFirst ? stage->isInGame() : givesInputBack(*stage, id));
    if (inputBack) enablePlayInput();
    return stage;
}

void GameLayer::skipConversation()
{
    // Read first, because abandonConversation resets it.
    const int id = conversationID_;
    if (eng::RefPtr<StageLayer> stage{abandonConversation()}) {
        stage->skipConversation(id);
        startWaitingConversation();
    }
}

void GameLayer::skipConversationForPrologue()
{
    if (eng::RefPtr<StageLayer> stage{abandonConversation()}) {
        stage->skipPrologue();
        startWaitingConversation();
    }
}

void GameLayer::setItemWindow(const char* file, float scale)
{
    // The item picture belongs to the open window; without one the request is dropped.
    if (ConversationLayer* window = getConversationLayer()) window->setItemWindow(file, scale);
}

void GameLayer::removeItemWindow()
{
    if (ConversationLayer* window = getConversationLayer()) window->removeItemWindow();
}

// --- items

bool GameLayer::getItem(const ItemInfo* item)
{
    if (!item) return false;
    // An item that has a file name is added without the sound here; the overload with show and
    // animated plays it for either kind.
    if (!item->getFileName()) CommonFunction::myEffectPlayWithFile("SE_Item.mp3");
    ItemLayer* items = getItemLayer();
    return items && items->addItem(item);
}

bool GameLayer::getItem(const ItemInfo* item, bool show, bool animated)
{
    CommonFunction::myEffectPlayWithFile("SE_Item.mp3");
    ItemLayer* items = getItemLayer();
    return items && items->addItem(item, show, animated);
}

bool GameLayer::prepareItem(const ItemInfo* item)
{
    ItemLayer* items = getItemLayer();
    return items && items->addItem(item, false, false);
}

void GameLayer::useItem(int index, bool save)
{
    // Out of the item box first: the save then holds the flag the stage set
    // for the use together with the item gone, never the one without the other.
    if (ItemLayer* items = getItemLayer()) items->removeItem(index);
    if (save) {
        HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
        // With a game scene, its current layer does the saving, and nothing is saved while it has
        // none; without a scene this layer saves itself.
        GameLayer* layer = game ? game->getGameLayer() : this;
        if (layer) layer->saveStageData();
    }
}

void GameLayer::closeItem(int)
{
    // The index is not used: the close goes to whatever frame the item box has open.
    if (ItemLayer* items = getItemLayer()) items->tapItemFrameClose(nullptr);
}

void GameLayer::closeItem(int, bool animated)
{
    if (ItemLayer* items = getItemLayer()) items->tapItemFrameClose(nullptr, animated);
}

void GameLayer::removedItem(const ItemInfo* item)
{
    if (StageLayer* stage = getStageLayer()) stage->removedItem(item);
}

void GameLayer::closedItem(const ItemInfo* item)
{
    if (StageLayer* stage = getStageLayer()) stage->closedItem(item);
}

void GameLayer::tapItem(const ItemInfo* item)
{
    // Goes through answerTap so that a conversation the stage starts in reply is refused, not
    // queued, while another runs.
    answerTap([item](StageLayer& stage) { stage.tapItem(item); });
}

void GameLayer::tapItemItem(const ItemInfo* item)
{
    answerTap([item](StageLayer& stage) { stage.tapItemItem(item); });
}

void GameLayer::answerTap(const std::function<void(StageLayer&)>& forward)
{
    StageLayer* stage = getStageLayer();
    if (!stage) return;
    // The old value is restored rather than set to false: a tap forwarded inside another leaves
    // the flag true for the rest of the outer one. The flag covers only what the stage does during
    // the call; a line it starts later from a timer is queued as part of the story.
    const bool outer = answeringTap_;
    answeringTap_ = true;
    forward(*stage);
    answeringTap_ = outer;
}
