/*
 * Packs the vertices and indices of successive draw calls into two shared arrays, with one batch
 * of offsets and counts per call, so a frame can be compared and replayed as a whole.
 */
#include "engine/render/FrameRecord.h"

#include <cstring>

namespace eng {

static_assert(sizeof(Vertex) == 4 * sizeof(float) + 4, "vertices are compared as bytes: no padding");

void FrameRecord::clear()
{
    batches_.clear();
    vertices_.clear();
    indices_.clear();
}

void FrameRecord::add(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount)
{
    // The offsets are the array sizes before this call's data goes in: after a first call of 4
    // vertices and 6 indices, the second starts at 4 and 6.
    batches_.push_back({texture, static_cast<int>(vertices_.size()), vertexCount, static_cast<int>(indices_.size()),
                        indexCount});
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    indices_.insert(indices_.end(), indices, indices + indexCount);
}

bool FrameRecord::sameAs(const FrameRecord& other) const
{
    // Equal sizes come first, so memcmp stays inside both arrays.
    return batches_ == other.batches_ && vertices_.size() == other.vertices_.size() &&
           indices_ == other.indices_ &&
           (vertices_.empty() ||
            std::memcmp(vertices_.data(), other.vertices_.data(), vertices_.size() * sizeof(Vertex)) == 0);
}

void FrameRecord::drawOn(RenderDevice& device) const
{
    for (const Batch& batch : batches_) {
        // The vertex pointer moves to the batch's first vertex because the stored indices are not
        // shifted.
        device.drawTriangles(batch.texture, vertices_.data() + batch.firstVertex, batch.vertexCount,
                             indices_.data() + batch.firstIndex, batch.indexCount);
    }
}

void FrameRecord::swap(FrameRecord& other)
{
    batches_.swap(other.batches_);
    vertices_.swap(other.vertices_);
    indices_.swap(other.indices_);
}

}  // namespace eng
