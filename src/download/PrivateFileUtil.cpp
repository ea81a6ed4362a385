/*
 * Deletes, counts and unpacks directory trees. The tree walks share forEachEntry, which reads an
 * open directory and hands each entry's own status to a lambda. Unpacking goes through
 * extractArchive, which checks the zip's end record, opens the archive over a memory map and lets
 * ArchiveExtractor write entry after entry until one fails. unzipFileToDir does this straight in
 * the destination, while unpackFolderArchive works in a staging folder, checks the result and then
 * renames it into place. Removing a tree takes two passes, files before directories, because a
 * directory can only be removed when empty.
 */
#include "download/PrivateFileUtil.h"

#include "download/PngStructure.h"
#include "engine/base/Log.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kTag = "PrivateFileUtil";
// Archives made on macOS carry this folder beside their own; it is removed.
constexpr const char* kMacFolder = "__MACOSX";
// Fresh unpack folders are named after this and the archive's top folder.
constexpr const char* kStagingPrefix = ".unpack-";
// Entry names are read into a buffer of this size; longer ones are refused.
constexpr size_t kNameBufferSize = 512;
constexpr size_t kCopyChunkSize = 64 * 1024;
constexpr int kDirectoryMode = 0700;
// O_NOFOLLOW refuses a link as the last component and O_DIRECTORY refuses anything that is not a
// directory, so one open call both tests and opens.
constexpr int kDirectoryOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Owns one descriptor, with -1 for none. It can be moved but not copied, so that two objects never
// close the same number.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        // release() empties other before reset() looks at fd_, so even a move onto itself keeps
        // the descriptor open.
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
        // Given up before closing, so the destructor cannot close the same number again after
        // another open has been given it.
        const int fd = release();
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// Call it right after the failure, before another system call can change errno.
std::string errnoText()
{
    return std::generic_category().message(errno);
}

// A trailing slash would make open() follow a link in the last component.
std::string withoutTrailingSlashes(const char* path)
{
    std::string result(path);
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    // A lone "/" is kept, while "a//" becomes "a".
    return result;
}

UniqueFd openDirectoryNoFollow(const char* path)
{
    return UniqueFd(::open(withoutTrailingSlashes(path).c_str(), kDirectoryOpenFlags));
}

// The name is looked up in the open parent, so renaming or replacing a folder higher up cannot
// lead a walk elsewhere.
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
    // On success the stream takes over the descriptor and closedir closes it. On failure directory
    // still owns it and closes it on return.
    DIR* stream = ::fdopendir(directory.get());
    if (!stream) return;
    directory.release();  // the stream owns it now
    // Asked of the stream because directory holds -1 after the release.
    const int fd = ::dirfd(stream);
    while (const dirent* entry = ::readdir(stream)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat status;
        // An entry that vanished since readdir, or cannot be examined, is passed over and the walk
        // goes on.
        if (::fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        visit(fd, name, status);
    }
    ::closedir(stream);
}

void deleteFilesIn(UniqueFd directory)
{
    forEachEntry(std::move(directory), [](int fd, const char* name, const struct stat& status) {
        // The status is the entry's own, so a link to a directory is not S_ISDIR and gets unlinked
        // instead of entered. Each level of recursion keeps one directory stream open.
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
        // An empty directory goes at once. Otherwise its subdirectories are removed first and the
        // removal is tried again; a directory that still holds a file stays.
        if (::unlinkat(fd, name, AT_REMOVEDIR) == 0) return;
        deleteDirectoriesIn(openSubdirectory(fd, name));
        ::unlinkat(fd, name, AT_REMOVEDIR);
    });
}

int countFilesIn(UniqueFd directory)
{
    int count = 0;
    // Nested counts are added on the way back up: a folder with a.png, .DS_Store and sub/b.png
    // gives 2. A subdirectory that cannot be opened adds 0.
    forEachEntry(std::move(directory), [&count](int fd, const char* name, const struct stat& status) {
        if (S_ISDIR(status.st_mode))
            count += countFilesIn(openSubdirectory(fd, name));
        else if (std::strcmp(name, ".DS_Store") != 0)
            ++count;
    });
    return count;
}

