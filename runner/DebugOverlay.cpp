/*
 * Works out which nodes would take a touch, and draws their outlines, frame statistics and a timed
 * note over the scene. OverlayPlatform hands out a Device that forwards to the real one and adds
 * the overlay just before a frame ends. Its repaint request also asks the overlay, which answers
 * yes while something is shown and once more after it goes. The target list is built from the
 * scene tree and then filtered in the touch dispatcher's order. Times passed to showNote and draw
 * must come from the same clock.
 */
#include "runner/DebugOverlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace sw::runner {

namespace {

eng::Rect worldBox(const eng::Node& node)
{
    const eng::Size& size = node.getContentSize();
    return node.nodeToWorldTransform().applyToRect(eng::Rect(0, 0, size.width, size.height));
}

// A registered handler's targets and the area where it claims touches.
struct HandlerTargets {
    eng::Layer* layer;
    std::vector<TouchTarget> targets;
    std::vector<eng::Rect> claims;
};

void collectTargets(eng::Node* node, std::vector<HandlerTargets>& out)
{
    // Sorting first makes the walk, and with it the order of the final list, follow the children's
    // sorted order.
    node->sortAllChildren();
    auto* layer = dynamic_cast<eng::Layer*>(node);
    const bool registered = layer && eng::Director::instance().getTouchDispatcher().isRegistered(layer);
    // A registered menu takes this branch even when disabled or hidden, and then adds an entry
    // without targets or claims; it is not treated as a plain layer.
    if (auto* menu = dynamic_cast<eng::Menu*>(node); menu && registered) {
        HandlerTargets entry{menu, {}, {}};
        if (menu->isEnabled() && menu->isVisibleInTree()) {
            for (eng::Node* child : menu->getChildren()) {
                auto* item = dynamic_cast<eng::MenuItem*>(child);
                if (!item || !item->isEnabled() || !item->isVisibleInTree()) continue;
                entry.targets.push_back({worldBox(*item), item->getTag(), true, item});
                // Only the items' boxes are claimed, so a touch between them still reaches
                // handlers asked later.
                entry.claims.push_back(entry.targets.back().box);
            }
        }
        out.push_back(std::move(entry));
    } else if (registered && layer->isVisibleInTree()) {
        out.push_back({layer, {{worldBox(*layer), layer->getTag(), false, layer}}, {worldBox(*layer)}});
    }
    for (eng::Node* child : node->getChildren()) collectTargets(child, out);
}

// Only the centre counts: a target from 0 to 100 is covered by a rectangle from 40 to 60 on both
// axes, yet not by one from 0 to 45 that overlaps it.
bool covered(const TouchTarget& target, const std::vector<eng::Rect>& taken)
{
    const eng::Vec2 centre{target.box.midX(), target.box.midY()};
    for (const eng::Rect& rect : taken)
        if (rect.containsPoint(centre)) return true;
    return false;
}

std::string format(const char* pattern, double value)
{
    // Longer results are cut to 63 characters; the pattern must take exactly one double.
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

std::vector<TouchTarget> touchTargets(eng::Node* scene)
{
    const eng::TouchDispatcher& dispatcher = eng::Director::instance().getTouchDispatcher();
    std::vector<TouchTarget> targets;
    if (!scene || !dispatcher.isDispatchingEvents()) return targets;
    std::vector<HandlerTargets> handlers;
    collectTargets(scene, handlers);
    // Asked in the dispatcher's order: a target whose centre lies where an
    // earlier swallowing handler claims the touch never hears it.
    std::vector<eng::Rect> taken;
    // These point into the vectors inside handlers, which must not change from here on.
    std::vector<const TouchTarget*> reachable;
    for (eng::TouchHandler* handler : dispatcher.orderedHandlers()) {
        for (const HandlerTargets& entry : handlers) {
            if (entry.layer != handler) continue;
            for (const TouchTarget& target : entry.targets)
                if (!covered(target, taken)) reachable.push_back(&target);
            // Claims are added after the handler's own targets were tested; otherwise a swallowing
            // layer, whose claim equals its target, would cover itself.
            if (entry.layer->isSwallowsTouches()) taken.insert(taken.end(), entry.claims.begin(), entry.claims.end());
        }
    }
    // A second pass returns the survivors in tree order rather than the dispatcher's order;
    // addresses are compared, so equal boxes or tags cause no mix-up.
    for (const HandlerTargets& entry : handlers)
        for (const TouchTarget& target : entry.targets)
            if (std::find(reachable.begin(), reachable.end(), &target) != reachable.end()) targets.push_back(target);
    return targets;
}

void DebugOverlay::toggleFrameStats()
{
    eng::Director& director = eng::Director::instance();
    director.setDisplayStats(!director.isDisplayStats());
}

void DebugOverlay::showNote(std::string text, double now)
{
    note_ = std::move(text);
    noteUntil_ = now + kNoteSeconds;
}

void DebugOverlay::drawNote(QuadBatch& batch, float frameWidth) const
{
    // 3 frame pixels a cell: still readable when the window shows the frame at half size.
    constexpr float kCell = 3;
    const float charWidth = (BitmapFont::kGlyphWidth + 1) * kCell;
    // With a 640 pixel frame this is (640 - 12) / 12, so 52 characters. At least one is needed, as
    // a step of zero would keep the loop below from ending.
    const auto perLine = static_cast<std::size_t>(std::max(1.0f, (frameWidth - 4 * kCell) / charWidth));
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < note_.size(); at += perLine) lines.push_back(note_.substr(at, perLine));
    const float lineHeight = (BitmapFont::kGlyphHeight + 2) * kCell;
    batch.rect(0, 0, frameWidth, lines.size() * lineHeight + 2 * kCell, 0, 0, 0, 200);
    float y = 2 * kCell;
    for (const std::string& line : lines) {
        BitmapFont::text(batch, line, 2 * kCell, y, kCell, 255, 230, 80);
        y += lineHeight;
    }
}

bool DebugOverlay::changesFrame(double now)
{
    const bool shown = touchTargets_ || eng::Director::instance().isDisplayStats() || (!note_.empty() && now < noteUntil_);
    // One extra true follows the last shown frame, so that it can be redrawn without the overlay:
    // asks that find shown, hidden, hidden answer true, true, false. Each call moves this state
    // on, so a second ask for the same frame could lose that extra true.
    const bool changes = shown || shownAtLastAsk_;
    shownAtLastAsk_ = shown;
    return changes;
}

void DebugOverlay::draw(eng::RenderDevice& device, double now) const
{
    eng::Director& director = eng::Director::instance();
    QuadBatch batch;
    const float scale = director.getPointsToPixels();
    const float frameHeight = static_cast<float>(device.frameHeight());
    if (touchTargets_) {
        constexpr float kLine = 2, kCell = 2;
        for (const TouchTarget& target : touchTargets(director.getRunningScene())) {
            const float x = target.box.minX() * scale;
            // Boxes are in points with y growing upwards, the batch in pixels with y growing
            // downwards: with a frame height of 960, a scale of 2 and a top edge at 100, y is 760.
            const float y = frameHeight - target.box.maxY() * scale;
            const uint8_t red = target.menuItem ? 40 : 255, green = target.menuItem ? 255 : 160;
            batch.frame(x, y, target.box.size.width * scale, target.box.size.height * scale, kLine, red, green, 40,
                        255);
            const std::string tag = std::to_string(target.tag);
            batch.rect(x, y, BitmapFont::width(tag, kCell) + 2 * kCell, (BitmapFont::kGlyphHeight + 2) * kCell, 0, 0, 0,
                       200);
            BitmapFont::text(batch, tag, x + kCell, y + kCell, kCell, red, green, 40);
        }
    }
    if (director.isDisplayStats()) {
        const eng::FrameStats& stats = director.getLastFrameStats();
        const double fps = timing_ ? timing_->framesPerSecond : 0;
        const double work = timing_ ? timing_->lastFrameWorkSeconds * 1000 : 0;
        const std::vector<std::string> lines = {
            format("FPS %.1f", fps),
            format("FRAME %.2f MS", work),
            "DRAW CALLS " + std::to_string(stats.drawCalls),
            "QUADS " + std::to_string(stats.quads),
            "NODES " + std::to_string(stats.nodesVisited),
            "RENDERER " + (rendererName_.empty() ? std::string("?") : rendererName_),
        };
        constexpr float kCell = 3;
        const float lineHeight = (BitmapFont::kGlyphHeight + 2) * kCell;
        float width = 0;
        for (const std::string& line : lines) width = std::max(width, BitmapFont::width(line, kCell));
        // The panel sits at the bottom: six lines of 21 pixels and 6 of padding make 132, so it
        // starts at 828 in a 960 pixel frame.
        const float top = frameHeight - lines.size() * lineHeight - 2 * kCell;
        batch.rect(0, top, width + 3 * kCell, frameHeight - top, 0, 0, 0, 170);
        float y = top + 2 * kCell;
        for (const std::string& line : lines) {
            BitmapFont::text(batch, line, 2 * kCell, y, kCell, 255, 255, 255);
            y += lineHeight;
        }
    }
    // Added last so that the note lies over the other overlays.
    if (!note_.empty() && now < noteUntil_) drawNote(batch, static_cast<float>(device.frameWidth()));
    batch.draw(device);
}

class OverlayPlatform::Device : public eng::RenderDevice {
public:
    Device(eng::Platform& inner, const DebugOverlay& overlay) : inner_(inner), overlay_(overlay) {}

