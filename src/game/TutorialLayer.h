// Tutorial panels a day stage shows at set points of its story: type 0 is
// three panels with arrows, any other type the one panel about items. Only
// the close button ends it; the game scene's pause menu works again then.
#pragma once

#include "common/ModalLayer.h"
#include "game/TutorialLayerDelegate.h"

namespace eng {
class Sprite;
}

class TutorialLayer : public ModalLayer, public TutorialLayerDelegate {
public:
    // Children; the z-order equals the tag (every panel carries tag 2).
    enum Tag {
        kTagDim = 1,
        kTagPanel = 2,
        kTagCloseMenu = 3,
        kTagPrevMenu = 4,
        kTagNextMenu = 5,
    };
    enum Type {
        kTypeBasics = 0,  // three panels
        kTypeItems = 1,   // one panel
    };

    static TutorialLayer* createWithType(int type);
    virtual bool initWithType(int type);

    TutorialLayerDelegate* getDelegate() const { return delegate_; }
    void setDelegate(TutorialLayerDelegate* delegate) { delegate_ = delegate; }
    int getPanelIndex() const { return panelIndex_; }
    int getPanelMax() const { return panelMax_; }
    // Panel 0..2; null past the type's panels.
    eng::Sprite* getPanel(int n) const;

    void tapPrev(eng::Ref* sender);
    void tapNext(eng::Ref* sender);
    void closePanel(eng::Ref* sender);
    // Gives the game scene its pause menu back, tells the delegate and
    // removes the overlay.
    void closeTutorial(TutorialLayer* layer) override;
    // Shows the panel at panelIndex only.
    void updatePanel();

    const char* getClassName() const override { return "TutorialLayer"; }

private:
    eng::Sprite* panels_[3] = {};  // children
    int panelIndex_ = 0;
    int panelMax_ = 0;
    float adjustRate_ = 1;
    float scaleRate_ = 1;
    TutorialLayerDelegate* delegate_ = nullptr;  // weak
};
