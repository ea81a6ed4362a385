/*
 * Runs decode jobs on worker threads and hands their pictures back. submit queues a job, a worker
 * takes the front one and runs it with no queue lock held, and take sleeps on the job's own
 * condition until run has stored the picture. The loader's mutex guards the queue with its stop
 * and hold flags, while a job's mutex guards its result.
 */
#include "engine/scene/TextureLoader.h"

#include <algorithm>
#include <cstring>

namespace eng {

Image cook(const PictureRecipe& recipe, Image&& file)
{
    if (recipe.uprights.empty() || file.pixels.empty()) return std::move(file);
    if (recipe.width < file.width || recipe.height < file.height) return {};
    Image sheet;
    sheet.width = recipe.width;
    sheet.height = recipe.height;
    sheet.opaque = file.opaque;
    sheet.pixels.assign(static_cast<std::size_t>(recipe.width) * recipe.height * 4, 0);
    const auto at = [](auto& image, int x, int y) {
        return image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    };
    for (int y = 0; y < file.height; ++y) std::memcpy(at(sheet, 0, y), at(file, 0, y), static_cast<std::size_t>(file.width) * 4);
    // For a copy 2 wide and 3 high from (10, 20), upright pixel (0, 0) is read at column 12, row
    // 20, and (1, 2) at column 10, row 21.
    for (const UprightCopy& copy : recipe.uprights) {
        // Upright pixel (x, y), rows from the top, lies in the file at column
        // fromX + height - 1 - y, row fromY + x.
        for (int y = 0; y < copy.height; ++y)
            for (int x = 0; x < copy.width; ++x)
                std::memcpy(at(sheet, copy.toX + x, copy.toY + y),
                            at(file, copy.fromX + copy.height - 1 - y, copy.fromY + x), 4);
    }
    return sheet;
}

DecodeJob::DecodeJob(std::shared_ptr<const ImageDecoder> decoder, PictureRecipe recipe)
    : decoder_(std::move(decoder)), recipe_(std::move(recipe))
{
}

void DecodeJob::run()
{
    Image file;
    Image picture;
    if (decoder_ && decoder_->decode(recipe_.path, file)) picture = cook(recipe_, std::move(file));
    // A failed decode still sets done_, with an empty picture, or take would wait for ever.
    std::lock_guard<std::mutex> lock(mutex_);
    picture_ = std::move(picture);
    done_ = true;
    doneChanged_.notify_all();
}

Image DecodeJob::take()
{
    std::unique_lock<std::mutex> lock(mutex_);
    doneChanged_.wait(lock, [this] { return done_; });
    return std::move(picture_);
}

bool DecodeJob::isDone() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

TextureLoader& TextureLoader::instance()
{
    static TextureLoader loader;
    return loader;
}

TextureLoader::TextureLoader()
{
    // The main thread draws meanwhile: leave it a core.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    // Eight cores give 4 workers, two give 1; an unknown count, reported as 0, is taken as two.
    const unsigned count = std::min(4u, cores - 1);
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
}

// Queued jobs are dropped, while running ones finish before join returns. The lock is given up
// before joining, since workers need it to wake and see stopping_.
TextureLoader::~TextureLoader()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    queueChanged_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void TextureLoader::submit(std::shared_ptr<DecodeJob> job)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
    }
    queueChanged_.notify_one();
}

// False means the job is not in the queue, so a worker may have it and the caller waits in take;
// after true, no worker will run it.
bool TextureLoader::withdraw(const DecodeJob* job)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(queue_.begin(), queue_.end(), [job](const auto& queued) { return queued.get() == job; });
    if (it == queue_.end()) return false;
    queue_.erase(it);
    return true;
}

void TextureLoader::setHeld(bool held)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = held;
    }
    queueChanged_.notify_all();
}

void TextureLoader::work()
{
    for (;;) {
        std::shared_ptr<DecodeJob> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // stopping_ is tested apart from held_, so a held loader can still shut down.
            queueChanged_.wait(lock, [this] { return stopping_ || (!held_ && !queue_.empty()); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.erase(queue_.begin());
        }
        // Nobody waits for the pictures of a job whose textures are gone.
        if (job.use_count() > 1) job->run();
    }
}

}  // namespace eng
