// What the launcher checks before any play that could be lost: the folders
// and files the flags name, and that no other game plays on the same saves.
#pragma once

#include <string>

#include "runner/CommandLine.h"

namespace sw::runner {

// The first problem with what the flags name (the asset folder, the log
// tags, the recording's folder), as one line without the program's name;
// "" when there is none.
std::string checkFlags(const Options& options);

// Whether the game can create its save file in this folder (made if need
// be); the problem as one line, or "".
std::string checkWritableFolder(const std::string& folder);

// Holds an exclusive lock on a file in the writable folder while the game
// runs there. The kernel lets go of it when the process ends, however it
// ends, so a killed game never blocks the next one.
class WritableFolderLock {
public:
    static constexpr const char* kFileName = "sablewick.lock";

    WritableFolderLock() = default;
    ~WritableFolderLock();
    WritableFolderLock(const WritableFolderLock&) = delete;
    WritableFolderLock& operator=(const WritableFolderLock&) = delete;

    // False when another process holds it (`error` says so) or the file
    // cannot be opened.
    bool acquire(const std::string& folder, std::string& error);

private:
    int fd_ = -1;
};

}  // namespace sw::runner
