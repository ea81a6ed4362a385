/*
 * Turns relative names into full paths and reads whole files through them. Roots and search paths
 * are made absolute and given a trailing slash as they are set, so lookups only join strings and
 * test each candidate with stat. The asset root has to be set before the search paths, because it
 * is joined into them at that moment and a later change does not reach them.
 */
#include "engine/storage/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {
bool isAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string withTrailingSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Relative roots are taken from the working directory once, so full paths
// handed out stay full whatever reads them later.
std::string absolute(const std::string& path)
{
    if (path.empty() || isAbsolute(path)) return path;
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) return path;
    std::string full = withTrailingSlash(cwd) + path;
    std::free(cwd);
    return full;
}

void makeDirectories(const std::string& path)
{
    // Makes each parent before its child: "/a/b/" gives mkdir of "/a", "/a/b" and "/a/b/". Results
    // are ignored, since folders already there fail too; an empty path makes nothing.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
    }
}

std::string& dataFolderName()
{
    static std::string name;
    return name;
}
}  // namespace

FileUtils& FileUtils::instance()
{
    static FileUtils utils;
    return utils;
}

void FileUtils::setAssetRoot(const std::string& root)
{
    assetRoot_ = withTrailingSlash(absolute(root));
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    searchPaths_.clear();
    for (const std::string& path : paths) searchPaths_.push_back(resolveSearchPath(path));
}

std::string FileUtils::resolveSearchPath(const std::string& path) const
{
    if (isAbsolute(path)) return withTrailingSlash(path);
    // An empty path stands for the asset root itself.
    return withTrailingSlash(assetRoot_ + path);
}

void FileUtils::setWritablePath(const std::string& path)
{
    writablePath_ = withTrailingSlash(absolute(path));
}

void FileUtils::setDataFolderName(const std::string& name)
{
    dataFolderName() = name;
}

std::string FileUtils::defaultWritablePath()
{
    const std::string& name = dataFolderName();
    if (name.empty()) return "";
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A variable set to an empty string counts as unset and falls through to the next choice.
    if (dataHome && *dataHome) return withTrailingSlash(dataHome) + name + "/";
    if (home && *home) return withTrailingSlash(home) + ".local/share/" + name + "/";
    return "/tmp/" + name + "/";
}

std::string FileUtils::getWritablePath() const
{
    std::string path = writablePath_.empty() ? defaultWritablePath() : writablePath_;
    makeDirectories(path);
    return path;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    if (name.empty()) return "";
    if (isAbsolute(name)) return isFileExist(name) ? name : "";
    for (const std::string& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (isFileExist(candidate)) return candidate;
    }
    // The bare asset root is tried only while no search paths are set; once there are some, it
    // must be listed among them to be searched.
    if (searchPaths_.empty() && !assetRoot_.empty() && isFileExist(assetRoot_ + name)) return assetRoot_ + name;
    return "";
}

bool FileUtils::isFileExist(const std::string& path) const
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& path) const
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileUtils::getFileData(const std::string& name, std::string& contents) const
{
    std::string full = fullPathForFilename(name);
    return !full.empty() && readFile(full, contents);
}

bool FileUtils::readFile(const std::string& fullPath, std::string& contents)
{
    FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file) return false;
    // Cleared only after the open succeeds, so a file that cannot be opened leaves the caller's
    // string as it was.
    contents.clear();
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart. After an
    // error, contents keeps what was read so far.
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace eng
