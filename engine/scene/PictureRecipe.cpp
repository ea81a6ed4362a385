#include "engine/scene/PictureRecipe.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace eng {

namespace {

// Gathers the pixels of an upright copy that file rows [y, y + count)
// hold: file row fromY + x is the copy's column x, read bottom to top from
// column fromX + height - 1.
void gatherUpright(const UprightCopy& copy, int y, int count, const uint8_t* rows, std::size_t pitch,
                   uint8_t* upright)
{
    for (int row = std::max(y, copy.fromY); row < std::min(y + count, copy.fromY + copy.width); ++row) {
        const uint8_t* from = rows + static_cast<std::size_t>(row - y) * pitch;
        const int x = row - copy.fromY;
        for (int uy = 0; uy < copy.height; ++uy)
            std::memcpy(upright + (static_cast<std::size_t>(uy) * copy.width + x) * 4,
                        from + static_cast<std::size_t>(copy.fromX + copy.height - 1 - uy) * 4, 4);
    }
}

}  // namespace

Image cook(const PictureRecipe& recipe, Image&& file)
{
    if (recipe.uprights.empty() || file.pixels.empty()) return std::move(file);
    if (recipe.width < file.width || recipe.height < file.height) return {};
    const auto at = [](uint8_t* pixels, int stride, int x, int y) {
        return pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + x) * 4;
    };
    // A copy may land where a turned frame lies: every copy is read out of
    // the file before the sheet is laid out over it.
    std::vector<std::vector<uint8_t>> upright(recipe.uprights.size());
    for (std::size_t i = 0; i < recipe.uprights.size(); ++i) {
        const UprightCopy& copy = recipe.uprights[i];
        upright[i].resize(static_cast<std::size_t>(copy.width) * copy.height * 4);
        gatherUpright(copy, 0, file.height, file.pixels.data(), static_cast<std::size_t>(file.width) * 4,
                      upright[i].data());
    }
    // The file's pixels become the sheet's top left in place (within the
    // room makePicture reserved): rows move to the wider stride last first,
    // so none is overwritten before it moved; the room around stays clear.
    const std::size_t fileRow = static_cast<std::size_t>(file.width) * 4;
    const std::size_t sheetRow = static_cast<std::size_t>(recipe.width) * 4;
    file.pixels.resize(sheetRow * static_cast<std::size_t>(recipe.height), 0);
    uint8_t* pixels = file.pixels.data();
    if (sheetRow != fileRow) {
        for (int y = file.height - 1; y >= 0; --y) {
            std::memmove(pixels + y * sheetRow, pixels + y * fileRow, fileRow);
            std::memset(pixels + y * sheetRow + fileRow, 0, sheetRow - fileRow);
        }
    }
    for (std::size_t i = 0; i < recipe.uprights.size(); ++i) {
        const UprightCopy& copy = recipe.uprights[i];
        for (int y = 0; y < copy.height; ++y)
            std::memcpy(at(pixels, recipe.width, copy.toX, copy.toY + y), at(upright[i].data(), copy.width, 0, y),
                        static_cast<std::size_t>(copy.width) * 4);
    }
    file.width = recipe.width;
    file.height = recipe.height;
    return std::move(file);
}

Image makePicture(const ImageDecoder* decoder, const PictureRecipe& recipe)
{
    Image file;
    // Room for the upright copies from the start: the decoded file grows
    // into the sheet where it lies.
    if (!recipe.uprights.empty())
        file.pixels.reserve(static_cast<std::size_t>(recipe.width) * static_cast<std::size_t>(recipe.height) * 4);
    if (!decoder || !decoder->decode(recipe.path, file)) return {};
    return cook(recipe, std::move(file));
}

namespace {

// The file's rows go to the texture as they come; the upright copies are
// gathered from them and written, with the clear room, at the end.
class TextureRows : public RowSink {
public:
    TextureRows(RenderDevice& device, const PictureRecipe& recipe) : device_(device), recipe_(recipe) {}

    bool begin(int width, int height, bool opaque) override
    {
        const bool fits = recipe_.uprights.empty() ? width == recipe_.width && height == recipe_.height
                                                   : width <= recipe_.width && height <= recipe_.height;
        if (!fits) return false;
        for (const UprightCopy& copy : recipe_.uprights) {
            // Turned, the copy's width runs down the file and its height across.
            if (copy.fromX < 0 || copy.fromY < 0 || copy.fromX + copy.height > width || copy.fromY + copy.width > height)
                return false;
        }
        width_ = width;
        height_ = height;
        id_ = device_.createBlankTexture(recipe_.width, recipe_.height, opaque);
        upright_.resize(recipe_.uprights.size());
        for (std::size_t i = 0; i < upright_.size(); ++i)
            upright_[i].resize(static_cast<std::size_t>(recipe_.uprights[i].width) * recipe_.uprights[i].height * 4);
        return id_ != kNoTexture;
    }

