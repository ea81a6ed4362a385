/*
 * Simulates the emitter and draws its particles. Each update ages the living particles, turns the
 * emission rate into new ones, and may take the finished node out of the tree; draw then makes one
 * quad per particle. A particle's start values and rates of change are fixed at birth, so new
 * colour, size, speed or life settings reach only later particles, while gravity is read on every
 * update. The picture is either given at init or made at the first draw that has particles to
 * show.
 */
#include "engine/ui/ParticleSmoke.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RenderDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Pictures.h"
#include "engine/scene/Sprite.h"

namespace eng {

namespace {

constexpr int kDotSize = 32;

// White, opaque in the middle and fading smoothly to nothing at the rim.
Image softDot()
{
    Image image;
    image.width = image.height = kDotSize;
    image.pixels.resize(kDotSize * kDotSize * 4);
    const float radius = kDotSize / 2.0f;
    for (int y = 0; y < kDotSize; ++y) {
        for (int x = 0; x < kDotSize; ++x) {
            float dx = (x + 0.5f - radius) / radius, dy = (y + 0.5f - radius) / radius;
            // Distances run from pixel centres in units of the radius, so the corners lie beyond 1
            // and the clamp must come before the squaring. At pixel (0, 0) the unclamped value is
            // about -0.37, which squared would leave a visible alpha of 35 instead of 0.
            float falloff = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* pixel = &image.pixels[(y * kDotSize + x) * 4];
            pixel[0] = pixel[1] = pixel[2] = 255;
            // Squaring makes the dot fall off faster than a straight ramp: pixel (23, 15) has a
            // falloff of about 0.53 and gets alpha 72, not 135.
            pixel[3] = static_cast<uint8_t>(std::lround(falloff * falloff * 255));
        }
    }
    return image;
}

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

uint8_t toByte(float channel) { return static_cast<uint8_t>(std::lround(clamp01(channel) * 255)); }

}  // namespace

ParticleSmoke* ParticleSmoke::create()
{
    return createAutoreleased<ParticleSmoke>();
}

ParticleSmoke* ParticleSmoke::create(const std::string& pictureName)
{
    SpriteFrame* picture = Pictures::find(pictureName);
    return picture ? createAutoreleased<ParticleSmoke>(picture) : nullptr;
}

bool ParticleSmoke::init()
{
    // Creates no texture yet; the flag only permits ensurePicture() to make the dot later. An
    // emitter set up with a picture never gets the flag.
    makesOwnPicture_ = true;
    return true;
}

bool ParticleSmoke::init(SpriteFrame* picture)
{
    if (!picture) return false;
    picture_ = picture;
    return true;
}

void ParticleSmoke::onEnter()
{
    scheduleUpdate();
    Node::onEnter();
}

void ParticleSmoke::setTotalParticles(unsigned count)
{
    totalParticles_ = count;
    // Cuts from the back of the list, where emitParticle() appends, so the youngest particles go
    // first.
    if (particles_.size() > count) particles_.resize(count);
}

void ParticleSmoke::stopSystem()
{
    active_ = false;
    emitCounter_ = 0;
}

// The random source is not reseeded, so a second run differs from the first unless setSeed() is
// called too.
void ParticleSmoke::resetSystem()
{
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

float ParticleSmoke::randomMinus1To1()
{
    // mt19937's sequence is fixed by the standard, its distributions are
    // not: converting here gives the same numbers with every library.
    return static_cast<float>(random_() / static_cast<double>(std::mt19937::max()) * 2.0 - 1.0);
}

// Takes 15 random numbers, or 14 when the end size follows the start size. Their order is part of
// what makes a seed repeatable: the braced lists evaluate left to right, so adding, dropping or
// reordering a draw changes each later particle.
void ParticleSmoke::emitParticle()
{
    Particle particle;
    Vec2 spread{posVar_.x * randomMinus1To1(), posVar_.y * randomMinus1To1()};
    // A free particle takes the node's origin in window points at birth, and the spread is added
    // after that conversion, so the node's scale and rotation do not affect it.
    particle.position = (positionType_ == PositionType::Free ? convertToWorldSpace({0, 0}) : Vec2()) + spread;

    float radians = (angle_ + angleVar_ * randomMinus1To1()) * static_cast<float>(M_PI) / 180.0f;
    float speed = speed_ + speedVar_ * randomMinus1To1();
    particle.velocity = Vec2(std::cos(radians), std::sin(radians)) * speed;

    float life = std::max(0.0f, life_ + lifeVar_ * randomMinus1To1());
    particle.timeToLive = life;
    // Rates spread the whole change over the life: size 56 to 96 in 4 seconds gives 10 points per
    // second. A life of 0 would divide by zero; it gets rate 0 and the particle goes at the next
    // advance.
    float perSecond = life > 0 ? 1 / life : 0;

    auto vary = [this](const Color4F& base, const Color4F& variance) {
        return Color4F{clamp01(base.r + variance.r * randomMinus1To1()), clamp01(base.g + variance.g * randomMinus1To1()),
                       clamp01(base.b + variance.b * randomMinus1To1()), clamp01(base.a + variance.a * randomMinus1To1())};
    };
    Color4F start = vary(startColor_, startColorVar_);
    Color4F end = vary(endColor_, endColorVar_);
    particle.color = start;
    particle.colorPerSecond = {(end.r - start.r) * perSecond, (end.g - start.g) * perSecond,
                               (end.b - start.b) * perSecond, (end.a - start.a) * perSecond};

    float startSize = std::max(0.0f, startSize_ + startSizeVar_ * randomMinus1To1());
    // The start size is copied with its variance already applied, so the growth rate comes out as
    // exactly 0.
    float endSize =
        endSize_ == kEndSizeSameAsStart ? startSize : std::max(0.0f, endSize_ + endSizeVar_ * randomMinus1To1());
    particle.size = startSize;
    particle.sizePerSecond = (endSize - startSize) * perSecond;
    particles_.push_back(particle);
}

void ParticleSmoke::advanceParticles(float dt)
{
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        // Velocity changes before position, so a particle moves with this frame's gravity already
        // included.
        p.velocity = p.velocity + gravity_ * dt;
        p.position = p.position + p.velocity * dt;
        p.color = {clamp01(p.color.r + p.colorPerSecond.r * dt), clamp01(p.color.g + p.colorPerSecond.g * dt),
                   clamp01(p.color.b + p.colorPerSecond.b * dt), clamp01(p.color.a + p.colorPerSecond.a * dt)};
        p.size = std::max(0.0f, p.size + p.sizePerSecond * dt);
    }
    // remove_if keeps the survivors in order, so older particles stay in front of younger ones in
    // the list and are drawn first.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.timeToLive <= 0; }),
                     particles_.end());
}