// ---- unpacking --------------------------------------------------------

bool isPictureName(const std::string& name)
{
    constexpr size_t kSuffix = 4;
    if (name.size() < kSuffix) return false;
    std::string suffix = name.substr(name.size() - kSuffix);
    // The lambda takes an unsigned char because tolower is undefined for negative values other
    // than EOF, which a plain char may hold. "A.PNG" counts as a picture too.
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::tolower(c); });
    return suffix == ".png";
}

bool hasControlCharacter(const std::string& name)
{
    return std::any_of(name.begin(), name.end(), [](char c) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed and fall
        // below 0x20, which would refuse every UTF-8 name with non-ASCII letters.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string result;
    // Parts are never empty, so result is empty only before the first one and no leading slash
    // appears.
    for (const std::string& part : parts) result += (result.empty() ? "" : "/") + part;
    return result;
}

// The non-empty, non-"." parts of an entry name; false for a name that is
// absolute or climbs with "..".
bool splitEntryName(const std::string& name, std::vector<std::string>& parts)
{
    if (!name.empty() && name.front() == '/') return false;
    size_t start = 0;
    // "a//./b/" yields "a" and "b". When the name ends in "/", the last round starts at
    // name.size(), finds an empty part and ends the loop.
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
    // A duplicate, because current closes what it holds and the root must stay open for later
    // entries. With a count of 0 this duplicate is the result.
    UniqueFd current(::fcntl(rootFd, F_DUPFD_CLOEXEC, 0));
    // The next folder is opened before the assignment closes the one it was reached from.
    for (size_t i = 0; i < count && current.valid(); ++i) current = openSubdirectory(current.get(), parts[i].c_str());
    return current;
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop carries on with the rest; an
        // interrupted call that wrote nothing is repeated.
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
    // The end record is 22 fixed bytes followed by a comment, whose length is a 16-bit field.
    constexpr size_t kRecordSize = 22;
    constexpr size_t kMaxComment = 0xffff;
    UniqueFd fd(::open(zipPath, O_RDONLY | O_CLOEXEC));
    struct stat status;
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || status.st_size < static_cast<off_t>(kRecordSize))
        return false;
    const size_t fileSize = static_cast<size_t>(status.st_size);
    // The record can start no earlier than this, so at most the last 65,557 bytes are read.
    const size_t tailSize = std::min(fileSize, kRecordSize + kMaxComment);
    std::vector<unsigned char> tail(tailSize);
    if (::pread(fd.get(), tail.data(), tailSize, static_cast<off_t>(fileSize - tailSize)) !=
        static_cast<ssize_t>(tailSize))
        return false;
    // Starts at the last place where four signature bytes fit. tailSize is at least 22 here, so
    // the subtraction cannot wrap.
    for (size_t pos = tailSize - 4;; --pos) {
        if (tail[pos] == 'P' && tail[pos + 1] == 'K' && tail[pos + 2] == 5 && tail[pos + 3] == 6) {
            if (pos + kRecordSize > tailSize) return false;
            const size_t commentSize = tail[pos + 20] | (static_cast<size_t>(tail[pos + 21]) << 8);
            // In a file of 100 bytes with the record at 78 and no comment, 78 + 22 + 0 = 100 fits.
            // If the record promises 10 comment bytes but the file ends at 105, 110 does not.
            // Bytes after the comment are tolerated.
            return pos + kRecordSize + commentSize <= tailSize;
        }
        // pos is unsigned, so the loop must leave before counting below 0.
        if (pos == 0) return false;
    }
}

// Writes the entries of an opened archive below a root folder. The archive, the root descriptor
// and the limits are borrowed and must outlive the object. The names seen and the byte totals
// build up over the run, so one object serves one extraction.
class ArchiveExtractor {
public:
    ArchiveExtractor(unzFile archive, int rootFd, std::string destDir, const UnzipLimits& limits)
        : archive_(archive), rootFd_(rootFd), destDir_(std::move(destDir)), limits_(limits), chunk_(kCopyChunkSize)
    {
    }