    void rows(int y, int count, const uint8_t* pixels, std::size_t pitch) override
    {
        device_.updateTexture(id_, 0, y, width_, count, pixels, pitch);
        for (std::size_t i = 0; i < upright_.size(); ++i)
            gatherUpright(recipe_.uprights[i], y, count, pixels, pitch, upright_[i].data());
    }

    // The room beside and below the file cleared, then the copies over it.
    TextureId finish()
    {
        constexpr int kBand = 64;
        const std::vector<uint8_t> clear(static_cast<std::size_t>(recipe_.width) * kBand * 4, 0);
        const std::size_t pitch = static_cast<std::size_t>(recipe_.width) * 4;
        for (int y = 0; y < height_ && width_ < recipe_.width; y += kBand)
            device_.updateTexture(id_, width_, y, recipe_.width - width_, std::min(kBand, height_ - y), clear.data(), pitch);
        for (int y = height_; y < recipe_.height; y += kBand)
            device_.updateTexture(id_, 0, y, recipe_.width, std::min(kBand, recipe_.height - y), clear.data(), pitch);
        for (std::size_t i = 0; i < upright_.size(); ++i) {
            const UprightCopy& copy = recipe_.uprights[i];
            device_.updateTexture(id_, copy.toX, copy.toY, copy.width, copy.height, upright_[i].data(),
                                  static_cast<std::size_t>(copy.width) * 4);
        }
        return id_;
    }

    TextureId made() const { return id_; }

private:
    RenderDevice& device_;
    const PictureRecipe& recipe_;
    TextureId id_ = kNoTexture;
    int width_ = 0, height_ = 0;
    std::vector<std::vector<uint8_t>> upright_;
};

}  // namespace

TextureId streamPicture(RenderDevice& device, const ImageDecoder& decoder, const PictureRecipe& recipe)
{
    TextureRows rows(device, recipe);
    if (decoder.decodeRows(recipe.path, rows)) return rows.finish();
    if (rows.made() != kNoTexture) device.destroyTexture(rows.made());
    return kNoTexture;
}

std::shared_ptr<DecodeJob> startDecoding(std::shared_ptr<const ImageDecoder> decoder, PictureRecipe recipe)
{
    // A frame waits for its pictures; the sounds queued at launch can wait.
    return startInBackground<Image>(
        [decoder = std::move(decoder), recipe = std::move(recipe)] { return makePicture(decoder.get(), recipe); },
        Urgency::Soon);
}

}  // namespace eng

