// Shared set-up of the front-end tests: the headless platform, a scratch
// folder that holds the packaged assets (asset root), the writable
// directory and its settings store, stand-in pictures at the sizes of the
// game's asset manifest (sheet frames on a texture that is never drawn; the
// packaged pictures as real PNG files below "iphonehd"), the Java part as
// the desktop host (its "I/DesktopHost: ..." lines caught from the log), and
// a finger on the touch dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "native/DesktopHost.h"
#include "support/HeadlessFixture.h"
#include "support/ScratchDirectory.h"

namespace frontend_test {

namespace fs = std::filesystem;

// The desktop host, except that the free-space check always finds room
// (the machine's own disk must not decide a test).
class RoomyHost : public DesktopHost {
public:
    bool getIsSpace(float requiredMegabytes, const char* path) override
    {
        DesktopHost::getIsSpace(requiredMegabytes, path);
        return true;
    }
};

struct ManifestPicture {
    std::string name;
    float width = 0, height = 0;  // points
};
// The pictures of one manifest file (rows without a size are left out).
std::vector<ManifestPicture> readManifest(const std::string& file);

class FrontendTest : public swtest::HeadlessFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& scratchPath() const { return scratch_.path(); }
    // The packaged assets' root: "iphonehd", "sound", "plist" below it.
    std::string assetRoot() const { return scratch_.path() + "/app/"; }
    // The writable directory W, with its trailing "/".
    std::string writablePath() const { return scratch_.path() + "/writable/"; }

    // Ends the running scene; the pictures come back for the next one (the
    // director's end empties the caches).
    void endScene();
    // Runs `scene` as the first scene and lets it enter.
    void runScene(eng::Scene* scene);
    // The running scene's layer of class T, or null (also while a
    // transition runs).
    template <class T>
    T* runningLayer() const
    {
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        if (!scene) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    // Frames of 1/60 s for about `seconds`.
    void runFor(float seconds) { advanceFrames(static_cast<int>(seconds * 60 + 0.5f)); }
    // Long enough for a 0.8 s fade to hand over.
    void settle() { runFor(1.0f); }

    // A finger, as the backend reports it (window points).
    static void tapAt(eng::Point at, int finger = 1);
    static void tap(const eng::Node* node, int finger = 1);
    static eng::Point worldCentre(const eng::Node* node);
    static void touchDown(eng::Point at, int finger = 1);
    static void touchMove(eng::Point at, int finger = 1);
    static void touchUp(eng::Point at, int finger = 1);

    // The log lines since SetUp (or clearLog), e.g. "I/DesktopHost: showExitAd()".
    std::vector<std::string> logLines() const;
    int countLogged(const std::string& line) const;
    void clearLog();

    // Saved archive names and complete folders for the rows day `day` needs.
    void installArchives(int day);

    // A sheet frame of the sprite-frame cache, `widthPoints` x `heightPoints`.
    static void addPictureFrame(const std::string& name, float widthPoints, float heightPoints);
    // A PNG picture file below the asset root, `widthPoints` x `heightPoints`.
    void writePicture(const std::string& relativePath, float widthPoints, float heightPoints);

private:
    void addStandInPictures();

    swtest::ScratchDirectory scratch_{"sw-front-"};
    std::vector<std::string> savedSearchPaths_;
    std::string savedAssetRoot_;
    mutable std::mutex logMutex_;
    std::vector<std::string> log_;
};

// The stand-in picture of a manifest sheet frame (a sheet frame of the cache).
eng::Size manifestSize(const std::string& pictureName);

}  // namespace frontend_test
