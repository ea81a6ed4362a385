// Shared set-up of the inventory and dialogue tests (tests/conversation
// includes it too): the headless platform with a running scene, pictures
// made at test time (a sprite sheet packed into a real texture and loaded
// through the frame cache, picture files written as PNG into a scratch
// folder on the search paths), a settings store of its own, and a finger
// that taps nodes through the touch dispatcher as a player would.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/objects/PlistReader.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Pictures.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "support/CountingLayer.h"
#include "support/HeadlessFixture.h"
#include "support/ScratchDirectory.h"

namespace play_test {

// A sprite sheet built in memory: frames packed in rows into one texture,
// described by a format-2 atlas plist and loaded as the game loads its
// sheets. Sizes are in points (two pixels each).
class TestSheet {
public:
    void add(const std::string& name, int widthPoints, int heightPoints)
    {
        frames_.push_back({name, widthPoints * 2, heightPoints * 2});
    }

    bool load(eng::RenderDevice& device) const
    {
        constexpr int kWidth = 2048, kPadding = 2;
        struct Placed {
            int x, y;
        };
        std::vector<Placed> placed;
        int x = 0, y = 0, rowHeight = 0;
        for (const Frame& frame : frames_) {
            if (x + frame.width > kWidth) {
                x = 0;
                y += rowHeight + kPadding;
                rowHeight = 0;
            }
            placed.push_back({x, y});
            x += frame.width + kPadding;
            rowHeight = std::max(rowHeight, frame.height);
        }
        eng::Image image;
        image.width = kWidth;
        image.height = y + rowHeight;
        image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0xff);
        eng::TextureId id = device.createTexture(image);
        if (id == eng::kNoTexture) return false;
        eng::Texture* texture = eng::Texture::create(id, image.width, image.height, "play-test-sheet.png");

        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>";
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            const std::string size = "{" + std::to_string(f.width) + "," + std::to_string(f.height) + "}";
            xml += "<key>" + f.name + "</key><dict><key>frame</key><string>{{" + std::to_string(placed[i].x) + "," +
                   std::to_string(placed[i].y) + "}," + size + "}</string><key>offset</key><string>{0,0}</string>" +
                   "<key>rotated</key><false/><key>sourceSize</key><string>" + size + "</string></dict>";
        }
        xml += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
        eng::Dictionary* atlas = eng::PlistReader::dictionaryFromString(xml);
        return atlas &&
               eng::SpriteFrameCache::instance().addSpriteFramesWithDictionary(atlas, texture, "play-test-sheet.plist");
    }

private:
    struct Frame {
        std::string name;
        int width, height;
    };
    std::vector<Frame> frames_;
};

class PlayFixture : public swtest::HeadlessFixture {
protected:
    void SetUp() override
    {
        swtest::HeadlessFixture::SetUp();
        ASSERT_FALSE(scratch_.path().empty());
        eng::SettingsStore::instance().setDirectory(scratch_.path());
        savedSearchPaths_ = eng::FileUtils::instance().searchPaths();
        eng::FileUtils::instance().setSearchPaths({scratch_.path()});
        eng::Pictures::resetMissingLog();
        scene_ = eng::Scene::create();
        eng::Director::instance().runWithScene(scene_.get());
    }

    void TearDown() override
    {
        scene_.reset();
        swtest::HeadlessFixture::TearDown();
        eng::FileUtils::instance().setSearchPaths(savedSearchPaths_);
        eng::SettingsStore::instance().close();
        eng::SettingsStore::instance().setDirectory("");
    }

    eng::Scene* scene() const { return scene_.get(); }
    const std::string& scratchPath() const { return scratch_.path(); }

    // A picture file on the search paths, of the given size in points.
    void writePicture(const std::string& name, int widthPoints, int heightPoints)
    {
        eng::Image image;
        image.width = widthPoints * 2;
        image.height = heightPoints * 2;
        image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0xff);
        ASSERT_TRUE(platform().renderDevice().savePng(image, scratch_.file(name))) << name;
    }

    void writeFile(const std::string& name, const std::string& contents)
    {
        std::ofstream(scratch_.file(name), std::ios::binary) << contents;
    }

    // One frame of dt seconds (other lengths than the fixture's 1/60 s).
    static void frame(float dt) { eng::Director::instance().mainLoop(dt); }
    // Frames of 1/60 s for about `seconds`.
    void runFor(float seconds) { advanceFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    // The centre of a node's bounding box in window points.
    static eng::Point worldCentre(const eng::Node* node)
    {
        eng::Rect box = node->boundingBox();
        if (node->getParent()) box = node->getParent()->nodeToWorldTransform().applyToRect(box);
        return {box.midX(), box.midY()};
    }
    static void tapAt(eng::Point at)
    {
        eng::TouchDispatcher& touches = eng::Director::instance().getTouchDispatcher();
        touches.touchBegan(1, at);
        touches.touchEnded(1, at);
    }
    static void tap(const eng::Node* node)
    {
        ASSERT_NE(node, nullptr);
        tapAt(worldCentre(node));
    }

private:
    swtest::ScratchDirectory scratch_{"sw-play-"};
    std::vector<std::string> savedSearchPaths_;
    eng::RefPtr<eng::Scene> scene_;
};

using swtest::CountingLayer;

}  // namespace play_test
