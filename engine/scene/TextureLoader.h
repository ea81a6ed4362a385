// Decoding picture files off the main thread. A decode job reads one file
// and makes its picture: the file as it is, or the file with room below it
// for upright copies of regions stored quarter-turned in it (a sheet whose
// frames then all draw as plain quads of one texture). Workers only fill
// the job's picture; textures are made from it on the main thread, which
// waits for a job only when it needs its picture.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/ImageDecoder.h"

namespace eng {

// A region stored turned a quarter clockwise in the file (the picture's x
// runs down it, its y to the right), copied upright to (toX, toY).
// width x height is the upright size.
struct UprightCopy {
    int fromX = 0, fromY = 0;
    int width = 0, height = 0;
    int toX = 0, toY = 0;
};

// How a picture is made from its file: the file at the top left of a
// width x height picture, the upright copies around it.
struct PictureRecipe {
    std::string path;
    int width = 0, height = 0;
    std::vector<UprightCopy> uprights;  // empty: the file as it is
};

// The picture a recipe makes from its decoded file.
Image cook(const PictureRecipe& recipe, Image&& file);

class DecodeJob {
public:
    DecodeJob(std::shared_ptr<const ImageDecoder> decoder, PictureRecipe recipe);
    // On a worker (or on the caller's thread).
    void run();
    // Waits for the job; its picture (empty when decoding failed).
    Image take();
    bool isDone() const;

private:
    std::shared_ptr<const ImageDecoder> decoder_;
    PictureRecipe recipe_;
    mutable std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    Image picture_;
};

// A few worker threads that run decode jobs in the order they came.
class TextureLoader {
public:
    static TextureLoader& instance();
    ~TextureLoader();
    void submit(std::shared_ptr<DecodeJob> job);
    // Takes a job back that no worker has started: the caller, who needs
    // it now, runs it itself instead of waiting behind the others.
    bool withdraw(const DecodeJob* job);
    // While held, workers start no job (tests: a picture asked for before
    // its decode began).
    void setHeld(bool held);

private:
    TextureLoader();
    void work();

    std::mutex mutex_;
    std::condition_variable queueChanged_;
    std::vector<std::shared_ptr<DecodeJob>> queue_;
    bool stopping_ = false;
    bool held_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace eng
