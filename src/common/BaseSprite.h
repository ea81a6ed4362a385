// BaseSprite: a sprite with a position and a velocity of its own, moved by
// its per-frame update while moveEnabled is set (when its owner schedules
// the update), and alive / grid fields for the screens that use them.
#pragma once

#include "engine/scene/Sprite.h"

class BaseSprite : public eng::Sprite {
public:
    // A sprite of the sheet frame `frame`, anchor (0.5, 0), at (x, y).
    static BaseSprite* create(const char* frame, float x, float y, float vx, float vy);
    bool init(const char* frame, float x, float y, float vx, float vy);

    float getPosX() const { return posX_; }
    void setPosX(float x) { posX_ = x; }
    float getPosY() const { return posY_; }
    void setPosY(float y) { posY_ = y; }
    float getVX() const { return vX_; }
    void setVX(float vx) { vX_ = vx; }
    float getVY() const { return vY_; }
    void setVY(float vy) { vY_ = vy; }
    bool isMoveEnabled() const { return moveEnabled_; }
    void setMoveEnabled(bool enabled) { moveEnabled_ = enabled; }
    bool isAliveEnabled() const { return aliveEnabled_; }
    void setAliveEnabled(bool alive) { aliveEnabled_ = alive; }
    int getGridX() const { return gridX_; }
    void setGridX(int x) { gridX_ = x; }
    int getGridY() const { return gridY_; }
    void setGridY(int y) { gridY_ = y; }

    void born() { aliveEnabled_ = true; }
    void die() { aliveEnabled_ = false; }
    // Against the bounding box, in the parent's space.
    bool intersect(const eng::Rect& rect) const { return boundingBox().intersects(rect); }
    bool containsPoint(eng::Point point) const { return boundingBox().containsPoint(point); }

    // Moves by dt x velocity while moveEnabled is set.
    void update(float dt) override;

    const char* getClassName() const override { return "BaseSprite"; }

protected:
    // The fields alone, for subclasses that set up the picture themselves.
    void setFields(float x, float y, float vx, float vy);
    using eng::Sprite::init;

private:
    float posX_ = 0, posY_ = 0;
    float vX_ = 0, vY_ = 0;
    bool moveEnabled_ = false;
    bool aliveEnabled_ = false;
    int gridX_ = 0, gridY_ = 0;
};
