// A smoke emitter: soft grey puffs that rise, grow and fade. Each particle
// is a textured quad of one picture (all of them one draw call); without a
// picture the emitter makes a soft round dot on the render device, and
// without a platform it draws nothing. Particles advance by the frame dt
// and draw their randomness from a seeded source, so one seed and one
// sequence of frames always give the same particles.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

// A colour with channels in 0..1.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color4F&) const = default;
};

class ParticleSmoke : public Node {
public:
    // A duration that never ends.
    static constexpr float kDurationInfinity = -1;
    // An end size equal to each particle's start size.
    static constexpr float kEndSizeSameAsStart = -1;

    // Particles fall along the gravity vector; the only mode there is.
    enum class EmitterMode { Gravity };
    // Free particles stay where they were let go when the emitter moves;
    // relative ones move with it.
    enum class PositionType { Free, Relative };

    struct Particle {
        Vec2 position;  // window points (free) or the emitter's space (relative)
        Vec2 velocity;  // points per second
        Color4F color;
        Color4F colorPerSecond;
        float size = 0;
        float sizePerSecond = 0;
        float timeToLive = 0;
    };

    // With the soft round dot.
    static ParticleSmoke* create();
    // With a picture by name (file first, then sheet frame); null when missing.
    static ParticleSmoke* create(const std::string& pictureName);
    bool init() override;
    bool init(SpriteFrame* picture);
    const char* getClassName() const override { return "ParticleSmoke"; }

    // --- running
    bool isActive() const { return active_; }
    // Stops emitting; the particles live out their lives.
    void stopSystem();
    // Starts again from nothing: no particles, time 0.
    void resetSystem();
    // Removes itself from its parent once stopped and empty.
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    // Seeds the random source (the same seed, the same particles).
    void setSeed(uint32_t seed) { random_.seed(seed); }

    // --- emitter
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }
    float getElapsed() const { return elapsed_; }
    unsigned getTotalParticles() const { return totalParticles_; }
    void setTotalParticles(unsigned count);
    // Particles let go per second.
    float getEmissionRate() const { return emissionRate_; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    EmitterMode getEmitterMode() const { return EmitterMode::Gravity; }
    void setEmitterMode(EmitterMode) {}
    PositionType getPositionType() const { return positionType_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    // Spread of the starting point around the emitter, in points.
    Vec2 getPosVar() const { return posVar_; }
    void setPosVar(Vec2 variance) { posVar_ = variance; }
    Vec2 getGravity() const { return gravity_; }
    void setGravity(Vec2 gravity) { gravity_ = gravity; }

    // --- particles; each value has a variance, the most a particle's own
    // value differs from it
    float getLife() const { return life_; }
    void setLife(float seconds) { life_ = seconds; }
    float getLifeVar() const { return lifeVar_; }
    void setLifeVar(float seconds) { lifeVar_ = seconds; }
    float getSpeed() const { return speed_; }
    void setSpeed(float pointsPerSecond) { speed_ = pointsPerSecond; }
    float getSpeedVar() const { return speedVar_; }
    void setSpeedVar(float pointsPerSecond) { speedVar_ = pointsPerSecond; }
    // Degrees counter-clockwise from the right: 90 rises.
    float getAngle() const { return angle_; }
    void setAngle(float degrees) { angle_ = degrees; }
    float getAngleVar() const { return angleVar_; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    float getStartSize() const { return startSize_; }
    void setStartSize(float points) { startSize_ = points; }
    float getStartSizeVar() const { return startSizeVar_; }
    void setStartSizeVar(float points) { startSizeVar_ = points; }
    float getEndSize() const { return endSize_; }
    void setEndSize(float points) { endSize_ = points; }
    float getEndSizeVar() const { return endSizeVar_; }
    void setEndSizeVar(float points) { endSizeVar_ = points; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColor(const Color4F& color) { startColor_ = color; }
    const Color4F& getStartColorVar() const { return startColorVar_; }
    void setStartColorVar(const Color4F& color) { startColorVar_ = color; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColor(const Color4F& color) { endColor_ = color; }
    const Color4F& getEndColorVar() const { return endColorVar_; }
    void setEndColorVar(const Color4F& color) { endColorVar_ = color; }

    // --- picture
    SpriteFrame* getPicture() const { return picture_.get(); }
    Texture* shownTexture() const override { return picture_ ? picture_->getTexture() : nullptr; }
    void setPicture(SpriteFrame* picture) { picture_ = picture; }

    std::size_t getParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& getParticles() const { return particles_; }

    void update(float dt) override;
    // The particles' colours, their alpha times this node's opacity.
    void draw(RenderContext& context, const AffineTransform& world) override;
    void onEnter() override;

    ParticleSmoke() = default;

private:
    // -1..1, from the seeded source.
    float randomMinus1To1();
    void emitParticle();
    void advanceParticles(float dt);
    // The soft dot, made once a render device is there.
    bool ensurePicture();

    RefPtr<SpriteFrame> picture_;
    bool makesOwnPicture_ = false;
    std::vector<Particle> particles_;
    std::mt19937 random_{1};
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;

    float duration_ = kDurationInfinity;
    unsigned totalParticles_ = 120;
    float emissionRate_ = 30;
    PositionType positionType_ = PositionType::Free;
    Vec2 posVar_{20, 0};
    Vec2 gravity_{0, 0};
    float life_ = 4, lifeVar_ = 1;
    float speed_ = 30, speedVar_ = 10;
    float angle_ = 90, angleVar_ = 10;
    float startSize_ = 56, startSizeVar_ = 12;
    float endSize_ = 96, endSizeVar_ = 16;
    Color4F startColor_{0.8f, 0.8f, 0.8f, 0.9f};
    Color4F startColorVar_{0.04f, 0.04f, 0.04f, 0.05f};
    Color4F endColor_{0.5f, 0.5f, 0.5f, 0};
    Color4F endColorVar_{0, 0, 0, 0};
};

}  // namespace eng
