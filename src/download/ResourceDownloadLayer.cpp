/*
 * Brings the picture archives a day needs onto the disk. The static check turns saved names and
 * file counts into a bit set of table rows, and open() puts a modal screen over the caller to work
 * through that set. Once the screen is on stage, timers start the first transfer and then a
 * per-frame update(), which polls it and moves to the next row in table order. When no row is
 * left, a worker unpacks the archives while a second poll waits for its outcome. Success goes
 * straight to the delegate; an error waits for the player to tap the back button.
 */
#include "download/ResourceDownloadLayer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "app/LaunchSettings.h"
#include "common/CommonFunction.h"
#include "common/MeterSprite.h"
#include "download/FileDownload.h"
#include "download/PrivateFileUtil.h"
#include "engine/actions/Basic.h"
#include "engine/actions/Composite.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/StorageSync.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "native/NativeInterface.h"
#include "save/PrivateUserDefault.h"

// SW_RESOURCE_URL is the build setting (CMakeLists.txt); the launcher's
// --resource-url wins over it.
#ifndef SW_RESOURCE_URL
#error "SW_RESOURCE_URL, the resource server's base address, must be set by the build"
#endif

namespace {

constexpr const char* kLogTag = "ResourceDownload";
constexpr int kSharedRows = 3;  // characters, backgrounds, base pictures
// Stage rows follow the shared ones, so the highest row reached is 3 + 4 = 7, the last of the
// table's eight.
constexpr int kDays = 5;
constexpr float kStartDelay = 1.0f;
// Counted from the same moment as kStartDelay, so polling begins about 0.2 s after the first
// transfer was asked for.
constexpr float kUpdateDelay = 1.2f;
constexpr float kUnzipDelay = 0.1f;
constexpr float kLoadingFrameDelay = 0.5f;
constexpr float kMessageFontSize = 14;
constexpr const char* kStartKey = "startDownload";
constexpr const char* kUnzipKey = "workUnZip";
constexpr const char* kUnzipWaitKey = "unZipDone";
// Bits 1..8 of a task set: the archives.
constexpr int kArchiveBits = 0x1FE;

eng::Size windowSize()
{
    return eng::Director::instance().getWinSize();
}
eng::Point windowCentre()
{
    eng::Size size = windowSize();
    return {size.width / 2, size.height / 2};
}

std::string writablePath()
{
    return eng::FileUtils::instance().getWritablePath();
}

std::string temporaryFileOf(const _ZipResourceInfo& info)
{
    return ResourceDownloadLayer::getTemporaryPath() + info.fileName;
}

bool isTask(int tasks, const _ZipResourceInfo& info)
{
    // With tasks 18 (binary 10010), the rows with flags 2 and 16 are tasks: indexes 1 and 4.
    return (tasks & info.flag) != 0;
}

bool temporaryFileExists(const _ZipResourceInfo& info)
{
    return eng::FileUtils::instance().isFileExist(temporaryFileOf(info));
}

// Generous bounds over what the table says the archive holds: beyond them an
// archive is hostile, whatever its entries claim.
constexpr std::uint64_t kMaxBytesPerArchiveByte = 8;
constexpr std::uint64_t kMaxEntriesPerFile = 4;

UnzipLimits limitsOf(const _ZipResourceInfo& info)
{
    // For the stage 1 row (1138419 bytes, 9 files) this allows at most 9107352 unpacked bytes and
    // 36 entries, and demands at least 9 files.
    return {.topFolder = info.dirName,
            .maxBytes = static_cast<std::uint64_t>(info.fileSize) * kMaxBytesPerArchiveByte,
            .maxEntries = static_cast<std::uint64_t>(info.fileCount) * kMaxEntriesPerFile,
            // Short of files or with a damaged picture, the archive would
            // start a day with blanks; refused here like a damaged one.
            .minFiles = info.fileCount,
            .checkPictures = true};
}

// Null for an index outside the table, such as the 0 that workIndex_ holds before the first
// download.
const _ZipResourceInfo* rowOf(int index)
{
    for (const _ZipResourceInfo& info : kZipResourceTable)
        if (info.index == index) return &info;
    return nullptr;
}

}  // namespace

// ---- the archive check and the opening sequence

