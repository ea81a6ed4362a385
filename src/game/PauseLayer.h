// The pause overlay over the game scene: help, back to the game, back to
// the title and the maker's other apps, with the Java part's extra ad
// button placed over the more-apps item. PauseDelegate is how it reaches
// the game scene.
#pragma once

#include "common/ModalLayer.h"
#include "game/AmoadButtonHost.h"

namespace eng {
class Menu;
}

// Every operation does nothing by default.
class PauseDelegate {
public:
    virtual ~PauseDelegate() = default;
    // The player goes back to the game (also when the help opens).
    virtual void restartTouched() {}
    virtual void titleTouched() {}
    virtual void moreAppsTouched() {}
};

class PauseLayer : public ModalLayer, public AmoadButtonHost {
public:
    // Children and menu items; the z-order equals the tag. Help and back to
    // the game share item tag 3.
    enum Tag {
        kTagDim = 1,
        kTagPicture = 2,
        kTagHelpItem = 3,
        kTagBackGameItem = 3,
        kTagTitleItem = 4,
        kTagMoreAppsItem = 5,
        kTagMenu = 6,
        kTagHelp = 100,
    };
    static constexpr int kHelpZOrder = 6;
    // The extra ad button of the pause overlay.
    static constexpr int kAmoadButtonId = 1;

    static PauseLayer* create(PauseDelegate* delegate);
    using ModalLayer::init;
    virtual bool init(PauseDelegate* delegate);

    float getAdjustRate() const { return adjustRate_; }
    float getScaleRate() const { return scaleRate_; }
    PauseDelegate* getDelegate() const { return delegate_; }
    eng::Menu* getMenu() const;

    // Shows or hides the ad button over the more-apps item.
    void setAmoadButton(bool show, int id) override;

    void restartTouched(eng::Ref* sender);
    void titleTouched(eng::Ref* sender);
    void moreAppsTouched(eng::Ref* sender);
    void helpTouched(eng::Ref* sender);

    const char* getClassName() const override { return "PauseLayer"; }

private:
    void closeOverlay(eng::Ref* sender);

    float adjustRate_ = 1;
    float scaleRate_ = 1;
    PauseDelegate* delegate_ = nullptr;  // weak: the game scene
};