    bool extractAll()
    {
        unz_global_info64 global;
        if (unzGetGlobalInfo64(archive_, &global) != UNZ_OK) return fail("(archive)", "unreadable directory");
        if (global.number_entry > limits_.maxEntries)
            return fail("(archive)", std::to_string(global.number_entry) + " entries, more than the " +
                                         std::to_string(limits_.maxEntries) + " allowed");
        // An archive without entries succeeds here; unpackFolderArchive still refuses it, because
        // its top folder is then missing.
        if (global.number_entry == 0) return true;
        if (unzGoToFirstFile(archive_) != UNZ_OK) return fail("(archive)", "no first entry");
        // Counts up to the number the archive declares, so a directory with fewer entries than
        // promised is an error and not an early end.
        for (ZPOS64_T index = 0;;) {
            if (!extractCurrent()) return false;
            if (++index >= global.number_entry) return true;
            if (unzGoToNextFile(archive_) != UNZ_OK) return fail("(archive)", "entry missing");
        }
    }

private:
    // Judges the entry by its name and header first and touches the disk only when these pass, so
    // a refused name or size leaves no trace of that entry.
    bool extractCurrent()
    {
        unz_file_info64 info;
        std::vector<char> nameBuffer(kNameBufferSize);
        if (unzGetCurrentFileInfo64(archive_, &info, nameBuffer.data(), nameBuffer.size(), nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return fail("(entry)", "unreadable entry information");
        // size_filename is the length in the archive, even when the buffer held less. 511 bytes
        // pass, 512 do not.
        if (info.size_filename >= kNameBufferSize) return fail("(entry)", "name too long");
        // Built from the length and not up to a terminator, so a NUL inside the name survives for
        // the next check to find.
        const std::string name(nameBuffer.data(), info.size_filename);
        if (name.find('\0') != std::string::npos) return fail(name, "name holds a NUL byte");
        if (hasControlCharacter(name)) return fail(name, "name holds a control character");
        std::vector<std::string> parts;
        if (!splitEntryName(name, parts)) return fail(name, "name leaves the destination");

        const bool isDirectory = name.empty() || name.back() == '/';
        // A name such as "./" stands for the destination itself and needs nothing done, while "."
        // without a slash would be a file with no name.
        if (parts.empty()) return isDirectory || fail(name, "no file name");
        // The whole first part is compared, so with a topFolder of "pics" the entry "pics2/a.png"
        // is refused.
        if (!limits_.topFolder.empty() && parts.front() != limits_.topFolder && parts.front() != kMacFolder)
            return fail(name, "outside the archive's folder " + limits_.topFolder);
        // Compared in joined form, so "a/b", "a//b" and "a/b/" count as the same name.
        if (!seen_.insert(joined(parts)).second) return fail(name, "a second entry of the same name");
        // Folders are exempt from this check and the next because no data is read for them.
        if (!isDirectory && (info.flag & kEncryptedFlag) != 0) return fail(name, "encrypted");
        if (!isDirectory && info.compression_method != 0 && info.compression_method != Z_DEFLATED)
            return fail(name, "compression method " + std::to_string(info.compression_method));
        declaredBytes_ += info.uncompressed_size;
        // With a limit of 100, entries of 60 and 50 fail at the second, where the sum reaches 110.
        // The single size is tested as well, since a huge one could wrap the sum round to a small
        // number.
        if (info.uncompressed_size > limits_.maxBytes || declaredBytes_ > limits_.maxBytes)
            return fail(name, "the entries add up to more than the " + std::to_string(limits_.maxBytes) +
                                  " bytes allowed");

        // Walked again from the root for each entry, so a link that has since taken a folder's
        // place is noticed. parts is not empty here, so the count cannot wrap.
        UniqueFd parent = openParentFolder(rootFd_, parts, parts.size() - 1);
        if (!parent.valid()) return fail(name, "parent folder missing or not a real folder: " + errnoText());
        const char* leaf = parts.back().c_str();
        return isDirectory ? makeFolder(parent.get(), leaf, name) : writeFile(parent.get(), leaf, name, info);
    }

    bool makeFolder(int parentFd, const char* leaf, const std::string& name)
    {
        if (::mkdirat(parentFd, leaf, kDirectoryMode) == 0) return true;
        // An existing entry is accepted only if it opens as a real directory; a file or a link in
        // that place fails.
        if (errno == EEXIST && openSubdirectory(parentFd, leaf).valid()) return true;
        return fail(name, "cannot create folder: " + errnoText());
    }

    bool writeFile(int parentFd, const char* leaf, const std::string& name, const unz_file_info64& info)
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
        // O_EXCL insists on creating a new file, so anything that appeared under this name since
        // the unlink makes the open fail.
        UniqueFd output(::openat(parentFd, leaf, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!output.valid()) {
            // Taken before the entry is closed, which could overwrite errno.
            const std::string reason = "cannot create file: " + errnoText();
            unzCloseCurrentFile(archive_);
            return fail(name, reason);
        }
        PngStructureCheck picture;
        const bool checkPicture = limits_.checkPictures && isPictureName(name);
        const char* problem = copyCurrentEntry(output.get(), info, checkPicture ? &picture : nullptr);
        // The close stands first in the condition so that it runs even after a problem: some write
        // errors are reported only here. An earlier problem keeps its place as the reason.
        if (!output.close() && !problem) problem = "cannot finish writing";
        // The entry is closed after failed copies too, and this is where a wrong CRC comes to
        // light.
        const int closeResult = unzCloseCurrentFile(archive_);
        if (!problem && closeResult == UNZ_CRCERROR) problem = "CRC check failed";
        else if (!problem && closeResult != UNZ_OK) problem = "cannot close entry";
        // The picture is judged only when the copy went well; after a failed one it would merely
        // report being cut short.
        std::string pictureProblem = problem || !checkPicture ? std::string() : picture.finish();
        if (!problem && pictureProblem.empty()) return true;
        // A damaged file must not pass for an unpacked one.
        ::unlinkat(parentFd, leaf, 0);
        return fail(name, problem ? problem : "a damaged picture: " + pictureProblem);
    }

    // Null when the entry's data was copied to fd, else what went wrong.
    // The reader stops at the declared size and checks the CRC when the
    // entry is closed, but only if the data reached that size: so the size
    // is checked here and the CRC is left to the close. A picture's bytes go
    // through its structure check as they are copied.
    const char* copyCurrentEntry(int fd, const unz_file_info64& info, PngStructureCheck* picture)
    {
        ZPOS64_T copied = 0;
        for (;;) {
            const int got = unzReadCurrentFile(archive_, chunk_.data(), static_cast<unsigned>(chunk_.size()));
            if (got == 0) break;
            if (got < 0) return "unreadable data";
            copied += static_cast<ZPOS64_T>(got);
            writtenBytes_ += static_cast<ZPOS64_T>(got);
            // Tested before the block is written, so excess data never reaches the disk.
            // writtenBytes_ runs over all entries, which holds the total to the limit whatever the
            // headers declare.
            if (copied > info.uncompressed_size || writtenBytes_ > limits_.maxBytes) return "more data than declared";
            if (picture)
                picture->feed(reinterpret_cast<const unsigned char*>(chunk_.data()), static_cast<size_t>(got));
            if (!writeAll(fd, chunk_.data(), static_cast<size_t>(got))) return "cannot write file";
        }
        if (copied != info.uncompressed_size) return "less data than declared";
        return nullptr;
    }

    // Returns false so that callers can log and give up in a single return statement.
    bool fail(const std::string& entry, const std::string& reason)
    {
        ENG_LOGW(kTag, "unpacking into %s stopped at %s: %s", destDir_.c_str(), entry.c_str(), reason.c_str());
        return false;
    }

    // Bit 0 of an entry's general purpose flags marks encryption.
    static constexpr uLong kEncryptedFlag = 1;

    unzFile archive_;
    int rootFd_;
    // Used for log messages alone; the writing goes through rootFd_.
    std::string destDir_;
    const UnzipLimits& limits_;
    // One buffer reused for all entries.
    std::vector<char> chunk_;
    std::set<std::string> seen_;
    ZPOS64_T declaredBytes_ = 0;
    ZPOS64_T writtenBytes_ = 0;
};

// The archive as the zip reader sees it: mapped whole, so that its seeks
// and small reads (headers a kilobyte at a time, 64 KiB walked back from
// the end in search of a zip64 record, data 16 KiB at a time) are memory
// copies instead of three times the reads Python's zipfile makes.
struct MappedArchive {
    const unsigned char* data = nullptr;
    ZPOS64_T size = 0;
    // Never above size: readMapped and seekMapped both keep to that, and the subtraction in
    // readMapped relies on it.
    ZPOS64_T at = 0;
};

voidpf ZCALLBACK openMapped(voidpf, const void* path, int)
{
    UniqueFd fd(::open(static_cast<const char*>(path), O_RDONLY | O_CLOEXEC));
    struct stat status;
    // An empty file is refused here, as mmap does not accept a length of 0.
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || status.st_size <= 0) return nullptr;
    const auto size = static_cast<size_t>(status.st_size);
    // The mapping stays valid after fd closes at the end of this function. MAP_POPULATE reads the
    // file in ahead of the first access.
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
    if (data == MAP_FAILED) return nullptr;
    // Owned by the zip reader from here on and freed in closeMapped.
    return new MappedArchive{static_cast<const unsigned char*>(data), size, 0};
}

uLong ZCALLBACK readMapped(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* archive = static_cast<MappedArchive*>(stream);
    // Clipped at the end of the file: at 90 of 100, a request for 30 copies 10, and the next one
    // returns 0.
    const uLong count = static_cast<uLong>(std::min<ZPOS64_T>(size, archive->size - archive->at));
    std::memcpy(buffer, archive->data + archive->at, count);
    archive->at += count;
    return count;
}

uLong ZCALLBACK writeMapped(voidpf, voidpf, const void*, uLong)
{
    // Reports that no bytes were written, as the mapping is read-only.
    return 0;
}

ZPOS64_T ZCALLBACK tellMapped(voidpf, voidpf stream)
{
    return static_cast<MappedArchive*>(stream)->at;
}

long ZCALLBACK seekMapped(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* archive = static_cast<MappedArchive*>(stream);
    const ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_CUR ? archive->at
                          : origin == ZLIB_FILEFUNC_SEEK_END ? archive->size
                                                             : 0;
    // offset is tested first so that size - offset cannot wrap, and the sum is never formed before
    // it is known to fit. At 90 of 100, moving on by 20 fails because 90 > 80, and the position
    // stays as it was.
    if (offset > archive->size || base > archive->size - offset) return -1;
    archive->at = base + offset;
    return 0;
}

int ZCALLBACK closeMapped(voidpf, voidpf stream)
{
    // Unmapped before the delete, which takes the address and size with it.
    auto* archive = static_cast<MappedArchive*>(stream);
    ::munmap(const_cast<unsigned char*>(archive->data), static_cast<size_t>(archive->size));
    delete archive;
    return 0;
}

int ZCALLBACK errorMapped(voidpf, voidpf)
{
    // There is no error state to keep: a read past the end shows in its count and a bad seek in
    // its result.
    return 0;
}

zlib_filefunc64_def mappedFileFunctions()
{
    // Value-initialised, so the opaque pointer is null; the callbacks ignore it.
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openMapped;
    functions.zread_file = readMapped;
    functions.zwrite_file = writeMapped;
    functions.ztell64_file = tellMapped;
    functions.zseek64_file = seekMapped;
    functions.zclose_file = closeMapped;
    functions.zerror_file = errorMapped;
    return functions;
}

// Unpacks into destDir (created if missing), which must be a folder path
// ending in "/".
bool extractArchive(const char* zipPath, const std::string& folder, const UnzipLimits& limits)
{
    if (!PrivateFileUtil::createDirectory(folder.c_str())) {
        ENG_LOGW(kTag, "cannot create %s: %s", folder.c_str(), errnoText().c_str());
        return false;
    }
    zlib_filefunc64_def files = mappedFileFunctions();
    // The end record is checked first, so a file cut short there is never handed to the reader.
    // Both kinds of refusal arrive as a null archive.
    unzFile archive = hasCompleteEndRecord(zipPath) ? unzOpen2_64(zipPath, &files) : nullptr;
    if (!archive) {
        ENG_LOGW(kTag, "%s is not a readable zip archive", zipPath);
        return false;
    }
    // The destination itself is the caller's and may be reached through a
    // link; everything below it is resolved without following any.
    bool ok = false;
    UniqueFd root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.valid())
        ok = ArchiveExtractor(archive, root.get(), folder, limits).extractAll();
    else
        ENG_LOGW(kTag, "cannot open %s: %s", folder.c_str(), errnoText().c_str());
    // Closing comes after the extractor is done, since this also releases the mapping it reads
    // from.
    unzClose(archive);
    // Done after a failure as well, because some of that folder's entries may already have been
    // written.
    PrivateFileUtil::removeDir((folder + kMacFolder).c_str());
    return ok;
}

