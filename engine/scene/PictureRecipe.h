// How a texture's picture is made from its file: the file as it is, or the
// file with room below it for upright copies of regions stored
// quarter-turned in it (a sheet whose frames then all draw as plain quads
// of one texture). Decoding runs on a worker; the result is taken on the
// main thread when the texture is first drawn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/WorkerPool.h"
#include "engine/platform/ImageDecoder.h"
#include "engine/platform/RenderDevice.h"

namespace eng {

// A region stored turned a quarter clockwise in the file (the picture's x
// runs down it, its y to the right), copied upright to (toX, toY).
// width x height is the upright size.
struct UprightCopy {
    int fromX = 0, fromY = 0;
    int width = 0, height = 0;
    int toX = 0, toY = 0;
};

// The file at the top left of a width x height picture, the upright
// copies around it.
struct PictureRecipe {
    std::string path;
    int width = 0, height = 0;
    std::vector<UprightCopy> uprights;  // empty: the file as it is
};

// The picture a recipe makes from its decoded file.
Image cook(const PictureRecipe& recipe, Image&& file);
// Decodes and cooks, on the caller's thread; empty when the file cannot be decoded.
Image makePicture(const ImageDecoder* decoder, const PictureRecipe& recipe);

// Decodes straight into a blank texture of the device (one that
// makesBlankTextures), band by band, so that no whole picture is held
// beside it. kNoTexture when the file cannot be decoded into the recipe's
// picture.
TextureId streamPicture(RenderDevice& device, const ImageDecoder& decoder, const PictureRecipe& recipe);

// A picture decoded on a worker band by band while the main thread copies
// the bands that have come into a blank texture of the device, frame by
// frame: no frame waits for the decode, and no whole picture is held
// beside the texture (only the bands not yet copied).
class PictureStream {
public:
    enum class State { Coming, Made, Failed };

    // Starts the decode on a worker (the device must make blank textures).
    static std::shared_ptr<PictureStream> start(std::shared_ptr<const ImageDecoder> decoder, PictureRecipe recipe);
    ~PictureStream();
    PictureStream(const PictureStream&) = delete;
    PictureStream& operator=(const PictureStream&) = delete;

    // Main thread: copies the bands that have come into the texture; Made
    // once the whole picture is in it (then `made()` is the texture).
    State pump(RenderDevice& device);
    // Main thread: waits for the rest and copies it (decoding here when no
    // worker has begun); Made or Failed.
    State finish(RenderDevice& device);
    TextureId made() const;
    // Main thread: the picture is not wanted any more; a texture made so
    // far is destroyed, the worker's rest is thrown away.
    void cancel(RenderDevice& device);

private:
    class Texturing;

public:
    struct Shared;  // between the worker and the main thread

private:
    PictureStream() = default;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<BackgroundJob> task_;
    std::unique_ptr<Texturing> texturing_;
    std::shared_ptr<const ImageDecoder> decoder_;
    TextureId made_ = kNoTexture;  // made here by finish()
    State state_ = State::Coming;
};

using DecodeJob = BackgroundTask<Image>;
// makePicture on a worker; the decoder is kept alive by the job.
std::shared_ptr<DecodeJob> startDecoding(std::shared_ptr<const ImageDecoder> decoder, PictureRecipe recipe);

}  // namespace eng