ZipResourceNeeds ResourceDownloadLayer::checkZipResources(int day)
{
    // If only the character and stage 1 rows are out of date for day 0, tasks becomes 2 | 16 = 18
    // and totalSize 10942241 + 1138419 = 12080660, for which requiredMegabytes() gives about 48.3.
    ZipResourceNeeds needs;
    auto check = [&needs](const _ZipResourceInfo& info) {
        const bool current = PrivateUserDefault::getZipResourceFileName(info.index) == info.fileName;
        // The count must match exactly: for the 61 character pictures, 60 or 62 files both make
        // the archive needed. A current name is not enough, since files can go missing after the
        // name was saved.
        const bool complete = PrivateFileUtil::countFile(getUnpackedPath(info).c_str()) == info.fileCount;
        if (current && complete) return;
        needs.tasks |= info.flag;
        needs.totalSize += info.fileSize;
    };
    for (int row = 0; row < kSharedRows; ++row) check(kZipResourceTable[row]);
    // A day without a stage archive (there is none past Friday) needs only the shared rows.
    if (day >= 0 && day < kDays) check(kZipResourceTable[kSharedRows + day]);
    return needs;
}

ResourceDownloadLayer* ResourceDownloadLayer::prepareDay(int day, eng::Node* parent, int tag,
                                                         ResourceDownloadLayerDelegate* delegate)
{
    const ZipResourceNeeds needs = checkZipResources(day);
    if (!needs.any()) {
        // The delegate is called before this function returns, so a caller must be ready for the
        // answer during the call. The null returned here means nothing was left to fetch, whereas
        // a null from open() comes without any call to the delegate.
        if (delegate) delegate->didFinishDownload(true);
        return nullptr;
    }
    return open(needs, parent, tag, delegate);
}

ResourceDownloadLayer* ResourceDownloadLayer::open(const ZipResourceNeeds& needs, eng::Node* parent, int tag,
                                                   ResourceDownloadLayerDelegate* delegate)
{
    // Too little room: the Java part tells the player; nothing opens here.
    if (!NativeInterface::getIsSpace(needs.requiredMegabytes())) return nullptr;
    ResourceDownloadLayer* screen = create(needs.tasks, kScreenPriority);
    if (!screen) return nullptr;
    NativeInterface::showBannerOnly();
    NativeInterface::showIconAd(4);
    NativeInterface::setAmoadButton(0, false, 0, 0, 0, 0);
    // Set before the screen joins the parent; the work starts only after the screen has entered
    // the stage, so no result can come before the delegate is known.
    screen->setDelegate(delegate);
    if (parent) parent->addChild(screen, tag, tag);
    return screen;
}

// ---- paths

std::string ResourceDownloadLayer::getTemporaryPath()
{
    return writablePath() + "temp/";
}

std::string ResourceDownloadLayer::getResourcePath()
{
    return writablePath() + "resource/";
}

std::string ResourceDownloadLayer::getUnpackedPath(const _ZipResourceInfo& info)
{
    return getResourcePath() + info.dirName;
}

std::string ResourceDownloadLayer::getResourceServerUrl()
{
    const auto& launched = LaunchSettings::current().resourceUrl;
    return launched ? *launched : std::string(SW_RESOURCE_URL);
}

std::string ResourceDownloadLayer::getArchiveUrl(const _ZipResourceInfo& info)
{
    // Nothing is put between the two parts, so the base address has to end in its own slash.
    return getResourceServerUrl() + info.fileName;
}

std::string ResourceDownloadLayer::getMessage(int tag)
{
    const std::string advice = "\n请到网络环境好的地方尝试重新连接。(推荐Wifi)";
    switch (tag) {
        case kMessageFileGetFailed:
            return "文件获取失败。" + advice + std::string(54, ' ');
        case kMessageConnectionFailed:
            return "通信失败。" + advice + std::string(45, ' ');
        case kMessageFileOpenFailed:
            return "文件打开失败。" + advice + std::string(54, ' ');
        default:
            // An empty text makes workError() leave out the message window and show the back
            // button alone.
            return "";
    }
}

// ---- the screen

ResourceDownloadLayer* ResourceDownloadLayer::create(int tasks, int priority)
{
    return eng::createAutoreleased<ResourceDownloadLayer>(tasks, priority);
}

