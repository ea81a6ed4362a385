// One frame's draw calls kept as data: the director builds each window
// frame into one, compares it with the frame on screen and hands it to the
// device only when it differs (or the window lost its picture).
#pragma once

#include <vector>

#include "engine/platform/RenderDevice.h"

namespace eng {

class FrameRecord {
public:
    void clear();
    // One draw call; its indices count from its own first vertex.
    void add(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount);
    // The same calls with the same vertices, bit for bit.
    bool sameAs(const FrameRecord& other) const;
    // Sends the calls, in order, between the device's beginFrame and endFrame.
    void drawOn(RenderDevice& device) const;
    bool empty() const { return batches_.empty(); }
    void swap(FrameRecord& other);

private:
    struct Batch {
        TextureId texture;
        int firstVertex, vertexCount, firstIndex, indexCount;
        bool operator==(const Batch& o) const
        {
            return texture == o.texture && firstVertex == o.firstVertex && vertexCount == o.vertexCount &&
                   firstIndex == o.firstIndex && indexCount == o.indexCount;
        }
    };
    std::vector<Batch> batches_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace eng
