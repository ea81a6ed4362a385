/*
 * Gives each front-end test its own scratch asset root and writable folder, and points the
 * process-wide singletons (file search, settings store, log sink, Java part) at them until
 * TearDown restores or clears them. The sheet manifests are parsed once per process into a table
 * of picture sizes; from it the set-up registers sheet frames, while the packaged manifest yields
 * real PNG files. Tests then run a scene, touch it through the director's dispatcher and read back
 * the captured log lines, which a mutex guards.
 */
#include "FrontendFixture.h"

#include <fstream>
#include <map>

#include "app/LaunchSettings.h"
#include "download/ResourceDownloadLayer.h"
#include "engine/base/Log.h"
#include "engine/scene/Pictures.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "native/NativeInterface.h"
#include "save/PrivateUserDefault.h"
#include "support/StandInPicture.h"

namespace frontend_test {

namespace {

const std::string kManifest = std::string(SW_SOURCE_DIR) + "/assets/manifest/";

const std::vector<std::string>& sheetManifests()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(kManifest + "sheets"))
            if (entry.path().extension() == ".jsonl") found.push_back(entry.path().string());
        return found;
    }();
    return files;
}

// Built on the first call and kept for the process. A name listed twice keeps the size read last.
const std::map<std::string, eng::Size>& sheetPictureSizes()
{
    static const std::map<std::string, eng::Size> sizes = [] {
        std::map<std::string, eng::Size> table;
        for (const std::string& file : sheetManifests())
            for (const ManifestPicture& picture : readManifest(file))
                table[picture.name] = {picture.width, picture.height};
        return table;
    }();
    return sizes;
}

// The text after `"key":` up to the next comma or brace, quotes dropped; "" when absent.
std::string fieldOf(const std::string& line, const std::string& key)
{
    // The quotes are part of the search, so key "w" does not match inside "width". For
    // {"name":"a.png","w":12.5} the key "w" gives 12.5, cut at the closing brace.
    const std::size_t at = line.find("\"" + key + "\"");
    if (at == std::string::npos) return "";
    std::size_t from = line.find(':', at);
    if (from == std::string::npos) return "";
    from = line.find_first_not_of(" \t", from + 1);
    if (from == std::string::npos) return "";
    if (line[from] == '"') {
        // A quoted value ends at its closing quote, so a comma inside a name does not cut it
        // short.
        const std::size_t end = line.find('"', from + 1);
        return end == std::string::npos ? "" : line.substr(from + 1, end - from - 1);
    }
    const std::size_t end = line.find_first_of(",}", from);
    return line.substr(from, end == std::string::npos ? std::string::npos : end - from);
}
}  // namespace

std::vector<ManifestPicture> readManifest(const std::string& file)
{
    std::vector<ManifestPicture> pictures;
    // A file that cannot be opened gives an empty list rather than an error, because getline fails
    // at once.
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::string name = fieldOf(line, "name"), width = fieldOf(line, "w"), height = fieldOf(line, "h");
        if (name.empty() || width.empty() || height.empty()) continue;
        pictures.push_back({name, std::stof(width), std::stof(height)});
    }
    return pictures;
}

eng::Size manifestSize(const std::string& pictureName)
{
    const auto& sizes = sheetPictureSizes();
    auto it = sizes.find(pictureName);
    // An unknown name gives a default Size; callers test for width 0 to see that the manifest has
    // no such frame.
    return it == sizes.end() ? eng::Size() : it->second;
}

void FrontendTest::SetUp()
{
    HeadlessFixture::SetUp();
    ASSERT_FALSE(scratch_.path().empty());
    ASSERT_FALSE(sheetManifests().empty()) << "no asset manifest below " << kManifest;
    fs::create_directories(writablePath());
    fs::create_directories(assetRoot() + "iphonehd");

    // The sink captures this fixture, so it must be taken out before the fixture is destroyed;
    // TearDown does that as its last step, and lines logged while tearing down still find log_
    // alive.
    eng::Log::setSink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex_);
        log_.push_back(line);
    });
    eng::SettingsStore::instance().setDirectory(writablePath());
    eng::FileUtils& files = eng::FileUtils::instance();
    // Read before the setters below replace them, since TearDown restores from these copies.
    savedSearchPaths_ = files.searchPaths();
    savedAssetRoot_ = files.assetRoot();
    files.setAssetRoot(assetRoot());
    files.setWritablePath(writablePath());
    files.setSearchPaths({"iphonehd"});
    LaunchSettings::current() = LaunchSettings();
    NativeInterface::useJavaPart(std::make_unique<RoomyHost>());
    eng::Pictures::resetMissingLog();
    // Comes after the scratch asset root exists, because the packaged pictures are written below
    // it.
    addStandInPictures();
}

