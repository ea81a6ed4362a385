// Shows part of a sprite as a bar that grows with a percentage: meters and
// loading bars. Only the bar kind exists; nothing in the game sweeps round.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace eng {

enum class ProgressTimerType { Bar };

class ProgressTimer : public Node {
public:
    // Null without a sprite. Starts at 0 percent, growing from the middle
    // in both directions until told otherwise.
    static ProgressTimer* create(Sprite* sprite);
    using Node::init;  // beside the base's init(), not hiding it
    bool init(Sprite* sprite);
    const char* getClassName() const override { return "ProgressTimer"; }
    std::string getPictureName() const override { return sprite_ ? sprite_->getPictureName() : ""; }

    Sprite* getSprite() const { return sprite_.get(); }
    Texture* shownTexture() const override { return sprite_ ? sprite_->getTexture() : nullptr; }
    void setSprite(Sprite* sprite);
    ProgressTimerType getType() const { return ProgressTimerType::Bar; }
    void setType(ProgressTimerType) {}

    // Clamped to 0..100.
    float getPercentage() const { return percentage_; }
    void setPercentage(float percentage);
    // The fixed point the bar grows from, in 0..1 of the sprite: (0, 0)
    // grows rightwards and upwards, (1, 1) leftwards and downwards.
    Vec2 getMidpoint() const { return midpoint_; }
    void setMidpoint(Vec2 midpoint);
    // How much each axis follows the percentage, 0..1: (1, 0) is a
    // horizontal bar, (0, 1) a vertical one.
    Vec2 getBarChangeRate() const { return barChangeRate_; }
    void setBarChangeRate(Vec2 rate);

    // The part of the content (points, the sprite's own space) shown now.
    Rect visibleRect() const;

    // The sprite's colour and opacity, times this node's opacity.
    void draw(RenderContext& context, const AffineTransform& world) override;

    ProgressTimer() { anchorPoint_ = {0.5f, 0.5f}; }

private:
    RefPtr<Sprite> sprite_;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
};

}  // namespace eng
