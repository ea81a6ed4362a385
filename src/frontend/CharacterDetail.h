// One character's detail card, with a back button that closes it; the
// delegate hears when the card opens and closes.
#pragma once

#include "common/BaseSprite.h"

namespace eng {
class Ref;
}

class CharacterDetailDelegate {
public:
    virtual ~CharacterDetailDelegate() = default;
    // A card has opened.
    virtual void showEvent() = 0;
    // A card has closed.
    virtual void hiddenEvent() = 0;
};

class CharacterDetail : public BaseSprite {
public:
    static constexpr int kBackMenuTag = 1;

    // A card of the sprite frame `frame`, centred on (x, y).
    static CharacterDetail* create(const char* frame, float x, float y);
    bool init(const char* frame, float x, float y);

    // Adds the back button and tells the delegate.
    void show();
    // Tells the delegate, then leaves the parent.
    void hide(eng::Ref* sender);

    CharacterDetailDelegate* getDelegate() const { return delegate_; }
    void setDelegate(CharacterDetailDelegate* delegate) { delegate_ = delegate; }
    float getX() const { return x_; }
    float getY() const { return y_; }

    const char* getClassName() const override { return "CharacterDetail"; }

private:
    using BaseSprite::init;

    float x_ = 0;
    float y_ = 0;
    CharacterDetailDelegate* delegate_ = nullptr;  // weak
};
