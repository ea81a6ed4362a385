/*
 * Tries out what the flags point at, so that a bad path shows before play and not when a save or
 * recording is written. The checks answer with one line of text, empty for success. The folder
 * lock works differently: it keeps its descriptor open as long as the object lives, and that open
 * descriptor is what holds off a second game.
 */
#include "runner/StartupChecks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "runner/LogTags.h"

namespace sw::runner {

namespace fs = std::filesystem;

namespace {

// Takes a folder with or without its end slash: "saves" and "saves/" both give "saves/".
std::string withSlash(const std::string& folder)
{
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

// Creates the folder if need be and writes and removes a file in it, as
// the save file and its journal will.
std::string checkWritable(const std::string& folder)
{
    // A program whose application named no data folder has no default.
    if (folder.empty()) return "no writable directory: the program names no folder of its own; pass --writable-dir DIR";
    std::error_code ec;
    // A folder that already exists is no error, so the outcome is read from ec and not from the
    // return value, which is false when nothing was made.
    fs::create_directories(folder, ec);
    if (ec) return "cannot create the writable directory " + folder + ": " + ec.message();
    std::string probe = withSlash(folder) + ".sablewick-probe-XXXXXX";
    // mkstemp fills in the XXXXXX inside probe itself, so the unlink below gets the real name.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return "cannot write in the writable directory " + folder + ": " + std::strerror(errno);
    const bool written = ::write(fd, "x", 1) == 1;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!written) return "cannot write in the writable directory " + folder + ": " + std::strerror(errno);
    return "";
}

// The recording is written at the end: its folder must be there now.
std::string checkRecordTarget(const std::string& path)
{
    const fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty() && !fs::is_directory(parent, ec))
        return "cannot write the recording to " + path + ": no folder " + parent.string();
    if (fs::is_directory(path, ec)) return "cannot write the recording to " + path + ": it is a folder";
    const bool existed = fs::exists(path, ec);
    // Opened without O_TRUNC, so an earlier recording at this path keeps its contents.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return "cannot write the recording to " + path + ": " + std::strerror(errno);
    ::close(fd);
    if (!existed) ::unlink(path.c_str());
    return "";
}

}  // namespace

std::string checkFlags(const Options& options)
{
    std::error_code ec;
    if (!fs::is_directory(options.assetsDir, ec))
        return "--assets names no folder: " + options.assetsDir + " (scripts/generate-assets.sh DIR makes a pack in DIR/app)";
    for (const std::string& tag : options.logTags)
        if (!isKnownLogTag(tag)) return "--log-tags: unknown tag '" + tag + "' (known: " + knownLogTagList() + ")";
    if (!options.recordPath.empty()) return checkRecordTarget(options.recordPath);
    return "";
}

std::string checkWritableFolder(const std::string& folder)
{
    return checkWritable(folder);
}

WritableFolderLock::~WritableFolderLock()
{
    if (fd_ >= 0) ::close(fd_);
}

bool WritableFolderLock::acquire(const std::string& folder, std::string& error)
{
    const std::string path = withSlash(folder) + kFileName;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the other
    // game to end.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    error = errno == EWOULDBLOCK ? "the game is already running on " + folder + " (" + path + " is held); it stops here"
                                 : "cannot lock " + path + ": " + std::strerror(errno);
    ::close(fd_);
    // Without this the destructor would close the same number again, which may by then belong to
    // another file.
    fd_ = -1;
    return false;
}

}  // namespace sw::runner
