// GameStageHost: the game's side of StageHost. One belongs to each game
// layer and answers for the stage it owns only while that layer is the
// running game scene's: a stage whose scene is leaving (to the title, to the
// next day) saves nothing and ends nothing. Without an owner it answers
// for whichever game scene runs (sharedGameHost()).
#pragma once

#include "stage/StageHost.h"

class GameLayer;

class GameStageHost : public StageHost {
public:
    explicit GameStageHost(const GameLayer* owner) : owner_(owner) {}

    int getStageIndex() const override;
    ItemLayer* getItemLayer() const override;
    void saveStageData() override;
    void tutorial(TutorialLayerDelegate* delegate) override;
    void tutorial2(TutorialLayerDelegate* delegate) override;
    void gameEnd() override;
    void gameFinish() override;

private:
    // The running game scene's game layer when it is the owner (or any
    // without an owner); null otherwise.
    GameLayer* gameLayer() const;

    const GameLayer* owner_;  // weak; null: the running one
};
