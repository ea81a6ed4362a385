/*
 * Encodes an RGBA image as a PNG file. Each row goes through RowFilter, which codes it against the
 * row before, then through ImageDataStream, which compresses it and cuts the output into chunks,
 * and ChunkWriter frames each chunk with its length and checksum. Rows must be added from the top
 * down, since the filter and the compressor both carry state from one row to the next. The stream
 * has to be finished after the last row and before the end chunk is written.
 */
#include "backends/sdl/PngWriter.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace sw::backends {

namespace {

constexpr std::size_t kBytesPerPixel = 4;
constexpr std::size_t kImageDataChunkBytes = 64 * 1024;

// Shifts rather than copies, so the host's byte order does not matter: 640 becomes 00 00 02 80.
void putBigEndian(uint32_t value, unsigned char* at)
{
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

// Chunks (length, type, data, checksum) to an open file; the first failed
// write fails every later one.
class ChunkWriter {
public:
    explicit ChunkWriter(FILE* file) : file_(file) {}

    bool write(const char (&type)[5], const unsigned char* data, std::size_t size)
    {
        unsigned char head[8];
        putBigEndian(static_cast<uint32_t>(size), head);
        std::memcpy(head + 4, type, 4);
        uLong crc = crc32(0, head + 4, 4);
        // The checksum covers the type and the data, not the length. The size test matters for the
        // end chunk: given a null buffer, crc32 returns its start value and the type's checksum
        // would be lost.
        if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
        unsigned char tail[4];
        putBigEndian(static_cast<uint32_t>(crc), tail);
        ok_ = ok_ && std::fwrite(head, 1, sizeof head, file_) == sizeof head &&
              (size == 0 || std::fwrite(data, 1, size, file_) == size) &&
              std::fwrite(tail, 1, sizeof tail, file_) == sizeof tail;
        return ok_;
    }

private:
    FILE* file_;
    bool ok_ = true;
};

// zlib's output gathered into image data chunks of a fixed size.
class ImageDataStream {
public:
    explicit ImageDataStream(ChunkWriter& chunks) : chunks_(chunks), out_(kImageDataChunkBytes)
    {
        // If this fails, every add and finish returns false and the destructor has no stream to
        // end.
        ready_ = deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK;
    }
    ~ImageDataStream()
    {
        if (ready_) deflateEnd(&stream_);
    }
    ImageDataStream(const ImageDataStream&) = delete;
    ImageDataStream& operator=(const ImageDataStream&) = delete;

    bool add(const unsigned char* data, std::size_t size) { return deflateInto(data, size, Z_NO_FLUSH); }
    // When the last bytes exactly filled a chunk, it has already been written and used_ is 0, so
    // no empty chunk follows.
    bool finish() { return deflateInto(nullptr, 0, Z_FINISH) && (used_ == 0 || flushChunk()); }

private:
    bool deflateInto(const unsigned char* data, std::size_t size, int flush)
    {
        if (!ready_) return false;
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        // A full buffer may mean that deflate holds more output, so it is written out and deflate
        // is called again. The loop ends only with room left over and the input used up or, when
        // finishing, the stream ended. Z_BUF_ERROR only means no progress was possible, so it is
        // not treated as a failure.
        for (;;) {
            stream_.next_out = out_.data() + used_;
            stream_.avail_out = static_cast<uInt>(out_.size() - used_);
            const int status = deflate(&stream_, flush);
            used_ = out_.size() - stream_.avail_out;
            if (status == Z_STREAM_ERROR) return false;
            if (used_ == out_.size()) {
                if (!flushChunk()) return false;
                continue;
            }
            if (flush == Z_FINISH ? status == Z_STREAM_END : stream_.avail_in == 0) return true;
        }
    }
    bool flushChunk()
    {
        const bool ok = chunks_.write("IDAT", out_.data(), used_);
        used_ = 0;
        return ok;
    }

    ChunkWriter& chunks_;
    z_stream stream_{};
    bool ready_ = false;
    std::vector<unsigned char> out_;
    std::size_t used_ = 0;
};

// Picks the neighbour nearest to left + above - aboveLeft. For 10, 20 and 12 the estimate is 18,
// the distances are 8, 2 and 6, and above wins. The order on ties is part of the format, as a
// reader must repeat the same choice.
int paeth(int left, int above, int aboveLeft)
{
    const int estimate = left + above - aboveLeft;
    const int toLeft = std::abs(estimate - left), toAbove = std::abs(estimate - above),
              toAboveLeft = std::abs(estimate - aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft) return left;
    return toAbove <= toAboveLeft ? above : aboveLeft;
}

// The five filters of the format, by their numbers: each row goes out with
// the one whose bytes, read as signed, sum to the least (the usual choice).
class RowFilter {
public:
    explicit RowFilter(std::size_t rowBytes) : above_(rowBytes, 0)
    {
        for (auto& candidate : candidates_) candidate.resize(rowBytes + 1);
    }

    // The filtered row, its filter's number first.
    const std::vector<unsigned char>& filter(const unsigned char* row)
    {
        // A cost of -1 means no candidate yet. The strict comparison keeps the lowest filter
        // number on a tie, so an all-zero first row goes out with filter 0.
        std::size_t best = 0;
        long bestCost = -1;
        for (std::size_t type = 0; type < candidates_.size(); ++type) {
            const long cost = fill(static_cast<int>(type), row, candidates_[type]);
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                best = type;
            }
        }
        // The unfiltered row is kept, because a reader predicts from bytes it has already
        // restored. The returned reference holds its contents only until the next call.
        std::memcpy(above_.data(), row, above_.size());
        return candidates_[best];
    }

private:
    long fill(int type, const unsigned char* row, std::vector<unsigned char>& out) const
    {
        out[0] = static_cast<unsigned char>(type);
        long cost = 0;
        for (std::size_t i = 0; i < above_.size(); ++i) {
            const int left = i >= kBytesPerPixel ? row[i - kBytesPerPixel] : 0;
            const int above = above_[i];
            const int aboveLeft = i >= kBytesPerPixel ? above_[i - kBytesPerPixel] : 0;
            int predicted = 0;
            switch (type) {
                case 1: predicted = left; break;
                case 2: predicted = above; break;
                case 3: predicted = (left + above) / 2; break;
                case 4: predicted = paeth(left, above, aboveLeft); break;
                default: break;
            }
            // The difference wraps at 256, which a reader undoes by adding: 5 predicted as 10
            // gives 251, which counts as -5 and costs 5.
            const auto value = static_cast<unsigned char>(row[i] - predicted);
            out[i + 1] = value;
            cost += std::abs(static_cast<int>(static_cast<signed char>(value)));
        }
        return cost;
    }

    std::vector<unsigned char> above_;
    std::array<std::vector<unsigned char>, 5> candidates_;
};

bool writeRows(const eng::Image& image, FILE* file)
{
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::fwrite(kSignature, 1, sizeof kSignature, file) != sizeof kSignature) return false;
    ChunkWriter chunks(file);
    unsigned char header[13];
    putBigEndian(static_cast<uint32_t>(image.width), header);
    putBigEndian(static_cast<uint32_t>(image.height), header + 4);
    const unsigned char depthAndKind[5] = {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, filtered, not interlaced
    std::memcpy(header + 8, depthAndKind, sizeof depthAndKind);
    if (!chunks.write("IHDR", header, sizeof header)) return false;

    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * kBytesPerPixel;
    RowFilter filter(rowBytes);
    ImageDataStream data(chunks);
    for (int y = 0; y < image.height; ++y) {
        // Rows are read as tightly packed, so pixels must hold width * height * 4 bytes.
        const std::vector<unsigned char>& row = filter.filter(image.pixels.data() + y * rowBytes);
        if (!data.add(row.data(), row.size())) return false;
    }
    return data.finish() && chunks.write("IEND", nullptr, 0);
}

}  // namespace

bool writePng(const eng::Image& image, const std::string& path)
{
    // Written beside its place and moved there whole: a failed write
    // leaves any earlier file of that name as it was.
    const std::string part = path + ".part";
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(part.c_str(), "wb"), std::fclose);
    if (!file) return false;
    const bool written = writeRows(image, file.get());
    // Buffered bytes may reach the disk only on closing, so its result counts too. release keeps
    // the pointer from closing the file a second time, and the move waits until the file is
    // complete.
    const bool closed = std::fclose(file.release()) == 0;
    if (written && closed && std::rename(part.c_str(), path.c_str()) == 0) return true;
    std::remove(part.c_str());
    return false;
}

}  // namespace sw::backends
