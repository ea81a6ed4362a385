// ItemInfo: the record of one held item (its number, its state, and the
// frames of an animation its close-up plays the first time it opens).
// A data class only; the inventory bar lives in ItemLayer. Depends on the
// engine's objects only.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/objects/Array.h"

// How many items the player holds at most: the inventory bar's slots. Here,
// beside the record, so the save can check a count without the bar.
inline constexpr int kHeldItemSlots = 5;

class ItemInfo : public eng::Ref {
public:
    static ItemInfo* create(int index, int status);
    static ItemInfo* create(int index) { return create(index, 0); }

    bool init(int index, int status);

    // The item's number, 1 and up; also the number in its picture names.
    virtual int getIndex() const { return index_; }
    virtual void setIndex(int index) { index_ = index; }
    // Picks the picture variant and the display name.
    virtual int getStatus() const { return status_; }
    virtual void setStatus(int status) { status_ = status; }
    // Frame names (String objects) of the one-time animation, or null.
    virtual eng::Array* getFileName() const { return fileName_.get(); }
    virtual void setFileName(eng::Array* fileName) { fileName_ = fileName; }
    // Delay per frame of that animation, in seconds.
    virtual float getFrameTime() const { return frameTime_; }
    virtual void setFrameTime(float frameTime) { frameTime_ = frameTime; }

    bool hasAnimation() const { return fileName_ && fileName_->count() > 0; }

private:
    int index_ = 0;
    int status_ = 0;
    eng::RefPtr<eng::Array> fileName_;
    float frameTime_ = 0;
};
