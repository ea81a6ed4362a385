// The resource archives and the screen that fetches them.
//
// Eight zip archives hold the picture folders below W + "resource/" (W the
// writable directory). Before a day starts, its caller runs the archive check
// (checkZipResources): an archive is needed when the saved file name of its
// last unpacked version differs from the table's, or its folder does not hold
// the table's file count. Needed archives are fetched one after another on
// the download worker into W + "temp/", unpacked on the main thread, and
// their names saved; the delegate then hears true. On failure the screen
// shows a message and a back button (the delegate hears false); nothing is
// saved, so the next check asks for the same archives again.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "common/ModalLayer.h"
#include "download/ResourceDownloadLayerDelegate.h"
#include "engine/base/RealTimeWork.h"
#include "engine/base/WorkerPool.h"

class FileDownload;

// Archive indexes; bit n of an archive bit set stands for index n.
enum _ZipResourceIndex {
    kZipResourceChara = 1,
    kZipResourceBack = 2,
    kZipResourceBase = 3,
    kZipResourceStage1 = 4,
    kZipResourceStage2 = 5,
    kZipResourceStage3 = 6,
    kZipResourceStage4 = 7,
    kZipResourceStage5 = 8,
};

struct _ZipResourceInfo {
    _ZipResourceIndex index;
    int flag;              // 1 << index
    const char* fileName;  // on the server and in the temporary folder; names the version
    double fileSize;       // bytes: the base of the progress percent and the free-space check
    const char* dirName;   // folder below "resource" that the archive unpacks to
    int fileCount;         // files in that folder when complete
};

// In the order of fetching and unpacking. Rows 0 to 2 serve every day;
// row 3 + d is day d's (0 Monday .. 4 Friday).
inline constexpr std::array<_ZipResourceInfo, 8> kZipResourceTable{{
    {kZipResourceChara, 1 << kZipResourceChara, "mirelund_chara_20141022.zip", 10942241, "chara", 61},
    {kZipResourceBack, 1 << kZipResourceBack, "mirelund_back_20141014.zip", 7177251, "stage_00_back", 35},
    {kZipResourceBase, 1 << kZipResourceBase, "mirelund_base_20141017.zip", 1967720, "stage_00_base", 32},
    {kZipResourceStage1, 1 << kZipResourceStage1, "mirelund_stage1_20141016.zip", 1138419, "stage_01_mon", 9},
    {kZipResourceStage2, 1 << kZipResourceStage2, "mirelund_stage2_20141021.zip", 3471409, "stage_02_tue", 30},
    {kZipResourceStage3, 1 << kZipResourceStage3, "mirelund_stage3_20141023.zip", 768855, "stage_03_wed", 7},
    {kZipResourceStage4, 1 << kZipResourceStage4, "mirelund_stage4_20141022.zip", 2683557, "stage_04_thu", 34},
    {kZipResourceStage5, 1 << kZipResourceStage5, "mirelund_stage5_20141021.zip", 979970, "stage_05_fri", 17},
}};

// What the archive check found for one day.
struct ZipResourceNeeds {
    int tasks = 0;         // OR of the needed rows' flags
    double totalSize = 0;  // sum of their fileSize
    bool any() const { return tasks != 0; }
    // What the free-space check asks for: four times the total, in millions of bytes.
    float requiredMegabytes() const { return static_cast<float>(4 * (totalSize / 1000000)); }
};

class ResourceDownloadLayer : public ModalLayer, public ResourceDownloadLayerDelegate {
public:
    // Children; the z-order equals the tag.
    enum Tag {
        kTagBackground = 1,
        kTagLoading = 2,
        kTagMeter = 3,
        kTagMessageWindow = 4,
        kTagMessage = 5,  // inside the message window
        kTagBackMenu = 6,
    };
    enum _MessageTags {
        kMessageFileGetFailed = 1,
        kMessageConnectionFailed = 2,
        kMessageFileOpenFailed = 3,
    };
    // Above every other overlay.
    static constexpr int kScreenPriority = -149;

