/*
 * Queues entries in memory and turns them into a zip file through minizip when writeTo runs. The
 * adding calls only append to entries_ and return the builder, so they chain, and the archive
 * keeps their order. The two lying kinds pass through minizip's raw mode, where the caller
 * supplies the CRC and size. Methods minizip will not write are patched into the finished file by
 * setMethod, so that step has to follow zipClose.
 */
#include "support/ZipBuilder.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace swtest {

ZipBuilder& ZipBuilder::file(std::string name, std::string data)
{
    entries_.push_back({Kind::File, std::move(name), std::move(data)});
    return *this;
}

ZipBuilder& ZipBuilder::folder(std::string name)
{
    // An empty name becomes "/", and testing for it first keeps back() off an empty string.
    if (name.empty() || name.back() != '/') name += '/';
    entries_.push_back({Kind::Folder, std::move(name), {}});
    return *this;
}

ZipBuilder& ZipBuilder::fileWithBadCrc(std::string name, std::string data)
{
    entries_.push_back({Kind::BadCrcFile, std::move(name), std::move(data)});
    return *this;
}

ZipBuilder& ZipBuilder::rawFile(std::string name, std::string data, int method, int flags, std::int64_t sizeDelta)
{
    entries_.push_back({Kind::Raw, std::move(name), std::move(data), method, flags, sizeDelta});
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
        // Raw mode writes the bytes untouched and takes CRC and size at closing, which is what
        // lets both be chosen here.
        const bool raw = entry.kind == Kind::BadCrcFile || entry.kind == Kind::Raw;
        // The writer knows stored and deflate only; other methods are put in afterwards.
        const int method = entry.kind == Kind::File ? Z_DEFLATED : entry.method == Z_DEFLATED ? Z_DEFLATED : 0;
        const int level = entry.kind == Kind::File ? Z_DEFAULT_COMPRESSION : 0;
        if (zipOpenNewFileInZip4_64(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                    level, raw ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                    0, static_cast<uLong>(entry.flags), 0) != ZIP_OK ||
            zipWriteInFileInZip(archive, entry.data.data(), static_cast<unsigned>(entry.data.size())) != ZIP_OK) {
            ok = false;
            break;
        }
        int closed;
        if (raw) {
            const uLong rightCrc = crc32(0L, reinterpret_cast<const Bytef*>(entry.data.data()),
                                         static_cast<uInt>(entry.data.size()));
            const bool badCrc = entry.kind == Kind::BadCrcFile;
            // Signed arithmetic lets the delta go below zero: 10 bytes with a delta of -4 are
            // declared as 6.
            const auto declared = static_cast<ZPOS64_T>(static_cast<std::int64_t>(entry.data.size()) + entry.sizeDelta);
            // XOR with a nonzero constant changes the value whatever the CRC is, so the bad one
            // can never match by chance.
            closed = zipCloseFileInZipRaw64(archive, declared, badCrc ? rightCrc ^ 0x5a5a5a5aUL : rightCrc);
        } else {
            closed = zipCloseFileInZip(archive);
        }
        if (closed != ZIP_OK) {
            ok = false;
            break;
        }
    }
    // Closing writes the central directory and releases the handle, so it also runs after a failed
    // entry.
    if (zipClose(archive, nullptr) != ZIP_OK) ok = false;
    for (const Entry& entry : entries_) {
        if (ok && entry.kind == Kind::Raw && entry.method != 0 && entry.method != Z_DEFLATED)
            ok = setMethod(path, entry.name, entry.method);
    }
    if (!ok) std::fprintf(stderr, "ZipBuilder: cannot write %s\n", path.c_str());
    return ok;
}

bool ZipBuilder::setMethod(const std::string& path, const std::string& name, int method)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Zip fields are little-endian. The unsigned char casts stop bytes above 0x7f from being
    // sign-extended into the high bits.
    auto at16 = [&](std::size_t pos) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[pos]) |
                                        static_cast<unsigned char>(bytes[pos + 1]) << 8);
    };
    auto put16 = [&](std::size_t pos, int value) {
        bytes[pos] = static_cast<char>(value & 0xff);
        bytes[pos + 1] = static_cast<char>((value >> 8) & 0xff);
    };
    const std::string central("PK\x01\x02", 4);
    for (std::size_t pos = bytes.find(central); pos != std::string::npos; pos = bytes.find(central, pos + 4)) {
        // The name follows the 46 fixed bytes of a central header, and its length is at offset 28.
        // Comparing the length too keeps "a" from matching an entry called "ab".
        if (pos + 46 > bytes.size() || bytes.compare(pos + 46, name.size(), name) != 0 || at16(pos + 28) != name.size())
            continue;
        // The local header's offset is 32 bits wide, low half first: halves 0x0010 and 0x0001 give
        // 0x10010.
        const std::size_t local = at16(pos + 42) | at16(pos + 44) << 16;
        // The method is stored twice, at 10 in the central header and at 8 in the local one, and
        // both must agree.
        put16(pos + 10, method);
        put16(local + 8, method);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    }
    return false;
}

bool ZipBuilder::truncate(const std::string& path, std::size_t keptBytes)
{
    // The leading :: picks the system call. Without it the name would find this member, and the
    // call would recurse.
    return ::truncate(path.c_str(), static_cast<off_t>(keptBytes)) == 0;
}

}  // namespace swtest
