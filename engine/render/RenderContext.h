// Collects the quads of one frame in draw order and hands consecutive quads
// of one texture to the device as a single draw call.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/RenderDevice.h"
#include "engine/render/FrameRecord.h"

namespace eng {

struct FrameStats {
    uint32_t drawCalls = 0;
    uint32_t quads = 0;
    uint32_t nodesVisited = 0;
    uint32_t textureChanges = 0;
};

// A textured quad in points: corners bottom-left, bottom-right, top-left,
// top-right; texture coordinates per corner in 0..1.
struct Quad {
    Vec2 corners[4];
    Vec2 uvs[4];
    Color4B color;
};

class RenderContext {
public:
    // `device` may be null: then quads are only counted.
    RenderContext(RenderDevice* device, float pointsToPixels, float frameHeightPixels);
    // The frame's draw calls go into `record` instead of a device.
    RenderContext(FrameRecord& record, float pointsToPixels, float frameHeightPixels);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    void drawQuad(TextureId texture, const Quad& quad);
    // Sends what is pending; called at the end of the frame.
    void flush();

    FrameStats& stats() { return stats_; }
    const FrameStats& stats() const { return stats_; }

private:
    RenderDevice* device_;
    FrameRecord* record_ = nullptr;
    float scale_;
    float frameHeight_;
    TextureId current_ = kNoTexture;
    bool hasCurrent_ = false;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    FrameStats stats_;
};

// Builds the quad of a w x h rectangle at the origin of `world`.
Quad makeQuad(const AffineTransform& world, const Rect& rect, Vec2 uv0, Vec2 uv1, Color4B color);

}  // namespace eng
