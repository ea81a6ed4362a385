/*
 * Turns quads in points into pixel triangles and gathers them until the texture changes or flush
 * is called. A flush sends the gathered triangles to the record if there is one, else to the
 * device if there is one. The vertex and index buffers are borrowed from the thread's spare pair
 * on construction and given back on destruction.
 */
#include "engine/render/RenderContext.h"

namespace eng {

namespace {
// The batch buffers of the last frame on this thread: a frame builds its
// batches in them, so after the first frame no vertex is copied for growth.
struct SpareBuffers {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};
thread_local SpareBuffers spare;
}  // namespace

RenderContext::RenderContext(RenderDevice* device, float pointsToPixels, float frameHeightPixels)
    : device_(device), scale_(pointsToPixels), frameHeight_(frameHeightPixels)
{
    vertices_.swap(spare.vertices);
    indices_.swap(spare.indices);
    // Clearing drops leftovers of the previous context but keeps the capacity.
    vertices_.clear();
    indices_.clear();
}

RenderContext::RenderContext(FrameRecord& record, float pointsToPixels, float frameHeightPixels)
    : RenderContext(nullptr, pointsToPixels, frameHeightPixels)
{
    record_ = &record;
    record.clear();
}

// Pending quads are not sent here, so flush has to run first.
RenderContext::~RenderContext()
{
    spare.vertices.swap(vertices_);
    spare.indices.swap(indices_);
}

void RenderContext::drawQuad(TextureId texture, const Quad& quad)
{
    if (quad.color.a == 0) return;
    // kNoTexture is also the starting value of current_, so hasCurrent_ is what marks a first
    // untextured quad as a change.
    if (!hasCurrent_ || texture != current_) {
        // Must come before current_ changes: the pending triangles belong to the old texture.
        flush();
        current_ = texture;
        hasCurrent_ = true;
        ++stats_.textureChanges;
    }
    ++stats_.quads;
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        // Flips y from bottom-up points to top-down pixels: at scale 2 in a frame 640 high, y 100
        // becomes 440.
        vertices_.push_back({quad.corners[i].x * scale_, frameHeight_ - quad.corners[i].y * scale_, quad.uvs[i].x,
                             quad.uvs[i].y, quad.color.r, quad.color.g, quad.color.b, quad.color.a});
    }
    // Two triangles sharing the edge between corners 1 and 2; the second quad of a batch has base
    // 4 and gets 4, 5, 6, 6, 5, 7.
    const int order[6] = {0, 1, 2, 2, 1, 3};
    for (int index : order) indices_.push_back(base + index);
}

void RenderContext::flush()
{
    if (vertices_.empty()) return;
    ++stats_.drawCalls;
    if (record_) {
        record_->add(current_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
    } else if (device_) {
        device_->drawTriangles(current_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                               static_cast<int>(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
}

Quad makeQuad(const AffineTransform& world, const Rect& rect, Vec2 uv0, Vec2 uv1, Color4B color)
{
    Quad quad;
    quad.corners[0] = world.apply({rect.minX(), rect.minY()});
    quad.corners[1] = world.apply({rect.maxX(), rect.minY()});
    quad.corners[2] = world.apply({rect.minX(), rect.maxY()});
    quad.corners[3] = world.apply({rect.maxX(), rect.maxY()});
    // uv0 is the texture's top-left, uv1 its bottom-right.
    quad.uvs[0] = {uv0.x, uv1.y};
    quad.uvs[1] = {uv1.x, uv1.y};
    quad.uvs[2] = {uv0.x, uv0.y};
    quad.uvs[3] = {uv1.x, uv0.y};
    quad.color = color;
    return quad;
}

}  // namespace eng
