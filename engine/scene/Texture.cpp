/*
 * Turns picture files into device textures when they are drawn and frees them again when they fall
 * idle. The cache checks a file's size and wraps its recipe in a Texture, with a decode already
 * queued if the budget has room. getId() later produces the device texture, at once through
 * makeResident() or, while the cache defers, over several frames from a stream or worker job. Uses
 * are stamped with the current scene, view and frame, and trim() evicts idle textures by those
 * stamps when the budget is exceeded. An evicted Texture keeps its recipe, so the next getId()
 * starts a new decode.
 */
#include "engine/scene/Texture.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/platform/Platform.h"

namespace eng {

namespace {
// Null while the director has no platform, so callers check it before touching the device.
RenderDevice* device()
{
    Platform* platform = Director::instance().getPlatform();
    return platform ? &platform->renderDevice() : nullptr;
}

// Walks the whole subtree without looking at visibility, so hidden nodes keep their textures in
// the current view too.
void markShown(const Node* node)
{
    if (!node) return;
    if (Texture* texture = node->shownTexture()) texture->noteShown();
    for (const Node* child : node->getChildren()) markShown(child);
}

}  // namespace

// The result is autoreleased: a caller that keeps it must retain it, as adopt() does. Without a
// recipe, getId() simply returns the id given here.
Texture* Texture::create(TextureId id, int pixelWidth, int pixelHeight, std::string name)
{
    auto* texture = new Texture(id, pixelWidth, pixelHeight, std::move(name));
    texture->autorelease();
    return texture;
}

Texture* Texture::fromRecipe(PictureRecipe recipe, std::shared_ptr<DecodeJob> job)
{
    Texture* texture = create(kNoTexture, recipe.width, recipe.height, recipe.path);
    texture->recipe_ = std::make_unique<PictureRecipe>(std::move(recipe));
    texture->job_ = std::move(job);
    // Stamped at birth, so that the trim in adopt() does not take it for a leftover of an earlier
    // scene.
    texture->noteUse();
    return texture;
}

Texture::~Texture()
{
    // A texture still being streamed belongs to the stream until pumpStream() or makeResident()
    // takes its id, so the stream is cancelled separately from id_.
    dropStream();
    if (RenderDevice* d = device(); d && id_ != kNoTexture) d->destroyTexture(id_);
}

Size Texture::getContentSize() const
{
    float scale = Director::instance().getContentScaleFactor();
    return {width_ / scale, height_ / scale};
}

void PictureWaits::note(Kind kind, double taken)
{
    ++count[kind];
    seconds[kind] += taken;
    // A wait of 20 ms counts as over a frame at 60 frames a second (about 16.7 ms); one of 10 ms
    // does not.
    if (taken > 1.0 / 60) ++overAFrame;
    longestSeconds = std::max(longestSeconds, taken);
}

TextureId Texture::getId()
{
    if (!recipe_) return id_;
    noteUse();
    if (failed_) return kLostTexture;
    if (id_ != kNoTexture) return id_;
    TextureCache& cache = TextureCache::instance();
    // A finished job passes through even while deferring, since its image only has to be uploaded.
    if (cache.defers_ && !(job_ && job_->isDone())) {
        RenderDevice* d = device();
        if (!d) return kLostTexture;
        const TextureId id = deferredId(*d);
        // Counts pictures that were asked for but are still on their way; a failed one is left out
        // because nothing more will come of it.
        if (id == kLostTexture && !failed_) ++cache.pending_;
        return id;
    }
    const auto start = std::chrono::steady_clock::now();
    // Chosen before makeResident(), which resets job_ and would make a queued picture look as if
    // it had never been queued.
    PictureWaits::Kind kind = job_ ? (job_->hasBegun() ? PictureWaits::WaitedForWorker : PictureWaits::RunHere)
                                   : (evicted_ ? PictureWaits::DecodedAgain : PictureWaits::NeverQueued);
    const TextureId id = makeResident();
    TextureCache::instance().waits_.note(
        kind, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return id;
}

// Never waits for the decode: it starts a job or stream if there is none, copies what has come,
// and returns kLostTexture until the picture is complete.
TextureId Texture::deferredId(RenderDevice& device)
{
    TextureCache& cache = TextureCache::instance();
    if (job_) return kLostTexture;  // decoding ahead as a whole picture: taken once done
    if (!stream_) {
        const ImageDecoder* decoder = device.imageDecoder().get();
        if (!decoder || !device.makesBlankTextures()) {
            // No texture to stream into: a whole picture from a worker.
            cache.trim(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
            if (evicted_) ++cache.decodedAgain_;
            job_ = startDecoding(device.imageDecoder(), *recipe_);
            return kLostTexture;
        }
        // Room is made before the stream exists, while this texture still counts as zero bytes: a
        // 1024 x 512 picture asks for 2,097,152. Once stream_ is set, heldBytes() reports that
        // amount itself.
        cache.trim(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
        if (evicted_) ++cache.decodedAgain_;
        stream_ = PictureStream::start(device.imageDecoder(), *recipe_);
    }
    pumpStream(device);
    return id_ != kNoTexture ? id_ : kLostTexture;
}

void Texture::pumpStream(RenderDevice& device)
{
    switch (stream_->pump(device)) {
    case PictureStream::State::Coming: return;
    case PictureStream::State::Made:
        id_ = stream_->made();
        // Reset without cancel(), which would destroy the texture whose id was just taken over.
        stream_.reset();
        return;
    case PictureStream::State::Failed: break;
    }
    stream_.reset();
    ENG_LOGE("Assets", "cannot decode picture %s", name_.c_str());
    // Final: later getId() calls return kLostTexture without decoding or logging again.
    failed_ = true;
}

void Texture::dropStream()
{
    if (!stream_) return;
    if (RenderDevice* d = device()) stream_->cancel(*d);
    stream_.reset();
}

// Blocks until the picture is in a device texture or has failed. It finishes what is already under
// way first, a stream or then a job, and decodes from the file only when there is neither.
TextureId Texture::makeResident()
{
    // A stream under way is finished here.
    if (stream_) {
        RenderDevice* d = device();
        const PictureStream::State state = d ? stream_->finish(*d) : PictureStream::State::Failed;
        if (state == PictureStream::State::Made) id_ = stream_->made();
        stream_.reset();
        if (id_ == kNoTexture) {
            ENG_LOGE("Assets", "cannot decode picture %s", name_.c_str());
            failed_ = true;
            return kLostTexture;
        }
        return id_;
    }
    // Room is made before the pixels arrive, so that idle pictures are
    // gone before this one adds to the peak (a decode taken from its job
    // is counted already).
    TextureCache::instance().trim(job_ ? 0 : static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    // Stays empty when there is neither a job nor a device; upload() then logs it and the texture
    // is marked failed.
    Image image;
    // A job restarted after eviction was already counted in deferredId(), so only decodes without
    // a job are counted here.
    if (!job_ && evicted_) ++TextureCache::instance().decodedAgain_;
    if (job_) {
        image = job_->take();
        job_.reset();
    } else if (RenderDevice* d = device()) {
        // Evicted: decoded again, here, into the texture where the device
        // allows it (else a whole picture is made and uploaded).
        const ImageDecoder* decoder = d->imageDecoder().get();
        if (decoder && d->makesBlankTextures()) {
            id_ = streamPicture(*d, *decoder, *recipe_);
            if (id_ == kNoTexture) ENG_LOGE("Assets", "cannot decode picture %s", name_.c_str());
            failed_ = id_ == kNoTexture;
            return failed_ ? kLostTexture : id_;
        }
        image = makePicture(d->imageDecoder().get(), *recipe_);
    }
    if (!upload(std::move(image))) failed_ = true;
    return failed_ ? kLostTexture : id_;
}

void Texture::noteUse()
{
    TextureCache& cache = TextureCache::instance();
    lastScene_ = cache.sceneCount();
    lastView_ = cache.viewCount();
    lastFrame_ = Director::instance().getFrameCount();
}

// Moves the view stamp alone: a texture held by a node but not drawn survives a view change, yet
// still ages by scene and frame.
void Texture::noteShown()
{
    lastView_ = TextureCache::instance().viewCount();
}

bool Texture::upload(Image&& image)
{
    RenderDevice* d = device();
    if (image.pixels.empty() || !d) {
        ENG_LOGE("Assets", "cannot decode picture %s", name_.c_str());
        return false;
    }
    // The size was fixed when the Texture was made, and getContentSize() and heldBytes() rely on
    // it, so a file that has changed since is refused.
    if (image.width != width_ || image.height != height_) {
        ENG_LOGE("Assets", "picture %s changed size to %dx%d", name_.c_str(), image.width, image.height);
        return false;
    }
    id_ = d->createTexture(image);
    return id_ != kNoTexture;
}

// A job or stream is charged the full four bytes a pixel from its start, so decodes under way
// already count against the budget.
std::size_t Texture::heldBytes() const
{
    if (id_ == kNoTexture && !job_ && !stream_) return 0;
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
}

// The Texture object and its recipe stay, so sprites holding it remain valid and the next getId()
// decodes again.
void Texture::evict()
{
    dropStream();
    if (RenderDevice* d = device(); d && id_ != kNoTexture) d->destroyTexture(id_);
    id_ = kNoTexture;
    job_.reset();
    evicted_ = true;
}

TextureCache& TextureCache::instance()
{
    static TextureCache cache;
    return cache;
}

int TextureCache::largestSide() const
{
    RenderDevice* d = device();
    const int deviceLargest = d ? d->maxTextureSize() : 0;
    return deviceLargest > 0 ? std::min(deviceLargest, kLargestSide) : kLargestSide;
}

// An oversized picture is remembered and logged once, until removeAllTextures(); an unreadable one
// is tried and logged at each call.
bool TextureCache::pictureSize(const std::string& fullPath, int& width, int& height)
{
    RenderDevice* d = device();
    if (!d) {
        ENG_LOGE("Assets", "no render device to load %s", fullPath.c_str());
        return false;
    }
    if (refused_.count(fullPath)) return false;
    std::shared_ptr<const ImageDecoder> decoder = d->imageDecoder();
    if (!decoder || !decoder->readSize(fullPath, width, height) || width <= 0 || height <= 0) {
        ENG_LOGE("Assets", "cannot decode picture %s", fullPath.c_str());
        return false;
    }
    const int largest = largestSide();
    if (width > largest || height > largest) {
        // Refused before its pixels are decoded: the header alone could
        // claim gigabytes.
        refused_.insert(fullPath);
        ENG_LOGW("Assets", "picture %s claims %d x %d pixels, more than the largest texture (%d x %d)",
                 fullPath.c_str(), width, height, largest, largest);
        return false;
    }
    return true;
}

// The retain is the cache's own reference. An entry already under the key would be overwritten
// without a release, so the key must be free, as addImageAsync() checks.
Texture* TextureCache::adopt(const std::string& key, Texture* texture)
{
    texture->retain();
    textures_[key] = texture;
    trim();
    return texture;
}

Texture* TextureCache::addImage(const std::string& fullPath)
{
    return addImageAsync({fullPath, 0, 0, {}});
}

Texture* TextureCache::addImageAsync(const PictureRecipe& recipe)
{
    // The path alone is the key, so the first recipe for a path decides the picture for later
    // callers.
    if (Texture* cached = textureForKey(recipe.path)) return cached;
    int width = 0, height = 0;
    if (!pictureSize(recipe.path, width, height)) return nullptr;
    PictureRecipe sized = recipe;
    // A recipe may enlarge the picture but not cut the file: a 1024 x 1024 file with a 1024 x 1400
    // recipe gives 1024 x 1400, and the zeros from addImage() give the file's own size.
    sized.width = std::max(width, recipe.width);
    sized.height = std::max(height, recipe.height);
    // Decoding ahead stays within the budget; beyond it a picture is
    // decoded when first drawn.
    const std::size_t bytes = static_cast<std::size_t>(sized.width) * static_cast<std::size_t>(sized.height) * 4;
    if (decodedBytes() + bytes > budget_) trim();
    std::shared_ptr<DecodeJob> job;
    // With 90 MB held of a 100 MB budget, a 20 MB picture gets no job here. pictureSize() has
    // already made sure there is a device.
    if (decodedBytes() + bytes <= budget_) job = startDecoding(device()->imageDecoder(), sized);
    return adopt(recipe.path, Texture::fromRecipe(std::move(sized), std::move(job)));
}

Texture* TextureCache::textureForKey(const std::string& fullPath) const
{
    auto it = textures_.find(fullPath);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures()
{
    for (auto& [path, texture] : textures_) texture->release();
    textures_.clear();
    refused_.clear();
    viewPending_ = false;  // the frame it was asked in belongs to the run that ended
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of one means that only the cache's reference is left.
        if (it->second->referenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t TextureCache::decodedBytes() const
{
    std::size_t bytes = 0;
    for (const auto& [path, texture] : textures_) bytes += texture->heldBytes();
    return bytes;
}

void TextureCache::sceneChanged()
{
    // Raised before the trim, so that textures last used in an earlier scene count as idle in it.
    ++scenes_;
    trim();
}

// Only notes the request; settleView() acts on it from the next frame on, at a trim. Several
// requests before then raise the view count once.
void TextureCache::viewChanged()
{
    viewPending_ = true;
    viewAskedInFrame_ = Director::instance().getFrameCount();
}

void TextureCache::settleView()
{
    if (!viewPending_ || Director::instance().getFrameCount() <= viewAskedInFrame_) return;
    viewPending_ = false;
    // Must come before the marking: markShown() stamps the new number, and whatever keeps an older
    // one becomes idle.
    ++views_;
    // What the running scene's nodes hold stays: the interface, a sheet
    // the new view shares, the room behind a close-up.
    const Scene* running = Director::instance().getRunningScene();
    const auto* transition = dynamic_cast<const TransitionScene*>(running);
    if (!transition) {
        markShown(running);
    } else if (const Scene* shown = transition->shownScene()) {
        markShown(shown);
    } else {
        // When the transition names no single shown scene, the textures of both are kept.
        markShown(transition->getOutScene());
        markShown(transition->getInScene());
    }
}

void TextureCache::pumpStreams(RenderDevice& device, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        bool streaming = false;
        for (const auto& [path, texture] : textures_) {
            if (!texture->stream_) continue;
            texture->pumpStream(device);
            streaming = streaming || texture->stream_;
        }
        // Checked after the pass, so even a budget of zero seconds pumps each stream once. The
        // short sleep gives the workers time to deliver more bands.
        if (!streaming || std::chrono::steady_clock::now() >= end) return;
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

bool TextureCache::isIdle(const Texture& texture, uint64_t frame) const
{
    if (!texture.isEvictable()) return false;
    const uint64_t idleFrames = texture.heldBytes() > kScreenBytes ? kIdleFrames : kIdleViewFrames;
    // Any one test is enough. The subtraction is unsigned and relies on the frame count not
    // running backwards.
    return texture.lastScene_ < scenes_ || texture.lastView_ < views_ || frame - texture.lastFrame_ >= idleFrames;
}

// The budget is a soft limit: textures in use are not evicted, so the total may stay above it.
void TextureCache::trim(std::size_t incoming)
{
    settleView();
    std::size_t held = decodedBytes() + incoming;
    if (held <= budget_) return;
    const uint64_t frame = Director::instance().getFrameCount();
    std::vector<Texture*> idle;
    for (const auto& [path, texture] : textures_) {
        if (isIdle(*texture, frame)) idle.push_back(texture);
    }
    std::sort(idle.begin(), idle.end(), [](const Texture* a, const Texture* b) {
        if (a->lastScene_ != b->lastScene_) return a->lastScene_ < b->lastScene_;
        // Names break ties, so the order of eviction does not depend on the order of the map.
        return a->lastFrame_ != b->lastFrame_ ? a->lastFrame_ < b->lastFrame_ : a->name_ < b->name_;
    });
    for (Texture* texture : idle) {
        if (held <= budget_) break;
        // Subtracted before evict(), after which heldBytes() is zero. With a budget of 100 MB and
        // 120 MB held, idle textures of 15 and 10 MB go, leaving 95, and the rest stay.
        held -= texture->heldBytes();
        texture->evict();
    }
}

}  // namespace eng
