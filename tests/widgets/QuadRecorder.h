// Draws a node through a render device that keeps every quad it is given,
// turned back into points (origin bottom left), with the draw call it came in.
#pragma once

#include <vector>

#include "engine/platform/RenderDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Node.h"

namespace widgets_test {

struct RecordedQuad {
    eng::TextureId texture;
    int drawCall;
    eng::Quad quad;
    eng::Rect rect() const
    {
        return {quad.corners[0].x, quad.corners[0].y, quad.corners[3].x - quad.corners[0].x,
                quad.corners[3].y - quad.corners[0].y};
    }
};

class QuadRecorder : public eng::RenderDevice {
public:
    static constexpr float kFrameHeight = 2000;

    // Visits `node` as the root of a frame drawn at one pixel per point.
    std::vector<RecordedQuad> draw(eng::Node& node)
    {
        quads_.clear();
        drawCalls_ = 0;
        eng::RenderContext context(this, 1, kFrameHeight);
        node.visit(context, eng::AffineTransform());
        context.flush();
        return quads_;
    }
    int drawCalls() const { return drawCalls_; }

    void drawTriangles(eng::TextureId texture, const eng::Vertex* vertices, int vertexCount, const int*,
                       int) override
    {
        for (int first = 0; first + 3 < vertexCount; first += 4) {
            RecordedQuad recorded{texture, drawCalls_, {}};
            for (int i = 0; i < 4; ++i) {
                const eng::Vertex& v = vertices[first + i];
                recorded.quad.corners[i] = {v.x, kFrameHeight - v.y};
                recorded.quad.uvs[i] = {v.u, v.v};
                recorded.quad.color = {v.r, v.g, v.b, v.a};
            }
            quads_.push_back(recorded);
        }
        ++drawCalls_;
    }

    std::shared_ptr<const eng::ImageDecoder> imageDecoder() const override { return nullptr; }
    eng::TextureId createTexture(const eng::Image&) override { return eng::kNoTexture; }
    void destroyTexture(eng::TextureId) override {}
    void beginFrame() override {}
    void endFrame() override {}
    bool readFrame(eng::Image&) override { return false; }
    bool savePng(const eng::Image&, const std::string&) override { return false; }
    int frameWidth() const override { return 0; }
    int frameHeight() const override { return static_cast<int>(kFrameHeight); }

private:
    std::vector<RecordedQuad> quads_;
    int drawCalls_ = 0;
};

}  // namespace widgets_test