    // --- the archive check and the opening sequence its callers share

    // The rows day `day` needs (0, 1, 2 and 3 + day) that are missing or stale.
    static ZipResourceNeeds checkZipResources(int day);
    // With nothing needed, tells `delegate` true at once. Otherwise asks the
    // Java part for room, opens the screen, makes the ad calls that go with
    // it and adds it to `parent` with z-order and tag `tag`. Returns the
    // screen, or null when none was opened (no room, or it could not be made).
    static ResourceDownloadLayer* prepareDay(int day, eng::Node* parent, int tag,
                                             ResourceDownloadLayerDelegate* delegate);
    // The opening sequence alone, for needs already checked.
    static ResourceDownloadLayer* open(const ZipResourceNeeds& needs, eng::Node* parent, int tag,
                                       ResourceDownloadLayerDelegate* delegate);

    // --- paths (W is the writable directory, ending in "/")

    // W + "temp/"; start-up removes it.
    static std::string getTemporaryPath();
    // W + "resource/"
    static std::string getResourcePath();
    // The folder an archive unpacks to: W + "resource/" + dirName.
    static std::string getUnpackedPath(const _ZipResourceInfo& info);
    // Base address of the resource server (the launch setting, else the
    // build setting) followed by the archive's file name.
    static std::string getArchiveUrl(const _ZipResourceInfo& info);
    static std::string getResourceServerUrl();

    // The error texts, trailing spaces included; "" for another tag.
    static std::string getMessage(int tag);

    // --- the screen

    static ResourceDownloadLayer* create(int tasks, int priority);
    using ModalLayer::init;
    virtual bool init(int tasks, int priority);
    ~ResourceDownloadLayer() override;

    virtual FileDownload* getFileDownload() const { return fileDownload_.get(); }
    virtual bool getWorkUnZip() const { return workUnZipFlag_; }
    virtual int getTasks() const { return tasks_; }
    virtual int getWorkIndex() const { return workIndex_; }
    virtual int getCountDownloadFiles() const { return countDownloadFiles_; }
    virtual ResourceDownloadLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(ResourceDownloadLayerDelegate* delegate) { delegate_ = delegate; }

    // The end of the screen's work: saves the names (when ok), removes the
    // temporary folder and tells the delegate. The delegate removes the screen.
    void didFinishDownload(bool ok) override;
    using ResourceDownloadLayerDelegate::didFinishFailDownload;

    void startDownload();
    void workDownload(const _ZipResourceInfo& info);
    void finishDownload(bool ok);
    void unZip();
    void workUnZip();
    // (archives fetched x 100 + percent of the current one) / archives needed.
    float calcPercentage(float progress) const;
    void workError(_MessageTags tag);

    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    const char* getClassName() const override { return "ResourceDownloadLayer"; }

private:
    void addMessageWindow(const std::string& message);
    void addBackMenu();
    void releaseFileDownload();
    // Starts the transfer object's download of the row; an earlier screen's
    // worker still running leaves it unstarted, and update() tries again.
    void startTransfer(const _ZipResourceInfo& info);

    // What the unpack worker found: archives unpacked, whether the last one tried was.
    struct UnpackOutcome {
        int unpacked = 0;
        bool lastSucceeded = false;
    };
    void finishUnZip(const UnpackOutcome& outcome);

    std::unique_ptr<FileDownload> fileDownload_;
    // The archives unpacking on a worker, while the screen goes on drawing.
    std::shared_ptr<eng::BackgroundTask<UnpackOutcome>> unpacking_;
    // Held from the first download to the end of the unpack (or an error).
    std::unique_ptr<eng::RealTimeWork> realTimeWork_;
    bool workUnZipFlag_ = false;
    int tasks_ = 0;
    int workIndex_ = 0;
    int countDownloadFiles_ = 0;
    bool started_ = false;
    ResourceDownloadLayerDelegate* delegate_ = nullptr;  // weak
};
