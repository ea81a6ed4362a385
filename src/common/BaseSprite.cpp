/*
 * Makes a sprite from a named frame and moves it in a straight line from its own stored position.
 */
#include "common/BaseSprite.h"

#include "engine/scene/Pictures.h"

BaseSprite* BaseSprite::create(const char* frame, float x, float y, float vx, float vy)
{
    return eng::createAutoreleased<BaseSprite>(frame, x, y, vx, vy);
}

bool BaseSprite::init(const char* frame, float x, float y, float vx, float vy)
{
    eng::SpriteFrame* picture = frame ? eng::Pictures::findFrameFirst(frame) : nullptr;
    if (!picture || !eng::Sprite::init(picture)) return false;
    setFields(x, y, vx, vy);
    setAnchorPoint({0.5f, 0});
    setPosition(x, y);
    return true;
}

void BaseSprite::setFields(float x, float y, float vx, float vy)
{
    posX_ = x;
    posY_ = y;
    vX_ = vx;
    vY_ = vy;
}

// Overwrites the node's position from posX_ and posY_, so a direct setPosition lasts only until
// the next moving step. From x 100 at velocity 60, a dt of 0.5 gives 130.
void BaseSprite::update(float dt)
{
    if (!moveEnabled_) return;
    posX_ += dt * vX_;
    posY_ += dt * vY_;
    setPosition(posX_, posY_);
}
