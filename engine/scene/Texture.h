// A picture on the render device, and the cache that holds each file's
// pixels once, within a memory budget.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/platform/RenderDevice.h"
#include "engine/scene/PictureRecipe.h"

namespace eng {

class Texture : public Ref {
public:
    // Takes ownership of the device texture (made in memory: never evicted).
    static Texture* create(TextureId id, int pixelWidth, int pixelHeight, std::string name);
    ~Texture() override;

    // The device texture, made when first asked for (waiting for its
    // decode, or decoding its file again after an eviction); kLostTexture
    // when the file cannot be decoded. Counts as a use for the cache.
    TextureId getId();
    int getPixelWidth() const { return width_; }
    int getPixelHeight() const { return height_; }
    // Size in points, at the director's content scale.
    Size getContentSize() const;
    const std::string& getName() const { return name_; }
    // Bytes of pixels held now, decoded or on the device.
    std::size_t heldBytes() const;
    // On the device now (drawing it waits for nothing).
    bool isResident() const { return id_ != kNoTexture; }
    // A node of the view shown now holds it: a view change does not make
    // it idle.
    void noteShown();

private:
    friend class TextureCache;
    Texture(TextureId id, int width, int height, std::string name)
        : id_(id), width_(width), height_(height), name_(std::move(name)) {}
    // Made from a file: the pixels come from `job` (or, without one, are
    // decoded when first asked for).
    static Texture* fromRecipe(PictureRecipe recipe, std::shared_ptr<DecodeJob> job);
    bool upload(Image&& image);
    TextureId makeResident();
    bool isEvictable() const { return recipe_ && heldBytes() > 0; }
    void evict();
    // While the cache defers pictures: the pixels on their way from a
    // worker; kLostTexture until they are all in the texture.
    TextureId deferredId(RenderDevice& device);
    void pumpStream(RenderDevice& device);
    void dropStream();

    TextureId id_;
    int width_, height_;
    std::string name_;
    std::unique_ptr<PictureRecipe> recipe_;  // null: made in memory
    std::shared_ptr<DecodeJob> job_;
    std::shared_ptr<PictureStream> stream_;  // decoding on a worker into the texture
    bool failed_ = false;
    bool evicted_ = false;  // gave its pixels back at least once
    void noteUse();
    uint64_t lastScene_ = 0;  // the cache's scene count at the last use
    uint64_t lastFrame_ = 0;  // the director's frame count at the last use
    uint64_t lastView_ = 0;   // the cache's view count when last used or shown
};

// How long the main thread spent getting pictures' pixels when they were
// first drawn: decoding them itself or waiting for a worker's decode.
struct PictureWaits {
    enum Kind { DecodedAgain, NeverQueued, RunHere, WaitedForWorker, kKinds };
    std::size_t count[kKinds] = {};
    double seconds[kKinds] = {};
    // Those that took longer than a frame at 60 Hz.
    std::size_t overAFrame = 0;
    double longestSeconds = 0;
    void note(Kind kind, double taken);
};

class TextureCache {
public:
    // Pictures larger than this on either side are refused unread.
    static constexpr int kLargestSide = 4096;
    static constexpr std::size_t kDefaultBudgetBytes = 32u << 20;
    // Two seconds: a view the player left that long ago may give its
    // pictures back (coming back to it decodes them again, a few ms each).
    static constexpr uint64_t kIdleFrames = 120;
    static constexpr uint64_t kIdleViewFrames = 30;
    static constexpr std::size_t kScreenBytes = 640 * 960 * 4;

    static TextureCache& instance();
    // The picture of a recipe, once: decoded on a worker from now when it
    // fits the budget (else when first drawn); the texture waits for it
    // when first drawn. Null when the file's header cannot be read or
    // claims too many pixels.
    Texture* addImageAsync(const PictureRecipe& recipe);
    // The file at this full path as it is.
    Texture* addImage(const std::string& fullPath);
    // The size a file's header claims, if it can be read and is within
    // the largest texture (logged once per file otherwise).
    bool pictureSize(const std::string& fullPath, int& width, int& height);
    Texture* textureForKey(const std::string& fullPath) const;
    void removeAllTextures();
    void removeUnusedTextures();
    std::size_t count() const { return textures_.size(); }
    // Bytes of pixels held, decoded or on the device.
    std::size_t decodedBytes() const;

    // Over the budget, pictures unused since the last scene or view
    // change, or for kIdleFrames, give their pixels back (least recently
    // used first) and are decoded again when next asked for.
    void setBudgetBytes(std::size_t bytes) { budget_ = bytes; }
    std::size_t budgetBytes() const { return budget_; }
    // The director's scene changed: a new period of use begins.
    void sceneChanged();
    uint64_t sceneCount() const { return scenes_; }
    // The game changed what the running scene shows (a room, a close-up)
    // in this frame's updates. From the next frame on, pictures no node of
    // the running scene holds and none drew since are idle: the view the
    // player left gives its pixels back before the new one's come in.
    void viewChanged();
    // Counted per picture drawn: the settling is looked at only while one is pending.
    uint64_t viewCount()
    {
        if (viewPending_) settleView();
        return views_;
    }
    // Pictures decoded again after they gave their pixels back.
    std::size_t decodedAgainCount() const { return decodedAgain_; }
    const PictureWaits& pictureWaits() const { return waits_; }
    // While on, a picture whose pixels are not there when drawn has them
    // decoded on a worker and draws nothing meanwhile (kLostTexture) instead
    // of the main thread making them: a window then keeps its last frame
    // on screen until they come (see Director::drawChangedFrame).
    void setDefersPictures(bool defers) { defers_ = defers; }
    // Pictures drawn without their pixels since last asked.
    std::size_t takePendingCount() { return std::exchange(pending_, 0); }
    // Copies the bands that come from the workers into their textures for
    // up to `seconds` (less when every picture is in): a held frame's
    // spare time, so that a worker never waits long with its bands.
    void pumpStreams(RenderDevice& device, double seconds);
    // The largest side of a picture the device takes (at most kLargestSide).
    int largestSide() const;

private:
    friend class Texture;  // makes room before its pixels come back
    Texture* adopt(const std::string& key, Texture* texture);
    // Evicts idle pictures while what is held, and `incoming` bytes about
    // to be, exceed the budget.
    void trim(std::size_t incoming = 0);
    bool isIdle(const Texture& texture, uint64_t frame) const;

    // A view change counts once the frame it was asked in is over, so that
    // a close-up closed and another opened in one frame are one change and
    // what the frame built is marked as shown. The pictures it leaves idle
    // go when room is next made (a decode, a picture added), so that a
    // close-up opened again soon may find its pictures still there.
    void settleView();

    std::unordered_map<std::string, Texture*> textures_;  // retained
    std::unordered_set<std::string> refused_;
    std::size_t budget_ = kDefaultBudgetBytes;
    uint64_t scenes_ = 1;
    uint64_t views_ = 1;
    bool viewPending_ = false;
    uint64_t viewAskedInFrame_ = 0;
    std::size_t decodedAgain_ = 0;
    PictureWaits waits_;
    bool defers_ = false;
    std::size_t pending_ = 0;
};

}  // namespace eng