namespace eng {

// What the worker hands over: the file's size, its bands, how it ended.
struct PictureStream::Shared {
    struct Band {
        int y = 0, count = 0;
        std::vector<uint8_t> pixels;  // count rows of width * 4 bytes
    };
    std::mutex mutex;
    std::condition_variable changed;
    bool begun = false, ended = false, decoded = false, cancelled = false;
    int width = 0, height = 0;
    bool opaque = false;
    std::deque<Band> bands;
    std::size_t queuedBytes = 0;
    PictureRecipe recipe;
};

namespace {

constexpr std::size_t kMostQueuedBytes = 1u << 20;
constexpr std::chrono::milliseconds kMostWaiting{50};

// Worker side: bands copied out as the decoder hands them on.
class BandQueue : public RowSink {
public:
    explicit BandQueue(PictureStream::Shared& shared) : shared_(shared) {}
    bool begin(int width, int height, bool opaque) override
    {
        std::lock_guard<std::mutex> lock(shared_.mutex);
        if (shared_.cancelled) return false;
        shared_.begun = true;
        shared_.width = width;
        shared_.height = height;
        shared_.opaque = opaque;
        width_ = width;
        shared_.changed.notify_all();
        return true;
    }
    void rows(int y, int count, const uint8_t* pixels, std::size_t pitch) override
    {
        PictureStream::Shared::Band band;
        band.y = y;
        band.count = count;
        const std::size_t row = static_cast<std::size_t>(width_) * 4;
        band.pixels.resize(row * static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            std::memcpy(band.pixels.data() + row * static_cast<std::size_t>(i), pixels + pitch * static_cast<std::size_t>(i), row);
        std::unique_lock<std::mutex> lock(shared_.mutex);
        if (shared_.cancelled) return;
        shared_.queuedBytes += band.pixels.size();
        shared_.bands.push_back(std::move(band));
        shared_.changed.notify_all();
        // The main thread takes the bands as they come while a frame waits
        // for them (Director::kPumpSeconds of each): a megabyte waiting is
        // enough. A picture no frame draws any more does not keep its worker long.
        // Without workers the decode runs on the main thread: nobody takes
        // bands meanwhile.
        if (!WorkerPool::instance().hasWorkers()) return;
        shared_.changed.wait_for(lock, kMostWaiting, [this] {
            return shared_.cancelled || shared_.queuedBytes <= kMostQueuedBytes;
        });
    }

private:
    PictureStream::Shared& shared_;
    int width_ = 0;
};

}  // namespace

// Main thread side: the texture, filled band by band.
class PictureStream::Texturing {
public:
    Texturing(RenderDevice& device, const PictureRecipe& recipe) : rows(device, recipe) {}
    TextureRows rows;
};

std::shared_ptr<PictureStream> PictureStream::start(std::shared_ptr<const ImageDecoder> decoder, PictureRecipe recipe)
{
    std::shared_ptr<PictureStream> stream(new PictureStream());
    stream->shared_ = std::make_shared<Shared>();
    stream->shared_->recipe = std::move(recipe);
    stream->decoder_ = decoder;
    std::shared_ptr<Shared> shared = stream->shared_;
    stream->task_ = startInBackground<bool>(
        [decoder = std::move(decoder), shared] {
            BandQueue queue(*shared);
            const bool decoded = decoder && decoder->decodeRows(shared->recipe.path, queue);
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->ended = true;
            shared->decoded = decoded;
            shared->changed.notify_all();
            return decoded;
        },
        Urgency::Soon);
    return stream;
}

PictureStream::~PictureStream()
{
    if (!shared_) return;
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->cancelled = true;
    shared_->bands.clear();
    shared_->changed.notify_all();
}

PictureStream::State PictureStream::pump(RenderDevice& device)
{
    if (state_ != State::Coming) return state_;
    std::deque<Shared::Band> bands;
    bool begun = false, ended = false, decoded = false, opaque = false;
    int width = 0, height = 0;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (!shared_->begun && !shared_->ended) return state_;
        bands.swap(shared_->bands);
        shared_->queuedBytes = 0;
        shared_->changed.notify_all();
        begun = shared_->begun;
        ended = shared_->ended;
        decoded = shared_->decoded;
        width = shared_->width;
        height = shared_->height;
        opaque = shared_->opaque;
    }
    if (!texturing_) {
        texturing_ = std::make_unique<Texturing>(device, shared_->recipe);
        if (!begun || !texturing_->rows.begin(width, height, opaque)) {
            cancel(device);
            return state_ = State::Failed;
        }
    }
    const std::size_t pitch = static_cast<std::size_t>(width) * 4;
    for (const Shared::Band& band : bands) texturing_->rows.rows(band.y, band.count, band.pixels.data(), pitch);
    if (!ended) return state_;
    if (!decoded) {
        cancel(device);
        return state_ = State::Failed;
    }
    texturing_->rows.finish();
    return state_ = State::Made;
}

PictureStream::State PictureStream::finish(RenderDevice& device)
{
    if (state_ != State::Coming) return state_;
    // Not begun: decoded straight into a texture here, as an evicted picture is.
    if (!texturing_ && WorkerPool::instance().withdraw(task_.get())) {
        {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            shared_->cancelled = true;
        }
        const TextureId id = decoder_ ? streamPicture(device, *decoder_, shared_->recipe) : kNoTexture;
        made_ = id;
        return state_ = id == kNoTexture ? State::Failed : State::Made;
    }
    while (pump(device) == State::Coming) {
        std::unique_lock<std::mutex> lock(shared_->mutex);
        shared_->changed.wait(lock, [this] { return !shared_->bands.empty() || shared_->ended; });
    }
    return state_;
}

TextureId PictureStream::made() const
{
    if (made_ != kNoTexture) return made_;
    return state_ == State::Made && texturing_ ? texturing_->rows.made() : kNoTexture;
}

void PictureStream::cancel(RenderDevice& device)
{
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->cancelled = true;
        shared_->bands.clear();
        shared_->changed.notify_all();
    }
    if (state_ != State::Made && texturing_ && texturing_->rows.made() != kNoTexture)
        device.destroyTexture(texturing_->rows.made());
    texturing_.reset();
    state_ = State::Failed;
}

}  // namespace eng
