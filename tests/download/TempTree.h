// Temporary folders under /tmp and a picture of a whole tree, for checking
// exactly what an operation left on disk.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/ScratchDirectory.h"

namespace swtest {

// A fresh folder under /tmp (see ScratchDirectory: links inside are
// removed, never followed), with `/` to name what lies below it.
class TempDir : public ScratchDirectory {
public:
    TempDir() : ScratchDirectory("sw-download-", "/tmp") {}
    // path() + "/" + relative
    std::string operator/(const std::string& relative) const { return file(relative); }
};

inline bool writeFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    return static_cast<bool>(out);
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

inline bool pathExists(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

inline bool isDirectory(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Deterministic bytes of every value, so chunk boundaries show up in compares.
// The layout the unpack tests share: an empty writable folder "w" and,
// beside it, "outside/keep.png", which no unpack may touch.
inline void makeWritableBesideOutside(const TempDir& temp)
{
    ASSERT_EQ(::mkdir((temp / "w").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((temp / "outside").c_str(), 0755), 0);
    ASSERT_TRUE(writeFile(temp / "outside/keep.png", "outside data"));
}

inline std::string patternBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    unsigned value = 12345;
    for (char& byte : bytes) {
        value = value * 1103515245u + 12345u;
        byte = static_cast<char>(value >> 16);
    }
    return bytes;
}

// Every entry below root by relative path: "dir", "link -> target" or
// "file:" + contents. Links are described, never followed.
using TreePicture = std::map<std::string, std::string>;

inline TreePicture pictureOf(const std::string& root)
{
    TreePicture picture;
    std::error_code error;
    namespace fs = std::filesystem;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::none, error), end; it != end;
         it.increment(error)) {
        const std::string relative = it->path().lexically_relative(root).string();
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status))
            picture[relative] = "link -> " + fs::read_symlink(it->path()).string();
        else if (fs::is_directory(status))
            picture[relative] = "dir";
        else
            picture[relative] = "file:" + readFile(it->path().string());
    }
    return picture;
}

// The part of a picture that lies outside the folder prefix (relative to
// the picture's root, no trailing slash).
inline TreePicture outsideOf(const TreePicture& picture, const std::string& prefix)
{
    TreePicture outside;
    for (const auto& [path, what] : picture)
        if (path != prefix && path.rfind(prefix + "/", 0) != 0) outside[path] = what;
    return outside;
}

}  // namespace swtest
