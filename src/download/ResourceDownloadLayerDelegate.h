// What a screen that opens the download screen hears back from it: whether
// every needed archive was fetched and unpacked. The title, the stage select
// and the game scene implement it (and the download screen itself).
#pragma once

class ResourceDownloadLayerDelegate {
public:
    virtual ~ResourceDownloadLayerDelegate() = default;
    // The player left the error view: the same as a failed download.
    virtual void didFinishFailDownload() { didFinishDownload(false); }
    // True when all needed archives are on disk and recorded.
    virtual void didFinishDownload(bool ok) = 0;
};
