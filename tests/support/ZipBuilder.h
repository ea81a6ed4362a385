// Writes zip archives for tests, hostile ones included: any entry name
// ("../", absolute, over-long), entries in any order, directory entries,
// entries whose stored CRC is wrong, and archives cut short afterwards.
#pragma once

#include <cstddef>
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

    // Writes the archive; false (with the reason on stderr) on failure.
    bool writeTo(const std::string& path) const;

    // Keeps only the first keptBytes of the file at path.
    static bool truncate(const std::string& path, std::size_t keptBytes);

private:
    enum class Kind { File, Folder, BadCrcFile };
    struct Entry {
        Kind kind;
        std::string name;
        std::string data;
    };
    std::vector<Entry> entries_;
};

}  // namespace swtest
