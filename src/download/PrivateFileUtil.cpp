#include "download/PrivateFileUtil.h"

#include "engine/base/Log.h"

#include <minizip/unzip.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kTag = "PrivateFileUtil";
// Entry names are read into a buffer of this size; longer ones are refused.
constexpr size_t kNameBufferSize = 512;
constexpr size_t kCopyChunkSize = 1024;
constexpr int kDirectoryMode = 0700;
constexpr int kDirectoryOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now and reports whether the close itself succeeded.
    bool close()
    {
        const int fd = release();
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string errnoText()
{
    return std::generic_category().message(errno);
}

// A trailing slash would make open() follow a link in the last component.
std::string withoutTrailingSlashes(const char* path)
{
    std::string result(path);
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

UniqueFd openDirectoryNoFollow(const char* path)
{
    return UniqueFd(::open(withoutTrailingSlashes(path).c_str(), kDirectoryOpenFlags));
}

UniqueFd openSubdirectory(int parentFd, const char* name)
{
    return UniqueFd(::openat(parentFd, name, kDirectoryOpenFlags));
}

// Calls visit(dirFd, name, status) for each entry of the directory but "."
// and "..", with the entry's own status (links not followed).
template <class Visit>
void forEachEntry(UniqueFd directory, Visit visit)
{
    if (!directory.valid()) return;
    DIR* stream = ::fdopendir(directory.get());
    if (!stream) return;
    directory.release();  // the stream owns it now
    const int fd = ::dirfd(stream);
    while (const dirent* entry = ::readdir(stream)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat status;
        if (::fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        visit(fd, name, status);
    }
    ::closedir(stream);
}

void deleteFilesIn(UniqueFd directory)
{
    forEachEntry(std::move(directory), [](int fd, const char* name, const struct stat& status) {
        if (S_ISDIR(status.st_mode))
            deleteFilesIn(openSubdirectory(fd, name));
        else
            ::unlinkat(fd, name, 0);
    });
}

void deleteDirectoriesIn(UniqueFd directory)
{
    forEachEntry(std::move(directory), [](int fd, const char* name, const struct stat& status) {
        if (!S_ISDIR(status.st_mode)) return;
        if (::unlinkat(fd, name, AT_REMOVEDIR) == 0) return;
        deleteDirectoriesIn(openSubdirectory(fd, name));
        ::unlinkat(fd, name, AT_REMOVEDIR);
    });
}

int countFilesIn(UniqueFd directory)
{
    int count = 0;
    forEachEntry(std::move(directory), [&count](int fd, const char* name, const struct stat& status) {
        if (S_ISDIR(status.st_mode))
            count += countFilesIn(openSubdirectory(fd, name));
        else if (std::strcmp(name, ".DS_Store") != 0)
            ++count;
    });
    return count;
}

// ---- unpacking --------------------------------------------------------

// The non-empty, non-"." parts of an entry name; false for a name that is
// absolute or climbs with "..".
bool splitEntryName(const std::string& name, std::vector<std::string>& parts)
{
    if (!name.empty() && name.front() == '/') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == "..") return false;
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = end + 1;
    }
    return true;
}

// Opens the folder reached from root through the first count parts. Every
// part must be a real directory: a link on the way fails, whatever it points at.
UniqueFd openParentFolder(int rootFd, const std::vector<std::string>& parts, size_t count)
{
    UniqueFd current(::fcntl(rootFd, F_DUPFD_CLOEXEC, 0));
    for (size_t i = 0; i < count && current.valid(); ++i) current = openSubdirectory(current.get(), parts[i].c_str());
    return current;
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// minizip reads missing bytes at the end of the file as zeros, so an archive
// cut inside its end record opens (as an empty archive, for some cuts). Its
// reader takes the last end-record signature; that record and its comment
// must be wholly in the file.
bool hasCompleteEndRecord(const char* zipPath)
{
    constexpr size_t kRecordSize = 22;
    constexpr size_t kMaxComment = 0xffff;
    UniqueFd fd(::open(zipPath, O_RDONLY | O_CLOEXEC));
    struct stat status;
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || status.st_size < static_cast<off_t>(kRecordSize))
        return false;
    const size_t fileSize = static_cast<size_t>(status.st_size);
    const size_t tailSize = std::min(fileSize, kRecordSize + kMaxComment);
    std::vector<unsigned char> tail(tailSize);
    if (::pread(fd.get(), tail.data(), tailSize, static_cast<off_t>(fileSize - tailSize)) !=
        static_cast<ssize_t>(tailSize))
        return false;
    for (size_t pos = tailSize - 4;; --pos) {
        if (tail[pos] == 'P' && tail[pos + 1] == 'K' && tail[pos + 2] == 5 && tail[pos + 3] == 6) {
            if (pos + kRecordSize > tailSize) return false;
            const size_t commentSize = tail[pos + 20] | (static_cast<size_t>(tail[pos + 21]) << 8);
            return pos + kRecordSize + commentSize <= tailSize;
        }
        if (pos == 0) return false;
    }
}

class ArchiveExtractor {
public:
    ArchiveExtractor(unzFile archive, int rootFd, std::string destDir)
        : archive_(archive), rootFd_(rootFd), destDir_(std::move(destDir)), chunk_(kCopyChunkSize)
    {
    }

    bool extractAll()
    {
        unz_global_info64 global;
        if (unzGetGlobalInfo64(archive_, &global) != UNZ_OK) return fail("(archive)", "unreadable directory");
        if (global.number_entry == 0) return true;
        if (unzGoToFirstFile(archive_) != UNZ_OK) return fail("(archive)", "no first entry");
        for (ZPOS64_T index = 0;;) {
            if (!extractCurrent()) return false;
            if (++index >= global.number_entry) return true;
            if (unzGoToNextFile(archive_) != UNZ_OK) return fail("(archive)", "entry missing");
        }
    }

private:
    bool extractCurrent()
    {
        unz_file_info64 info;
        std::vector<char> nameBuffer(kNameBufferSize);
        if (unzGetCurrentFileInfo64(archive_, &info, nameBuffer.data(), nameBuffer.size(), nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return fail("(entry)", "unreadable entry information");
        if (info.size_filename >= kNameBufferSize) return fail("(entry)", "name too long");
        const std::string name(nameBuffer.data(), info.size_filename);
        if (name.find('\0') != std::string::npos) return fail(name, "name holds a NUL byte");
        std::vector<std::string> parts;
        if (!splitEntryName(name, parts)) return fail(name, "name leaves the destination");

        const bool isDirectory = name.empty() || name.back() == '/';
        if (parts.empty()) return isDirectory || fail(name, "no file name");
        UniqueFd parent = openParentFolder(rootFd_, parts, parts.size() - 1);
        if (!parent.valid()) return fail(name, "parent folder missing or not a real folder: " + errnoText());
        const char* leaf = parts.back().c_str();
        return isDirectory ? makeFolder(parent.get(), leaf, name) : writeFile(parent.get(), leaf, name);
    }

    bool makeFolder(int parentFd, const char* leaf, const std::string& name)
    {
        if (::mkdirat(parentFd, leaf, kDirectoryMode) == 0) return true;
        if (errno == EEXIST && openSubdirectory(parentFd, leaf).valid()) return true;
        return fail(name, "cannot create folder: " + errnoText());
    }

    bool writeFile(int parentFd, const char* leaf, const std::string& name)
    {
        // Whatever is in the way is replaced, never written through: a link
        // (or a second name of a file elsewhere) would carry the data out.
        struct stat existing;
        if (::fstatat(parentFd, leaf, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(existing.st_mode)) return fail(name, "a symbolic link is in the way");
            if (S_ISDIR(existing.st_mode)) return fail(name, "a folder is in the way");
            if (::unlinkat(parentFd, leaf, 0) != 0) return fail(name, "cannot replace file: " + errnoText());
        }
        if (unzOpenCurrentFile(archive_) != UNZ_OK) return fail(name, "cannot open entry");
        UniqueFd output(::openat(parentFd, leaf, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!output.valid()) {
            const std::string reason = "cannot create file: " + errnoText();
            unzCloseCurrentFile(archive_);
            return fail(name, reason);
        }
        const char* problem = copyCurrentEntry(output.get());
        if (!output.close() && !problem) problem = "cannot finish writing";
        const int closeResult = unzCloseCurrentFile(archive_);
        if (!problem && closeResult == UNZ_CRCERROR) problem = "CRC check failed";
        else if (!problem && closeResult != UNZ_OK) problem = "cannot close entry";
        if (!problem) return true;
        // A damaged file must not pass for an unpacked one.
        ::unlinkat(parentFd, leaf, 0);
        return fail(name, problem);
    }

    // Null when the entry's data was copied to fd, else what went wrong.
    const char* copyCurrentEntry(int fd)
    {
        for (;;) {
            const int got = unzReadCurrentFile(archive_, chunk_.data(), static_cast<unsigned>(chunk_.size()));
            if (got == 0) return nullptr;
            if (got < 0) return "unreadable data";
            if (!writeAll(fd, chunk_.data(), static_cast<size_t>(got))) return "cannot write file";
        }
    }

    bool fail(const std::string& entry, const std::string& reason)
    {
        ENG_LOGW(kTag, "unpacking into %s stopped at %s: %s", destDir_.c_str(), entry.c_str(), reason.c_str());
        return false;
    }

    unzFile archive_;
    int rootFd_;
    std::string destDir_;
    std::vector<char> chunk_;
};

}  // namespace

bool PrivateFileUtil::createDirectory(const char* path)
{
    if (!path) return false;
    if (::mkdir(path, kDirectoryMode) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat status;
    return ::stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

void PrivateFileUtil::delete_file(const char* path)
{
    if (path) deleteFilesIn(openDirectoryNoFollow(path));
}

void PrivateFileUtil::delete_dir(const char* path)
{
    if (!path) return;
    deleteDirectoriesIn(openDirectoryNoFollow(path));
    ::rmdir(withoutTrailingSlashes(path).c_str());
}

void PrivateFileUtil::removeDir(const char* path)
{
    delete_file(path);
    delete_dir(path);
}

bool PrivateFileUtil::unzipFileToDir(const char* zipPath, const char* destDir, bool deleteZip)
{
    if (!zipPath || !destDir) return false;
    if (!createDirectory(destDir)) {
        ENG_LOGW(kTag, "cannot create %s: %s", destDir, errnoText().c_str());
        return false;
    }
    unzFile archive = hasCompleteEndRecord(zipPath) ? unzOpen64(zipPath) : nullptr;
    if (!archive) {
        ENG_LOGW(kTag, "%s is not a readable zip archive", zipPath);
        return false;
    }
    std::string folder(destDir);
    if (folder.back() != '/') folder += '/';

    // The destination itself is the caller's and may be reached through a
    // link; everything below it is resolved without following any.
    bool ok = false;
    UniqueFd root(::open(destDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.valid())
        ok = ArchiveExtractor(archive, root.get(), folder).extractAll();
    else
        ENG_LOGW(kTag, "cannot open %s: %s", destDir, errnoText().c_str());
    unzClose(archive);

    removeDir((folder + "__MACOSX").c_str());
    if (deleteZip && ok) ::unlink(zipPath);
    return ok;
}

int PrivateFileUtil::count_file(const char* path)
{
    return path ? countFilesIn(openDirectoryNoFollow(path)) : 0;
}

int PrivateFileUtil::countFile(const char* path)
{
    return count_file(path);
}
