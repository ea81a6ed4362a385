// The tables a day stage is written in: rows it adds to the shared scenes
// and close-ups, picture changes of base hot spots, the item bits, and the
// rows of its hot-spot and conversation-end dispatch (DayStage.h runs them).
//
//   constexpr DayRow kScene3[] = {
//       {.row = {.tag = 48, .kind = I, .picture = {3, 10, 0}, .at = L(75, -278)},
//        .shownWhile = {.clear = bit(kEventMusicBoxClosed)}},
//   };
//   constexpr PictureChange kScene2Changes[] = {
//       {.itemTag = 34, .picture = {4, 3, 0}, .when = {.clear = bit(kEventNurseCallSent)}},
//   };
#pragma once

#include <span>

#include "stage/SceneLayout.h"

namespace eng {
class Node;
}
struct DialLock;

namespace day_tables {

constexpr int bit(int n)
{
    return 1 << n;
}

// Holds when every `set` bit is set and every `clear` bit is clear.
struct EventCondition {
    int set = 0;
    int clear = 0;

    constexpr bool holds(int flags) const { return (flags & set) == set && (flags & clear) == 0; }
};

// A row a day adds to a scene or close-up, in the day's own menu (`menu`,
// 0 for the day's default). It is shown while its condition holds (and its
// row says so), and shows `pictureOnce` instead of its own picture once
// `onceBit` is set.
struct DayRow {
    LayoutRow row;
    int menu = 0;
    EventCondition shownWhile{};
    PictureRef pictureOnce{};
    int onceBit = -1;
};

// A base hot spot (menu 2000) that shows a day picture while `when` holds;
// with `sprite`, the base object sprite of that tag instead.
struct PictureChange {
    int itemTag = 0;
    PictureRef picture{};
    EventCondition when{};
    bool sprite = false;
};

// A base node of a view, a sprite or (with `item`) a hot spot of menu
// 2000, shown or hidden while `when` holds; left as built otherwise.
struct ShownChange {
    int tag = 0;
    bool item = false;
    bool shown = false;
    EventCondition when{};
};

// What a day puts into one scene or close-up after the base build.
struct DayView {
    int index = -1;
    std::span<const DayRow> rows{};
    std::span<const PictureChange> changes{};
    std::span<const ShownChange> shownChanges{};
};

// The view of `index` in a list of views, null when the day adds nothing.
inline const DayView* findView(std::span<const DayView> views, int index)
{
    for (const DayView& view : views)
        if (view.index == index) return &view;
    return nullptr;
}

// The bit in the item flags that marks an item as obtained.
struct BelongingBit {
    int item;
    int bit;
};

// The room's small lock under the sheet (close-ups 14 and 15): the event
// bits of its opening and of its key's first closing, and the blinking
// key's hot spot.
struct SheetLock {
    int openedBit;
    int keyClosedBit;
    int keyTag;
    int keyMenu;
    // Tapped while open, once its key has been closed: this line (0: none).
    int openLine = 1643;
};

// The hospital room Monday, Wednesday and Friday are played in: its small
// lock under the sheet, and the event bit after which the waste basket
// says its later line (1231, not 1230; -1: never).
struct Room {
    SheetLock sheetLock;
    int basketLaterBit = -1;
};

// One row of a hot-spot table: an effect, a conversation and a close-up in
// that order (each optional), or a handler of the day's own.
template <class Day>
struct HotSpotRow {
    int tag = 0;
    const char* sound = nullptr;
    int conversation = 0;
    int closeUp = 0;
    void (Day::*handler)(eng::Node* sender) = nullptr;
};

// One row of a conversation-end table; other conversations end quietly.
template <class Day>
struct ConversationEndRow {
    int id = 0;
    void (Day::*handler)() = nullptr;
};

// An item's first closing: its line, and the event bit that marks it.
struct FirstClosing {
    int item;
    int conversation;
    int event;
};

// A dial lock panel in a close-up of the day.
struct DialLockRow {
    int closeUp;
    const DialLock* lock;
};

// The menus setSceneTouchEnable switches, in the view and the open
// close-up, on a day with no menu of its own besides.
inline constexpr int kSwitchedMenus[] = {2000, 4000, 2001, 2002, 2015, 2003};

// Everything a day says of itself in rows: which day it is and its item
// sheet, its menus, item bits, the rows it adds to scenes and close-ups,
// and its hot-spot and conversation-end rows. DayStageOf (DayStage.h)
// plays a day from it.
template <class Day>
struct DayDescription {
    int day;
    const char* itemSheet;
    // The day's own menu in views and close-ups (rows with menu 0 go there).
    int menuTag;
    // Switched with the scene touches.
    std::span<const int> switchedMenus = kSwitchedMenus;
    std::span<const BelongingBit> belongingBits;
    // None: the base builds the scenes as they are.
    std::span<const DayView> scenes = {};
    std::span<const DayView> closeUps;
    // Only on a day with dial locks (a DialLockStageLayer).
    std::span<const DialLockRow> dialLocks = {};
    std::span<const HotSpotRow<Day>> hotSpots;
    std::span<const ConversationEndRow<Day>> conversationEnds;
    // The bad ending's effect (null: its music only), looping or not.
    const char* badEndingEffect = nullptr;
    bool badEndingEffectLoops = false;
    // The room's rows, for the days played in it (null for the others).
    const Room* room = nullptr;
};

}  // namespace day_tables