std::string withTrailingSlash(const char* path)
{
    std::string folder(path);
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Unpack folders whose names begin with prefix that a killed run left in destDir.
void removeStaleStaging(const std::string& destDir, const std::string& prefix)
{
    // Collected first and removed after the walk, so the directory does not change while it is
    // being read.
    std::vector<std::string> stale;
    forEachEntry(openDirectoryNoFollow(destDir.c_str()), [&](int, const char* name, const struct stat&) {
        if (std::strncmp(name, prefix.c_str(), prefix.size()) == 0) stale.push_back(destDir + name);
    });
    for (const std::string& path : stale) PrivateFileUtil::removeDir(path.c_str());
}

}  // namespace

bool PrivateFileUtil::createDirectory(const char* path)
{
    if (!path) return false;
    if (::mkdir(path, kDirectoryMode) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat status;
    // stat follows links, so a link to a directory is accepted here; makeFolderInPlace is the
    // stricter variant.
    return ::stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

void PrivateFileUtil::delete_file(const char* path)
{
    if (path) deleteFilesIn(openDirectoryNoFollow(path));
}

void PrivateFileUtil::delete_dir(const char* path)
{
    if (!path) return;
    // The walk removes what lies below path but not path itself, which needs the rmdir after it.
    deleteDirectoriesIn(openDirectoryNoFollow(path));
    ::rmdir(withoutTrailingSlashes(path).c_str());
}

void PrivateFileUtil::removeDir(const char* path)
{
    // Files must go first, since delete_dir leaves any directory that still holds one. Both calls
    // accept null.
    delete_file(path);
    delete_dir(path);
}

namespace {
// Unlinks a file or link at path (never following it); true when one was there.
bool unlinkNonFolder(const char* path)
{
    struct stat status;
    // With a trailing slash, lstat would look at the link's target instead of the link.
    const std::string entry = withoutTrailingSlashes(path);
    // False also when nothing is there, so callers go on as they would for a folder.
    if (::lstat(entry.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return false;
    ENG_LOGW(kTag, "%s is not a folder; removing it", entry.c_str());
    ::unlink(entry.c_str());
    return true;
}
}  // namespace

void PrivateFileUtil::clearFolderPlace(const char* path)
{
    // removeDir alone would not do for a file or link: its walks open real directories only, and
    // rmdir refuses the rest.
    if (path && !unlinkNonFolder(path)) removeDir(path);
}

bool PrivateFileUtil::makeFolderInPlace(const char* path)
{
    if (!path) return false;
    // The result does not matter: whether or not something was unlinked, createDirectory decides.
    unlinkNonFolder(path);
    return createDirectory(path);
}

bool PrivateFileUtil::unzipFileToDir(const char* zipPath, const char* destDir, bool deleteZip)
{
    if (!zipPath || !destDir) return false;
    // The temporary limits live until the call returns, which covers the reference that the
    // extractor keeps to them.
    const bool ok = extractArchive(zipPath, withTrailingSlash(destDir), UnzipLimits{});
    // A failed unpack keeps the archive, and a failed unlink does not change the result.
    if (deleteZip && ok) ::unlink(zipPath);
    return ok;
}

bool PrivateFileUtil::unpackFolderArchive(const char* zipPath, const char* destDir, const UnzipLimits& limits)
{
    if (!zipPath || !destDir || limits.topFolder.empty()) return false;
    const std::string folder = withTrailingSlash(destDir);
    if (!makeFolderInPlace(folder.c_str())) {
        ENG_LOGW(kTag, "cannot create %s: %s", folder.c_str(), errnoText().c_str());
        return false;
    }
    // Has to come before mkdtemp, or it would delete the new folder too. The closing dash keeps
    // the cleanup for "pics" away from ".unpack-pics2-" folders.
    removeStaleStaging(folder, kStagingPrefix + limits.topFolder + "-");
    // mkdtemp overwrites the six X's in place, so pattern afterwards holds the real path. Staging
    // sits inside destDir so that the final rename normally stays within one file system, as
    // rename requires.
    std::string pattern = folder + kStagingPrefix + limits.topFolder + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        ENG_LOGW(kTag, "cannot create an unpack folder in %s: %s", folder.c_str(), errnoText().c_str());
        return false;
    }
    const std::string staging = pattern + "/";
    const std::string unpacked = staging + limits.topFolder;
    const std::string target = folder + limits.topFolder;
    bool ok = extractArchive(zipPath, staging, limits);
    struct stat status;
    // An archive may pass extraction without its top folder: it can be empty, hold only
    // "__MACOSX", or have a plain file of that name. lstat also keeps a link from passing as the
    // folder.
    if (ok && !(::lstat(unpacked.c_str(), &status) == 0 && S_ISDIR(status.st_mode))) {
        ENG_LOGW(kTag, "%s holds no folder %s", zipPath, limits.topFolder.c_str());
        ok = false;
    }
    if (ok) {
        const int files = countFile(unpacked.c_str());
        if (files < limits.minFiles) {
            ENG_LOGW(kTag, "%s holds %d files in %s, fewer than the %d it should", zipPath, files,
                     limits.topFolder.c_str(), limits.minFiles);
            ok = false;
        }
    }
    if (ok) {
        // The old folder goes only after all checks have passed. It has to be gone by then,
        // because rename does not replace a directory that has entries.
        clearFolderPlace(target.c_str());
        ok = ::rename(unpacked.c_str(), target.c_str()) == 0;
        if (!ok) ENG_LOGW(kTag, "cannot move %s into place: %s", unpacked.c_str(), errnoText().c_str());
    }
    // Runs on success and failure alike; after a successful rename it clears away the emptied
    // staging folder.
    removeDir(staging.c_str());
    return ok;
}

void PrivateFileUtil::removeUnpackLeftovers(const char* destDir)
{
    // The bare prefix matches the staging folder of any archive, including one in use, so this
    // must not run while an unpack is under way in destDir.
    if (destDir) removeStaleStaging(withTrailingSlash(destDir), kStagingPrefix);
}

int PrivateFileUtil::count_file(const char* path)
{
    return path ? countFilesIn(openDirectoryNoFollow(path)) : 0;
}

int PrivateFileUtil::countFile(const char* path)
{
    return count_file(path);
}