bool ResourceDownloadLayer::init(int tasks, int priority)
{
    if (!ModalLayer::init(priority)) return false;
    releaseFileDownload();
    workUnZipFlag_ = false;
    // Below the table's lowest index, 1, so it stands for no row until startDownload() picks one.
    workIndex_ = 0;
    countDownloadFiles_ = 0;
    tasks_ = tasks;

    const eng::Point centre = windowCentre();
    if (eng::Sprite* back = eng::Sprite::create("main_select_back.png")) {
        // The larger of the two ratios makes the picture cover the window, with the excess cut off
        // in the other direction. A 320 x 480 picture in a 640 x 1200 window gets max(2, 2.5) =
        // 2.5. A picture without a size keeps its scale, which avoids a division by zero.
        const eng::Size picture = back->getContentSize();
        const eng::Size window = windowSize();
        if (picture.width > 0 && picture.height > 0)
            back->setScale(std::max(window.width / picture.width, window.height / picture.height));
        back->setPosition(centre);
        addChild(back, kTagBackground, kTagBackground);
    }
    if (eng::Sprite* loading = eng::Sprite::create("loading_1.png")) {
        loading->setPosition(centre + eng::Vec2(0, -80));
        if (eng::Animate* animate = CommonFunction::createCCAnimate("loading_%d.png", 1, 5, kLoadingFrameDelay))
            loading->runAction(eng::RepeatForever::create(animate));
        addChild(loading, kTagLoading, kTagLoading);
    }
    if (MeterSprite* meter = MeterSprite::create("loading_bar_off.png", "loading_bar_on.png")) {
        meter->setPosition(centre + eng::Vec2(0, -110));
        meter->setPercentage(0);
        addChild(meter, kTagMeter, kTagMeter);
    }
    return true;
}

ResourceDownloadLayer::~ResourceDownloadLayer()
{
    // A worker still running keeps its own share of the progress counter.
    releaseFileDownload();
    // No unpack outlives its screen: a next one would unpack into the same folders.
    if (unpacking_) unpacking_->take();
    unscheduleAllSelectors();
}

void ResourceDownloadLayer::releaseFileDownload()
{
    fileDownload_.reset();
}

void ResourceDownloadLayer::onEnterTransitionDidFinish()
{
    ModalLayer::onEnterTransitionDidFinish();
    // Re-entering the stage (a parent scene shown again) starts nothing twice.
    if (started_) return;
    started_ = true;
    scheduleOnce(
        kStartKey, [this](float) { startDownload(); }, kStartDelay);
    // The delay runs as an action of this node, and update() is not called before it ends.
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(kUpdateDelay), eng::CallFunc::create([this] { scheduleUpdate(); })}));
}

void ResourceDownloadLayer::startDownload()
{
    // Taken before any step that can fail; workError() and didFinishDownload() both give it back.
    realTimeWork_ = std::make_unique<eng::RealTimeWork>();
    if (!PrivateFileUtil::makeFolderInPlace(getTemporaryPath().c_str())) {
        ENG_LOGW(kLogTag, "cannot create the temporary folder %s", getTemporaryPath().c_str());
        workError(kMessageFileGetFailed);
        return;
    }
    for (const _ZipResourceInfo& info : kZipResourceTable) {
        if (!isTask(tasks_, info)) continue;
        // Set before the transfer starts: update() finds the row to retry through it, and
        // finishDownload() continues after it.
        workIndex_ = info.index;
        workDownload(info);
        return;
    }
    // Reached when the task set matches no row, so that an empty set ends in the error view and
    // not in an endless wait.
    workError(kMessageFileGetFailed);
}

void ResourceDownloadLayer::workDownload(const _ZipResourceInfo& info)
{
    releaseFileDownload();
    // Each archive gets a transfer object of its own, so what update() reads about started,
    // running and succeeded belongs to the current row.
    fileDownload_ = FileDownload::create();
    startTransfer(info);
}

void ResourceDownloadLayer::startTransfer(const _ZipResourceInfo& info)
{
    const std::string path = temporaryFileOf(info);
    const std::string url = getArchiveUrl(info);
    // A false result is no error here: the object stays unstarted, and update() calls again on
    // later frames until the worker is free.
    if (!fileDownload_->download(path.c_str(), url.c_str(), info.fileSize))
        ENG_LOGI(kLogTag, "an earlier transfer still runs; %s waits for it", info.fileName);
}

