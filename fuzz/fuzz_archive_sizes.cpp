// Archives whose size fields lie: a good archive of one top folder, made
// once, with the fuzzer's values written into the compressed and
// uncompressed sizes of its local and central headers. The folder unpack
// either fails and leaves the resource folder as it was (empty), or
// succeeds with every file exactly as packed: the CRC and the declared
// size are checked whatever the fields say.
#include <minizip/zip.h>

#include <cstring>
#include <map>

#include "download/PrivateFileUtil.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr const char* kTop = "stage_01_mon";
const std::map<std::string, std::string>& members()
{
    static const std::map<std::string, std::string> files = {
        {"stage_01_mon/a.png", std::string(3000, 'a')},
        {"stage_01_mon/b.png", "a short picture"},
        {"stage_01_mon/stage/c.png", std::string(700, 'c') + std::string(700, 'd')},
    };
    return files;
}

std::string makeArchive(const std::string& path)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) swfuzz::fail("cannot create the archive");
    auto add = [&](const std::string& name, const std::string& data, int method) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                  method ? Z_DEFAULT_COMPRESSION : 0, 0) != ZIP_OK ||
            zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK)
            swfuzz::fail("cannot write the archive");
    };
    add(std::string(kTop) + "/", "", 0);
    add(std::string(kTop) + "/stage/", "", 0);
    int n = 0;
    for (const auto& [name, data] : members()) add(name, data, n++ % 2 ? Z_DEFLATED : 0);
    if (zipClose(zip, nullptr) != ZIP_OK) swfuzz::fail("cannot close the archive");
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Offsets of every 32-bit size field: local headers at +18 and +22,
// central ones at +20 and +24.
std::vector<std::size_t> sizeFields(const std::string& bytes)
{
    std::vector<std::size_t> fields;
    for (std::size_t at = 0; at + 46 <= bytes.size(); ++at) {
        if (bytes.compare(at, 4, "PK\x03\x04", 4) == 0) fields.insert(fields.end(), {at + 18, at + 22});
        if (bytes.compare(at, 4, "PK\x01\x02", 4) == 0) fields.insert(fields.end(), {at + 20, at + 24});
    }
    return fields;
}

struct Good {
    std::string bytes;
    std::vector<std::size_t> fields;
};

const Good& good()
{
    static const Good archive = [] {
        Good made;
        made.bytes = makeArchive(swfuzz::Scratch::instance().file("good.zip"));
        made.fields = sizeFields(made.bytes);
        return made;
    }();
    return archive;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::quietLog();
    good();
    return 0;
}

// The input: 5 bytes a lie, a field chosen by the first, its new value the
// next four (little-endian).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const swfuzz::Scratch& scratch = swfuzz::Scratch::instance();
    scratch.clear();
    std::string bytes = good().bytes;
    for (size_t at = 0; at + 5 <= size; at += 5) {
        const std::size_t field = good().fields[data[at] % good().fields.size()];
        std::memcpy(&bytes[field], data + at + 1, 4);
    }
    if (!scratch.write("in.zip", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        swfuzz::fail("cannot write the input");
    const std::string resource = scratch.file("resource") + "/";
    const UnzipLimits limits{.topFolder = kTop, .maxBytes = 64 * 1024, .maxEntries = 8};
    const bool ok = PrivateFileUtil::unpackFolderArchive(scratch.file("in.zip").c_str(), resource.c_str(), limits);

    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(resource)) {
        const std::string relative = entry.path().lexically_relative(resource).string();
        if (relative != kTop && relative.rfind(std::string(kTop) + "/", 0) != 0)
            swfuzz::fail("something beside the top folder");
        if (!entry.is_regular_file()) continue;
        ++files;
        auto member = members().find(relative);
        if (member == members().end()) swfuzz::fail("a file the archive does not hold");
        if (readAll(entry.path().string()) != member->second) swfuzz::fail("a file unlike the one packed");
    }
    if (!ok && files != 0) swfuzz::fail("a failed unpack left files");
    if (ok && files != static_cast<int>(members().size())) swfuzz::fail("an unpack that succeeded lost files");
    return 0;
}
