// StageHost: what a stage asks of the game around it: the day being
// played, the inventory, saving the day in progress, the tutorials, the
// day's end and the finale. The game layer is the host of the stage it
// owns and injects itself as it does the item and conversation delegates;
// a stage given none asks the running game scene (sharedGameHost()).
#pragma once

class ItemLayer;
class TutorialLayerDelegate;

class StageHost {
public:
    virtual ~StageHost() = default;

    // The day being played, -1 while there is none.
    virtual int getStageIndex() const = 0;
    // The inventory; null while there is none to take or use items.
    virtual ItemLayer* getItemLayer() const = 0;
    virtual void saveStageData() = 0;
    // Tutorial type 0 / type 1 over the stage.
    virtual void tutorial(TutorialLayerDelegate* delegate) = 0;
    virtual void tutorial2(TutorialLayerDelegate* delegate) = 0;
    // The day has ended, cleared or not (the stage's isClear() says).
    virtual void gameEnd() = 0;
    // Friday's story is over: the finale.
    virtual void gameFinish() = 0;
};

// The host of a stage that was given none: it asks the game scene that
// runs now, and answers -1, null or nothing while none runs. Defined with
// the game scene (game/).
StageHost& sharedGameHost();