void ResourceDownloadLayer::update(float)
{
    auto* meter = dynamic_cast<MeterSprite*>(getChildByTag(kTagMeter));
    // There is no transfer object before startDownload() has run or while the archives are being
    // unpacked; update() goes on being called then and does nothing.
    if (!meter || !fileDownload_) return;
    // A worker of an earlier screen may still run: its outcome is not ours;
    // ours starts once it has stopped.
    if (!fileDownload_->hasStarted()) {
        const _ZipResourceInfo* info = rowOf(workIndex_);
        if (info && !FileDownload::isWorkThread()) startTransfer(*info);
        return;
    }
    if (fileDownload_->isRunning()) {
        meter->setPercentage(calcPercentage(static_cast<float>(fileDownload_->getProgress())));
        return;
    }
    if (fileDownload_->isSucceeded()) {
        // Dropped before finishDownload(), which either creates the next transfer object or goes
        // on to the unpack. Dropping it afterwards would destroy the new one.
        releaseFileDownload();
        finishDownload(true);
    } else {
        // The failed transfer object stays in place, so without this the same failure would be
        // reported again on each frame.
        unscheduleUpdate();
        finishDownload(false);
    }
}

float ResourceDownloadLayer::calcPercentage(float progress) const
{
    // With tasks 18 there are two archives; with one fetched and the second at 50 percent, the
    // meter shows (1 * 100 + 50) / 2 = 75. The floor of 1 keeps an empty set from dividing by
    // zero.
    const int archives = std::max(1, std::popcount(static_cast<unsigned>(tasks_ & kArchiveBits)));
    return (static_cast<float>(countDownloadFiles_) * 100 + progress) / static_cast<float>(archives);
}

void ResourceDownloadLayer::finishDownload(bool ok)
{
    if (!ok) {
        workError(kMessageConnectionFailed);
        return;
    }
    // Counted before the next transfer starts, so the meter goes on from where the finished
    // archive left it and does not fall back.
    ++countDownloadFiles_;
    for (const _ZipResourceInfo& info : kZipResourceTable) {
        // Skipping up to workIndex_ works only while the table's indexes ascend. A row placed out
        // of order would be passed over or fetched out of turn.
        if (info.index <= workIndex_ || !isTask(tasks_, info)) continue;
        workIndex_ = info.index;
        workDownload(info);
        return;
    }
    unZip();
}

void ResourceDownloadLayer::unZip()
{
    if (fileDownload_ && fileDownload_->isRunning()) return;
    releaseFileDownload();
    // The unpack starts from a timer, outside the update() call that saw the last transfer end.
    scheduleOnce(
        kUnzipKey, [this](float) { workUnZip(); }, kUnzipDelay);
}

void ResourceDownloadLayer::workUnZip()
{
    workUnZipFlag_ = true;
    struct Archive {
        std::string path;
        UnzipLimits limits;
        std::string fileName;
    };
    // Everything the worker needs is copied here on the calling thread. The worker's function
    // holds no pointer to the screen, so it does not touch the members.
    std::vector<Archive> archives;
    for (const _ZipResourceInfo& info : kZipResourceTable) {
        // Tasks without a temporary file are left out. If that leaves the list empty, the outcome
        // stays at zero unpacked and not succeeded, which finishUnZip() reports as a failed fetch.
        if (!isTask(tasks_, info) || !temporaryFileExists(info)) continue;
        archives.push_back({temporaryFileOf(info), limitsOf(info), info.fileName});
    }
    const std::string resourcePath = getResourcePath();
    // On a worker: the unpack takes tens of milliseconds, which the screen,
    // its meter and its animation go on drawing through.
    unpacking_ = eng::startInBackground<UnpackOutcome>(
        [archives = std::move(archives), resourcePath] {
            UnpackOutcome outcome;
            for (const Archive& archive : archives) {
                // All or nothing: the old folder (or whatever stands in its place)
                // is replaced only by a whole, checked one.
                outcome.lastSucceeded =
                    PrivateFileUtil::unpackFolderArchive(archive.path.c_str(), resourcePath.c_str(), archive.limits);
                if (!outcome.lastSucceeded) {
                    ENG_LOGW(kLogTag, "cannot unpack %s", archive.fileName.c_str());
                    // The first failure ends the run, so lastSucceeded is true only if each
                    // archive in the list was unpacked.
                    break;
                }
                ++outcome.unpacked;
            }
            return outcome;
        },
        eng::Urgency::Soon);
    schedule(kUnzipWaitKey, [this](float) {
        if (!unpacking_ || !unpacking_->isDone()) return;
        unschedule(kUnzipWaitKey);
        // The outcome is moved to a local and the task dropped first, because finishUnZip() may
        // lead the delegate to remove this screen. Nothing after that call may use the members.
        const UnpackOutcome outcome = unpacking_->take();
        unpacking_.reset();
        finishUnZip(outcome);
    });
}