    std::shared_ptr<const eng::ImageDecoder> imageDecoder() const override
    {
        return inner_.renderDevice().imageDecoder();
    }
    int maxTextureSize() const override { return inner_.renderDevice().maxTextureSize(); }
    eng::TextureId createTexture(const eng::Image& image) override { return device().createTexture(image); }
    bool makesBlankTextures() const override { return inner_.renderDevice().makesBlankTextures(); }
    eng::TextureId createBlankTexture(int width, int height, bool opaque) override
    {
        return device().createBlankTexture(width, height, opaque);
    }
    void updateTexture(eng::TextureId texture, int x, int y, int width, int height, const uint8_t* pixels,
                       std::size_t pitch) override
    {
        device().updateTexture(texture, x, y, width, height, pixels, pitch);
    }
    void destroyTexture(eng::TextureId texture) override { device().destroyTexture(texture); }
    void beginFrame() override { device().beginFrame(); }
    void drawTriangles(eng::TextureId texture, const eng::Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override
    {
        device().drawTriangles(texture, vertices, vertexCount, indices, indexCount);
    }
    void endFrame() override
    {
        // Has to come before the inner endFrame, and after the scene's triangles, to land in the
        // same frame on top of them.
        overlay_.draw(device(), inner_.now());
        device().endFrame();
    }
    bool readFrame(eng::Image& out) override { return device().readFrame(out); }
    bool savePng(const eng::Image& image, const std::string& path) override { return device().savePng(image, path); }
    uint64_t textureVersion() const override { return inner_.renderDevice().textureVersion(); }
    int frameWidth() const override { return inner_.renderDevice().frameWidth(); }
    int frameHeight() const override { return inner_.renderDevice().frameHeight(); }

private:
    // Looked up on each call, not stored. The const methods above go through inner_ themselves,
    // since this one is not const.
    eng::RenderDevice& device() { return inner_.renderDevice(); }
    eng::Platform& inner_;
    const DebugOverlay& overlay_;
};

// The device keeps references to both arguments, so they must outlive this object.
OverlayPlatform::OverlayPlatform(eng::Platform& inner, DebugOverlay& overlay)
    : inner_(inner), overlay_(overlay), device_(std::make_unique<Device>(inner, overlay))
{
}

// Defined here, where Device is complete, because destroying the unique_ptr needs the full type.
OverlayPlatform::~OverlayPlatform() = default;

bool OverlayPlatform::takeRepaintRequest()
{
    // Both sides are asked on every call: the inner request is taken before the ||, which could
    // otherwise skip it, and the overlay's state moves on even when the inner answer is true.
    const bool lost = inner_.takeRepaintRequest();
    return overlay_.changesFrame(inner_.now()) || lost;
}

eng::RenderDevice& OverlayPlatform::renderDevice()
{
    return *device_;
}

}  // namespace sw::runner