void FrontendTest::TearDown()
{
    // The scene ends first, while the folders, settings and Java part it ran with are still in
    // place.
    eng::Director::instance().end();
    NativeInterface::useJavaPart(nullptr);
    LaunchSettings::current() = LaunchSettings();
    eng::SettingsStore::instance().close();
    eng::SettingsStore::instance().setDirectory("");
    eng::FileUtils& files = eng::FileUtils::instance();
    files.setAssetRoot(savedAssetRoot_);
    files.setSearchPaths(savedSearchPaths_);
    files.setWritablePath("");
    HeadlessFixture::TearDown();
    eng::Log::setSink(nullptr);
}

void FrontendTest::addPictureFrame(const std::string& name, float widthPoints, float heightPoints)
{
    swtest::addPicture(name, widthPoints, heightPoints);
}

void FrontendTest::addStandInPictures()
{
    for (const auto& [name, size] : sheetPictureSizes()) addPictureFrame(name, size.width, size.height);
    for (const ManifestPicture& picture : readManifest(kManifest + "packaged/iphonehd.jsonl"))
        writePicture("iphonehd/" + picture.name, picture.width, picture.height);
}

void FrontendTest::writePicture(const std::string& relativePath, float widthPoints, float heightPoints)
{
    // Written once per process, then copied: the pictures are large and plain.
    static swtest::ScratchDirectory cache{"sw-front-"};
    const std::string key = relativePath + "@" + std::to_string(widthPoints) + "x" + std::to_string(heightPoints);
    const std::string cached = cache.file(std::to_string(std::hash<std::string>()(key)) + ".png");
    if (!fs::exists(cached)) {
        eng::Image image;
        // Two pixels per point: 100 x 150 points become 200 x 300 pixels, with four bytes each,
        // 240000 bytes in all.
        image.width = static_cast<int>(widthPoints * 2);
        image.height = static_cast<int>(heightPoints * 2);
        image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0xff);
        ASSERT_TRUE(platform().renderDevice().savePng(image, cached)) << relativePath;
    }
    const fs::path target = fs::path(assetRoot()) / relativePath;
    fs::create_directories(target.parent_path());
    // Overwriting is needed because a test may replace a picture that SetUp wrote, and endScene
    // writes them again; without the option copy_file fails on an existing target.
    fs::copy_file(cached, target, fs::copy_options::overwrite_existing);
}

void FrontendTest::endScene()
{
    eng::Director::instance().end();
    addStandInPictures();
}

void FrontendTest::runScene(eng::Scene* scene)
{
    ASSERT_NE(scene, nullptr);
    eng::Director::instance().runWithScene(scene);
    advanceFrames(1);
}

eng::Point FrontendTest::worldCentre(const eng::Node* node)
{
    eng::Rect box = node->boundingBox();
    // A bounding box is in the parent's coordinates, so the parent's transform takes it to the
    // world, not the node's own. A node without a parent is used as it is.
    if (node->getParent()) box = node->getParent()->nodeToWorldTransform().applyToRect(box);
    return {box.midX(), box.midY()};
}

void FrontendTest::touchDown(eng::Point at, int finger)
{
    eng::Director::instance().getTouchDispatcher().touchBegan(finger, at);
}

void FrontendTest::touchMove(eng::Point at, int finger)
{
    eng::Director::instance().getTouchDispatcher().touchMoved(finger, at);
}

void FrontendTest::touchUp(eng::Point at, int finger)
{
    eng::Director::instance().getTouchDispatcher().touchEnded(finger, at);
}

void FrontendTest::tapAt(eng::Point at, int finger)
{
    touchDown(at, finger);
    touchUp(at, finger);
}

void FrontendTest::tap(const eng::Node* node, int finger)
{
    // A null node fails the test but returns from this helper only; the caller carries on.
    ASSERT_NE(node, nullptr);
    tapAt(worldCentre(node), finger);
}

std::vector<std::string> FrontendTest::logLines() const
{
    std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
}

int FrontendTest::countLogged(const std::string& line) const
{
    std::lock_guard<std::mutex> lock(logMutex_);
    // Whole lines are compared, so the "I/DesktopHost: " prefix must be given too.
    return static_cast<int>(std::count(log_.begin(), log_.end(), line));
}

void FrontendTest::clearLog()
{
    std::lock_guard<std::mutex> lock(logMutex_);
    log_.clear();
}

void FrontendTest::installArchives(int day)
{
    // Rows 0 to 2 serve every day and one more row belongs to the day: day 4 takes rows 0, 1, 2
    // and 7.
    for (std::size_t row : {std::size_t{0}, std::size_t{1}, std::size_t{2}, static_cast<std::size_t>(3 + day)}) {
        const _ZipResourceInfo& info = kZipResourceTable[row];
        PrivateUserDefault::setZipResourceFileName(info.index, info.fileName);
        const fs::path folder = fs::path(writablePath()) / "resource" / info.dirName;
        fs::create_directories(folder);
        // Writes as many one-byte files as the table row states, f0.png upwards; their content is
        // no real picture.
        for (int n = 0; n < info.fileCount; ++n) std::ofstream(folder / ("f" + std::to_string(n) + ".png")) << "x";
    }
}

}  // namespace frontend_test
