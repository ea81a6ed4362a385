// Writes zip archives for tests, hostile ones included: any entry name
// ("../", absolute, over-long), entries in any order, directory entries,
// entries whose stored CRC is wrong, raw entries whose method, flags or
// declared size lie, and archives cut short afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace swtest {

class ZipBuilder {
public:
    // A deflated file entry.
    ZipBuilder& file(std::string name, std::string data);
    // A directory entry; a trailing "/" is added when missing.
    ZipBuilder& folder(std::string name);
    // A stored file entry whose recorded CRC does not match its data.
    ZipBuilder& fileWithBadCrc(std::string name, std::string data);
    // A stored entry written as it stands, with the right CRC, but claiming
    // `method`, the general-purpose `flags` and a declared size of
    // data.size() + sizeDelta.
    ZipBuilder& rawFile(std::string name, std::string data, int method, int flags = 0, std::int64_t sizeDelta = 0);

    // Writes the archive; false (with the reason on stderr) on failure.
    bool writeTo(const std::string& path) const;

    // Keeps only the first keptBytes of the file at path.
    static bool truncate(const std::string& path, std::size_t keptBytes);

private:
    // Writes method into the local and central headers of the entry name.
    static bool setMethod(const std::string& path, const std::string& name, int method);

    enum class Kind { File, Folder, BadCrcFile, Raw };
    struct Entry {
        Kind kind;
        std::string name;
        std::string data;
        int method = 0;
        int flags = 0;
        std::int64_t sizeDelta = 0;  // 64 bits where long has 32
    };
    std::vector<Entry> entries_;
};

}  // namespace swtest
