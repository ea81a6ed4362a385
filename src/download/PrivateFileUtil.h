// File-system helpers of the resource download: directories, tree removal
// and counting, and unpacking a zip archive.
//
// Tree walks never follow a symbolic link, not even one given as the top
// path: a link is an entry of its own (counted as a file, unlinked, never
// walked). Unpacking treats the archive as outside input: no entry can write
// anywhere but below the destination folder.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

// What an archive may hold; the defaults allow anything.
struct UnzipLimits {
    // Every entry lies below this folder ("__MACOSX" aside); empty: anywhere.
    std::string topFolder;
    // The entries' sizes added up, as declared and as read.
    std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max();
    // Entries of the archive, folders included.
    std::uint64_t maxEntries = std::numeric_limits<std::uint64_t>::max();
    // Files topFolder must hold at least, counted as countFile counts them:
    // an archive that unpacks cleanly may still be short of its pictures.
    int minFiles = 0;
    // Every ".png" entry must pass PngStructureCheck (signature, chunk
    // lengths and CRCs), so a damaged picture fails the unpack.
    bool checkPictures = false;
};

class PrivateFileUtil {
public:
    PrivateFileUtil() = delete;

    // Creates one directory (not its parents) with mode 0700. True when it
    // was created or a directory is already there.
    static bool createDirectory(const char* path);

    // Unlinks every entry that is not a directory, in path and below it;
    // the directories stay.
    static void delete_file(const char* path);
    // Removes the (by now empty) directories below path, deepest first, then
    // path itself.
    static void delete_dir(const char* path);
    // Removes the whole tree. A missing tree is no error.
    static void removeDir(const char* path);
    // removeDir, or, when a file or a link stands where the folder belongs,
    // unlinks that (never following a link).
    static void clearFolderPlace(const char* path);
    // createDirectory, after unlinking a file or link in the folder's place.
    static bool makeFolderInPlace(const char* path);

    // Unpacks zipPath into destDir (created if missing; its parent must
    // exist). Folders are created only from the archive's own directory
    // entries. Fails on the first entry that cannot be written safely:
    // an absolute name, a ".." component, a name of 512 bytes or more, a
    // symbolic link on disk in its way, a missing parent folder, a control
    // character in a name, a second entry of the same name, an encrypted
    // entry, a method other than stored or deflate, unreadable data, data
    // that is not of its declared size or fails its CRC check (both always
    // checked). A file already at an entry's place is
    // replaced, never written through. An archive cut short fails before
    // anything is written. Entries written before a failure stay; the
    // failing entry leaves no file. Always removes destDir's "__MACOSX"
    // folder; unlinks the archive when deleteZip is set and all went well.
    static bool unzipFileToDir(const char* zipPath, const char* destDir, bool deleteZip);
    // Unpacks an archive that holds limits.topFolder at its top into destDir
    // (made a folder if needed) all or nothing: into a fresh folder beside
    // it, checked as unzipFileToDir does and against limits, and only then
    // moved into place of destDir/topFolder, replacing whatever was there.
    // A failure changes nothing in destDir; unpack folders a killed run
    // left are removed first.
    static bool unpackFolderArchive(const char* zipPath, const char* destDir, const UnzipLimits& limits);
    // Removes every unpack folder (of any archive) that a killed run left in
    // destDir; run at launch, before anything unpacks there.
    static void removeUnpackLeftovers(const char* destDir);

    // Files in the tree below path (symbolic links count as files, ".DS_Store"
    // does not); 0 when path is not a directory.
    static int count_file(const char* path);
    static int countFile(const char* path);
};