void ResourceDownloadLayer::finishUnZip(const UnpackOutcome& outcome)
{
    workUnZipFlag_ = false;
    // The folders moved into place are kept before the day starts on them.
    if (outcome.unpacked > 0) eng::StorageSync::request();
    // If the second of three archives is damaged, unpacked is 1 and the message is the one for a
    // file that could not be opened. If the first is damaged, unpacked is 0 and it is the one for
    // a failed fetch.
    if (outcome.lastSucceeded)
        didFinishDownload(true);
    else
        workError(outcome.unpacked > 0 ? kMessageFileOpenFailed : kMessageFileGetFailed);
}

void ResourceDownloadLayer::didFinishDownload(bool ok)
{
    // The delegate usually removes this screen, maybe from inside the back
    // button's tap: it lives to the end of the frame.
    retain();
    autorelease();
    // The names must be saved before the temporary folder is cleared, because the files in it
    // decide which rows are recorded. Saved any later, no row would qualify, and the next check
    // would ask for the same archives again.
    if (ok) {
        for (const _ZipResourceInfo& info : kZipResourceTable)
            if (isTask(tasks_, info) && temporaryFileExists(info))
                PrivateUserDefault::setZipResourceFileName(info.index, info.fileName);
    }
    PrivateFileUtil::clearFolderPlace((writablePath() + "temp").c_str());
    realTimeWork_.reset();
    // Comes last, when names, folder and real-time work are settled: the delegate may start the
    // day or open another download screen from inside this call.
    if (delegate_) delegate_->didFinishDownload(ok);
}

void ResourceDownloadLayer::workError(_MessageTags tag)
{
    // The delegate is not told here. It hears false only when the player taps the back button, and
    // the temporary files stay until then.
    realTimeWork_.reset();
    // One error view: a second failure report changes nothing.
    if (getChildByTag(kTagBackMenu)) return;
    const std::string message = getMessage(tag);
    if (!message.empty()) addMessageWindow(message);
    addBackMenu();
}

void ResourceDownloadLayer::addMessageWindow(const std::string& message)
{
    eng::Sprite* window = eng::Sprite::create("main_talk_window.png");
    // Without the window picture the message is dropped, but workError() still adds the back
    // button.
    if (!window) return;
    window->setPosition(windowCentre() + eng::Vec2(0, 50));
    const eng::Size size = window->getContentSize();
    eng::Label* label = eng::Label::create(message, "", kMessageFontSize, {size.width * 0.95f, size.height * 0.9f},
                                           eng::TextAlignment::Left, eng::VerticalTextAlignment::Top);
    if (label) {
        label->setColor({255, 255, 255});
        label->setAnchorPoint({0.5f, 0.5f});
        // Measured from the window picture's corner, as the label is its child and moves with it.
        label->setPosition(size.width / 2 + 2.5f, size.height / 2 - 5);
        window->addChild(label, kTagMessage, kTagMessage);
    }
    addChild(window, kTagMessageWindow, kTagMessageWindow);
}

void ResourceDownloadLayer::addBackMenu()
{
    eng::MenuItemSprite* back =
        CommonFunction::createButton("main_btn_backtitle.png", [this](eng::Ref*) { didFinishFailDownload(); });
    // The menu is added even when the button could not be made, because workError() takes its tag
    // as the sign that the error view is already up.
    eng::Menu* menu = back ? eng::Menu::create({back}) : eng::Menu::create();
    menu->setPosition(windowCentre() + eng::Vec2(0, -15));
    menu->setTouchPriority(getModalLayerMenuPriority());
    addChild(menu, kTagBackMenu, kTagBackMenu);
}
