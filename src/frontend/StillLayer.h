// The still gallery: a modal overlay on the stage select that pages through
// ten pictures the player can earn (each day's bad ending and five story
// stills). A page not yet earned shows a placeholder; an earned one shows a
// thumbnail that opens the picture full screen, and a tap there goes back.
#pragma once

#include "common/ModalLayer.h"

namespace eng {
class Menu;
class MenuItemSprite;
class Ref;
}  // namespace eng

class StillLayer : public ModalLayer {
public:
    // Children; the z-order equals the tag.
    enum Tag {
        kTagDim = 1,
        kTagFrame = 2,
        kTagPlaceholder = 3,
        kTagThumbnailMenu = 4,
        kTagDayPicture = 5,
        kTagPageNumber = 6,
        kTagCloseMenu = 7,
        kTagPrevMenu = 8,
        kTagNextMenu = 9,
        kTagFullScreenMenu = 10,
        kTagFullScreenExtra = 11,
    };
    static constexpr int kThumbnailItemTag = 0;
    static constexpr int kPageCount = 10;

    // One page of the gallery.
    struct Page {
        const char* dayPicture;
        const char* still;
        // "0": a frame of the sprite-frame cache; "1": a picture file.
        const char* source;
        // Earned by the bad ending of day `flagIndex`, or else by story still `flagIndex`.
        bool byBadEnding;
        int flagIndex;
    };
    static const Page& pageInfo(int page);
    // Whether the player has earned the page's still (from the save data).
    static bool isPageEarned(int page);

    static StillLayer* create();
    bool init() override;

    int getPage() const { return page_; }
    int getLastPage() const { return lastPage_; }
    eng::MenuItemSprite* getThumbnail() const;

    void tapPrev(eng::Ref* sender);
    void tapNext(eng::Ref* sender);
    // Shows the current page.
    void updatePanel();
    // The full-screen view of the page's still, and back from it.
    void scaleChange(eng::Ref* sender);
    void removeStillUp(eng::Ref* sender);
    // Fades the gallery out; the first fade to end removes it.
    void closeStill(eng::Ref* sender);
    void removeStill();

    void onEnter() override;
    void onExit() override;
    const char* getClassName() const override { return "StillLayer"; }

private:
    using ModalLayer::init;
    eng::Menu* addMenu(eng::MenuItemSprite* item, int tag, eng::Point position, int priority);

    int page_ = 0;
    int lastPage_ = kPageCount - 1;
};
