#include "support/ZipBuilder.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdio>

namespace swtest {

ZipBuilder& ZipBuilder::file(std::string name, std::string data)
{
    entries_.push_back({Kind::File, std::move(name), std::move(data)});
    return *this;
}

ZipBuilder& ZipBuilder::folder(std::string name)
{
    if (name.empty() || name.back() != '/') name += '/';
    entries_.push_back({Kind::Folder, std::move(name), {}});
    return *this;
}

ZipBuilder& ZipBuilder::fileWithBadCrc(std::string name, std::string data)
{
    entries_.push_back({Kind::BadCrcFile, std::move(name), std::move(data)});
    return *this;
}

bool ZipBuilder::writeTo(const std::string& path) const
{
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!archive) {
        std::fprintf(stderr, "ZipBuilder: cannot create %s\n", path.c_str());
        return false;
    }
    bool ok = true;
    for (const Entry& entry : entries_) {
        zip_fileinfo info{};
        const bool raw = entry.kind == Kind::BadCrcFile;
        const int method = entry.kind == Kind::File ? Z_DEFLATED : 0;
        const int level = entry.kind == Kind::File ? Z_DEFAULT_COMPRESSION : 0;
        if (zipOpenNewFileInZip2_64(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                    level, raw ? 1 : 0, 0) != ZIP_OK ||
            zipWriteInFileInZip(archive, entry.data.data(), static_cast<unsigned>(entry.data.size())) != ZIP_OK) {
            ok = false;
            break;
        }
        int closed;
        if (raw) {
            const uLong rightCrc = crc32(0L, reinterpret_cast<const Bytef*>(entry.data.data()),
                                         static_cast<uInt>(entry.data.size()));
            closed = zipCloseFileInZipRaw64(archive, entry.data.size(), rightCrc ^ 0x5a5a5a5aUL);
        } else {
            closed = zipCloseFileInZip(archive);
        }
        if (closed != ZIP_OK) {
            ok = false;
            break;
        }
    }
    if (zipClose(archive, nullptr) != ZIP_OK) ok = false;
    if (!ok) std::fprintf(stderr, "ZipBuilder: cannot write %s\n", path.c_str());
    return ok;
}

bool ZipBuilder::truncate(const std::string& path, std::size_t keptBytes)
{
    return ::truncate(path.c_str(), static_cast<off_t>(keptBytes)) == 0;
}

}  // namespace swtest
