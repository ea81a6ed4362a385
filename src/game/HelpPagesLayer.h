// The page-turning design shared by the help and tutorial overlays: picture
// pages at the window centre, a close button at the upper right, previous
// and next arrows below. HelpPagesLayer is the two-page help that
// HelpGameLayer (from the pause overlay) and HelpLayer (from the title) are.
#pragma once

#include "common/ModalLayer.h"
#include "engine/base/Callback.h"

namespace eng {
class Menu;
class Sprite;
}  // namespace eng

class HelpPagesLayer : public ModalLayer {
public:
    // Children; the z-order equals the tag (both pages carry tag 2).
    enum Tag {
        kTagBackground = 1,
        kTagPage = 2,
        kTagCloseMenu = 3,
        kTagPrevMenu = 4,
        kTagNextMenu = 5,
    };
    // The extra ad button the parent shows again when the help closes.
    static constexpr int kAmoadButtonId = 1;

    // A menu of one button showing `picture` (mirrored when asked), at the
    // window centre + offset, at the overlay's menu priority, added with
    // z-order and tag `tag`. Null when the picture is missing.
    static eng::Menu* addPageButton(ModalLayer* overlay, int tag, const char* picture, bool mirrored, eng::Vec2 offset,
                                    eng::MenuHandler handler);
    // The close button and the two arrows at their places.
    static void addCloseButton(ModalLayer* overlay, eng::MenuHandler handler);
    static void addArrowButtons(ModalLayer* overlay, eng::MenuHandler prev, eng::MenuHandler next);

    int getPageIndex() const { return pageIndex_; }
    int getPageMax() const { return pageMax_; }
    float getAdjustRate() const { return adjustRate_; }
    float getScaleRate() const { return scaleRate_; }
    eng::Sprite* getPage1() const { return page1_; }
    eng::Sprite* getPage2() const { return page2_; }

    void tapPrev(eng::Ref* sender);
    void tapNext(eng::Ref* sender);
    // Fades the background and the buttons out; the first fade to end
    // removes the overlay.
    void closeHelp(eng::Ref* sender);
    // Shows the parent's extra ad button again and removes the overlay.
    void removeHelp();

protected:
    // After ModalLayer::init (and any background): pages and buttons.
    bool initPages();
    // Just before the overlay leaves its parent.
    virtual void willRemoveHelp() {}

private:
    void updatePages();

    eng::Sprite* page1_ = nullptr;  // children
    eng::Sprite* page2_ = nullptr;
    int pageIndex_ = 0;
    int pageMax_ = 1;
    float adjustRate_ = 1;
    float scaleRate_ = 1;
    bool removed_ = false;
};