void ParticleSmoke::update(float dt)
{
    if (dt <= 0) return;
    // Removal from the parent at the end may drop the last reference, so this one keeps the object
    // alive until the method returns.
    RefPtr<ParticleSmoke> keep(this);
    // Runs before emission so that newborn particles are first drawn with their untouched start
    // values.
    advanceParticles(dt);
    if (active_) {
        // Fractions carry over between frames: a rate of 30 at 1/60 second adds 0.5, which lets
        // one particle go every second frame.
        emitCounter_ += emissionRate_ * dt;
        while (emitCounter_ >= 1 && particles_.size() < totalParticles_) {
            emitParticle();
            emitCounter_ -= 1;
        }
        // A full system does not save up particles for later.
        if (particles_.size() >= totalParticles_) emitCounter_ = std::min(emitCounter_, 1.0f);
        elapsed_ += dt;
        // Checked after emission, so the frame that reaches the duration still emits its share.
        if (duration_ != kDurationInfinity && elapsed_ >= duration_) stopSystem();
    }
    if (!active_ && particles_.empty() && autoRemoveOnFinish_) removeFromParentAndCleanup(true);
}

bool ParticleSmoke::ensurePicture()
{
    // A failure stores nothing, so the next draw with particles tries again.
    if (picture_) return true;
    if (!makesOwnPicture_) return false;
    Platform* platform = Director::instance().getPlatform();
    if (!platform) return false;
    TextureId id = platform->renderDevice().createTexture(softDot());
    if (id == kNoTexture) return false;
    picture_ = SpriteFrame::create(Texture::create(id, kDotSize, kDotSize, "particle soft dot"), "particle soft dot");
    return true;
}

void ParticleSmoke::draw(RenderContext& context, const AffineTransform& world)
{
    if (particles_.empty() || !ensurePicture() || !picture_->getTexture()) return;
    const TextureId texture = picture_->getTexture()->getId();
    const Size pictureSize = picture_->getRect().size;
    // Free particles are kept in window points already.
    const AffineTransform transform = positionType_ == PositionType::Free ? AffineTransform() : world;
    for (const Particle& p : particles_) {
        Rect rect(p.position.x - p.size / 2, p.position.y - p.size / 2, p.size, p.size);
        // The product is computed as int before the division, so it cannot overflow a byte: 200 at
        // opacity 128 gives 25600 / 255 = 100.
        auto alpha = static_cast<uint8_t>(toByte(p.color.a) * opacity_ / 255);
        Quad quad = makeQuad(transform, rect, {0, 0}, {1, 1}, {toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), alpha});
        setFrameTexCoords(quad, *picture_, Rect(0, 0, pictureSize.width, pictureSize.height), false, false);
        context.drawQuad(texture, quad);
    }
}

}  // namespace eng
