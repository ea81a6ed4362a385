// File lookup for the engine: an ordered list of search paths, the
// writable directory, and whole-file reads. Relative names are tried
// against each search path in turn (a search path may itself be relative
// to the asset root); absolute names are used as they are.
#pragma once

#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& instance();

    // Root that relative search paths are resolved against (the packaged assets).
    void setAssetRoot(const std::string& root);
    const std::string& assetRoot() const { return assetRoot_; }

    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Always ends with a separator; created on first use.
    void setWritablePath(const std::string& path);
    std::string getWritablePath() const;
    // The application's folder under the user's data directory, a bare name.
    // The application names it (the engine knows none), before anything
    // reads the default below.
    static void setDataFolderName(const std::string& name);
    // That folder in the user's data directory, where the writable path is
    // unless set; "" while no application has named its folder.
    static std::string defaultWritablePath();

    // The full path of the first search-path hit, or "" when there is none.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& path) const;
    bool isDirectoryExist(const std::string& path) const;
    // Whole file through fullPathForFilename; false when it cannot be read.
    bool getFileData(const std::string& name, std::string& contents) const;
    static bool readFile(const std::string& fullPath, std::string& contents);

private:
    std::string resolveSearchPath(const std::string& path) const;

    std::string assetRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace eng
