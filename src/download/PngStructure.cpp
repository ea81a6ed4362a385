/*
 * Checks that a run of bytes is a well-formed PNG with a small state machine that accepts pieces
 * cut at any point. feed() moves through signature, chunk header, data and CRC, looping over the
 * last three for each chunk. Signature, headers and CRCs are gathered in held_ until complete,
 * while chunk data only runs through the CRC, apart from IHDR's, which is also kept. The first
 * problem stops the machine for good, and finish() gives the verdict once the last bytes are in.
 */
#include "download/PngStructure.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kHeaderSize = 8;  // length and type
constexpr std::size_t kCrcSize = 4;
constexpr std::size_t kIhdrSize = 13;
// Lengths above this are not allowed by the format.
constexpr std::uint32_t kMaxChunkLength = 0x7fffffffu;

// The casts come before the shifts because a byte of 0x80 or more, promoted to int and shifted by
// 24, would overflow it. Bytes 0, 0, 1, 2 give 258.
std::uint32_t bigEndian(const unsigned char* bytes)
{
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
}

bool isLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Exactly four bytes are compared, since type has no terminator.
bool isType(const unsigned char* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

// The bit depths each colour type allows.
bool validDepth(unsigned colourType, unsigned depth)
{
    switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// Empty when IHDR's fields are ones a decoder can take.
std::string ihdrProblem(const unsigned char* fields)
{
    // The 13 bytes are width (0-3), height (4-7), bit depth, colour type, compression, filter and
    // interlace.
    const std::uint32_t width = bigEndian(fields), height = bigEndian(fields + 4);
    if (width == 0 || height == 0 || width > kMaxChunkLength || height > kMaxChunkLength)
        return "IHDR gives a size of " + std::to_string(width) + " x " + std::to_string(height);
    // Palette pictures (type 3) stop at 8 bits, so type 3 with depth 16 is refused while type 0
    // with 16 passes.
    if (!validDepth(fields[9], fields[8]))
        return "IHDR gives colour type " + std::to_string(fields[9]) + " with bit depth " + std::to_string(fields[8]);
    if (fields[10] != 0 || fields[11] != 0 || fields[12] > 1) return "IHDR gives an unknown method";
    return {};
}

}  // namespace

void PngStructureCheck::feed(const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        switch (phase_) {
        case Phase::Failed: return;
        // Reached only when bytes are left over, so an empty feed after IEND does no harm.
        case Phase::Ended: failWith("data after IEND"); return;
        case Phase::Signature:
        case Phase::Header:
        case Phase::Crc: {
            const std::size_t want = phase_ == Phase::Signature ? sizeof kSignature
                                     : phase_ == Phase::Header  ? kHeaderSize
                                                                : kCrcSize;
            // Takes no more than the field still lacks: with 3 of 8 header bytes held and 20
            // arriving, 5 are taken and 15 stay for the next round.
            const std::size_t take = std::min(want - heldSize_, size);
            std::memcpy(held_ + heldSize_, data, take);
            heldSize_ += take;
            data += take;
            size -= take;
            if (heldSize_ < want) return;
            // Must be cleared before the next phase, which fills held_ from its start again.
            heldSize_ = 0;
            if (phase_ == Phase::Signature) {
                if (std::memcmp(held_, kSignature, sizeof kSignature) != 0) return failWith("no PNG signature");
                phase_ = Phase::Header;
            } else if (phase_ == Phase::Header) {
                takeHeader();
            } else {
                takeCrc();
            }
            break;
        }
        case Phase::Data: {
            // remaining_ is at most kMaxChunkLength, so take fits zlib's uInt.
            const std::size_t take = std::min<std::size_t>(remaining_, size);
            crc_ = crc32(crc_, data, static_cast<uInt>(take));
            // IHDR's fields are judged once its CRC is known good.
            if (isType(type_, "IHDR")) std::memcpy(ihdr_ + (length_ - remaining_), data, take);
            // Lowered only after the IHDR copy, whose offset is length_ - remaining_: if 5 of 13
            // bytes came first, the rest lands at 13 - 8 = 5. takeHeader() has already held IHDR
            // to 13 bytes, so the copy stays inside ihdr_.
            remaining_ -= static_cast<std::uint32_t>(take);
            data += take;
            size -= take;
            if (remaining_ == 0) enterCrc();
            break;
        }
        }
    }
}

void PngStructureCheck::takeHeader()
{
    length_ = bigEndian(held_);
    std::memcpy(type_, held_ + 4, 4);
    if (length_ > kMaxChunkLength) return failWith("a chunk length of " + std::to_string(length_));
    // Checked before chunkName() can put the type into a message.
    if (!std::all_of(type_, type_ + 4, isLetter)) return failWith("a chunk type that is not four letters");
    const bool header = isType(type_, "IHDR");
    // The first chunk must be IHDR and no later one may be, so the two conditions have to agree.
    if ((chunks_ == 0) != header) return failWith(header ? "a second IHDR" : chunkName() + " before IHDR");
    if (header && length_ != kIhdrSize) return failWith("IHDR of " + std::to_string(length_) + " bytes");
    if (isType(type_, "IEND") && length_ != 0) return failWith("IEND of " + std::to_string(length_) + " bytes");
    ++chunks_;
    // The CRC covers the type and the data but not the length, so it starts here with the type.
    crc_ = crc32(crc32(0L, Z_NULL, 0), type_, 4);
    remaining_ = length_;
    phase_ = Phase::Data;
    if (length_ == 0) enterCrc();
}

void PngStructureCheck::enterCrc()
{
    phase_ = Phase::Crc;
}

void PngStructureCheck::takeCrc()
{
    // crc_ is an unsigned long, which may be wider than the 32 bits stored in the file.
    if (bigEndian(held_) != (crc_ & 0xffffffffu)) return failWith(chunkName() + " fails its CRC");
    if (isType(type_, "IHDR")) {
        std::string problem = ihdrProblem(ihdr_);
        if (!problem.empty()) return failWith(std::move(problem));
    }
    if (isType(type_, "IDAT")) sawData_ = true;
    if (isType(type_, "IEND")) {
        // Ended is reached only through an IEND whose own CRC matched.
        phase_ = sawData_ ? Phase::Ended : Phase::Failed;
        if (!sawData_) problem_ = "no IDAT";
        return;
    }
    phase_ = Phase::Header;
}

void PngStructureCheck::failWith(std::string problem)
{
    phase_ = Phase::Failed;
    problem_ = std::move(problem);
}

std::string PngStructureCheck::chunkName() const
{
    return std::string(reinterpret_cast<const char*>(type_), 4);
}

std::string PngStructureCheck::finish() const
{
    // Any phase but these two means that the input stopped midway, including when nothing was fed.
    if (phase_ == Phase::Ended) return {};
    if (phase_ == Phase::Failed) return problem_;
    return "cut short";
}

std::string PngStructureCheck::check(const unsigned char* data, std::size_t size)
{
    PngStructureCheck checker;
    checker.feed(data, size);
    return checker.finish();
}
