// StageLayerDelegate: what the game scene and the game layer know of a
// stage: its four result and play states, its scenes, navigation and the
// story hooks. StageLayer implements the navigation and start operations;
// the defaults here do nothing, answer null, 0 or false.
#pragma once

namespace eng {
class Layer;
class Node;
}  // namespace eng

class ModalLayer;

// A view of a stage. 0 to 3 form a ring for the arrows; 4/5, 6/7 and 8/9
// are pairs; 10 is the passage. Scene i is the stage's child with tag i + 1.
enum _SceneIndexs {
    kSceneIndex0 = 0,
    kSceneIndex1,
    kSceneIndex2,
    kSceneIndex3,
    kSceneIndex4,
    kSceneIndex5,
    kSceneIndex6,
    kSceneIndex7,
    kSceneIndex8,
    kSceneIndex9,
    kSceneIndex10,
    kSceneIndexPassage = kSceneIndex10,
};

class StageLayerDelegate {
public:
    virtual ~StageLayerDelegate() = default;

    // The stage was cleared / its secret event was seen / the bad ending
    // was reached / play is in progress (scenes take input).
    virtual bool isClear() const { return clear_; }
    virtual bool isClearSecretEvent() const { return clearSecretEvent_; }
    virtual bool isBadClear() const { return badClear_; }
    virtual bool isInGame() const { return inGame_; }

    virtual eng::Layer* getScene(_SceneIndexs /*index*/) const { return nullptr; }
    virtual eng::Layer* getMainScene() const { return nullptr; }
    // The open close-up.
    virtual ModalLayer* getSubScene() const { return nullptr; }
    virtual int getSceneCount() const { return 0; }

    // Navigation. Call the index forms with an enumerator: a plain integer
    // would pick the bool form.
    virtual void prevScene() {}
    virtual void nextScene() {}
    virtual void mapScene() {}
    virtual void moveScene(bool /*next*/) {}
    virtual void moveScene(_SceneIndexs /*index*/) {}
    virtual void moveScene(_SceneIndexs /*index*/, float /*duration*/) {}
    virtual void moveScene(_SceneIndexs /*index*/, bool /*animated*/) {}
    virtual void moveScene(_SceneIndexs /*index*/, bool /*animated*/, float /*duration*/) {}
    virtual void halfFinishMoveScene(eng::Node* /*node*/) {}
    virtual void finishMoveScene(eng::Node* /*node*/) {}

    // The story: opening, good ending, bad ending, finale.
    virtual void prologue() {}
    virtual void epilogue() {}
    virtual void badClear() {}
    virtual void ending() {}

    virtual void gameStart() {}
    virtual void gameResume() {}
    // Enables or disables the hot-spot menus of the current scene and the
    // open close-up, and the arrows.
    virtual void setSceneTouchEnable(bool /*enabled*/) {}

protected:
    // The day stages set clear_ in their epilogue, badClear_ in their bad
    // ending and clearSecretEvent_ at their secret event.
    bool clear_ = false;
    bool clearSecretEvent_ = false;
    bool badClear_ = false;
    bool inGame_ = false;
};
