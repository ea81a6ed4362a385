// PngStructureCheck: a whole picture passes however its bytes are split,
// and gives the CRC of the whole file; every kind of damage is named, a cut
// anywhere is refused.
#include "download/PngStructure.h"

#include "support/PngBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using swtest::pngBytes;
using swtest::pngChunk;
using swtest::pngHeaderFields;
using swtest::pngImageData;
using swtest::pngSignature;

namespace {

// Feeds PNG files built in memory to PngStructureCheck and compares the problem text it returns,
// where an empty string means the picture is whole. This helper checks a file in one call, while
// the test of split input drives feed() and finish() itself. Damaged files come either from
// patching bytes of a good picture or from joining chunks in a wrong order or with wrong fields.
std::string checked(const std::string& bytes)
{
    return PngStructureCheck::check(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The two parts are simply joined between signature and IEND, so passing them swapped gives a file
// with IDAT before IHDR.
std::string picture(const std::string& header, const std::string& middle)
{
    return pngSignature() + header + middle + pngChunk("IEND", "");
}

// Made for the same 3 x 2 size as kData, so a case using both is wrong only where it means to be.
const std::string kHeader = pngChunk("IHDR", pngHeaderFields(3, 2));
const std::string kData = pngChunk("IDAT", pngImageData(3, 2));

TEST(PngStructureTest, AWholePicturePassesInPiecesOfAnySize)
{
    const std::string bytes = pngBytes(3, 2, pngChunk("tEXt", "Title\0x") + pngChunk("swPd", std::string(300, 'p')));
    EXPECT_EQ(checked(bytes), "");
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // Both ends are included, so each of the two pieces is empty once.
    for (std::size_t split = 0; split <= bytes.size(); ++split) {
        // A new object for each split, since the check carries its state from one feed() to the
        // next.
        PngStructureCheck check;
        check.feed(data, split);
        check.feed(data + split, bytes.size() - split);
        ASSERT_EQ(check.finish(), "") << "split at " << split;
    }
    // Single bytes break up each length, type and CRC field, so the check has to carry partial
    // fields across calls.
    PngStructureCheck byteByByte;
    for (char c : bytes) byteByByte.feed(reinterpret_cast<const unsigned char*>(&c), 1);
    EXPECT_EQ(byteByByte.finish(), "");
}

TEST(PngStructureTest, EveryCutIsRefused)
{
    const std::string bytes = pngBytes();
    // Starts at the empty file and stops one byte short of the whole. Only a non-empty answer is
    // required, because the problem named may depend on where the cut falls.
    for (std::size_t kept = 0; kept < bytes.size(); ++kept)
        ASSERT_NE(checked(bytes.substr(0, kept)), "") << "kept " << kept << " of " << bytes.size();
}

TEST(PngStructureTest, DamageIsNamed)
{
    std::string flippedData = pngBytes();
    flippedData[flippedData.size() - 20] ^= 1;  // IDAT's last data byte
    std::string longerLength = pngBytes();
    // The signature takes 8 bytes and IHDR 25 (length 4, type 4, fields 13, CRC 4), so IDAT's
    // big-endian length starts at 33 and its lowest byte is at 36. The check then takes the first
    // CRC byte as data and reads the CRC one byte late.
    longerLength[8 + 25 + 3] += 1;  // IDAT's length one more than its data
    std::string pastTheEnd = pngBytes();
    pastTheEnd[8 + 25 + 2] += 1;  // IDAT's length 256 more: past the end of the file
    struct Case {
        const char* what;
        std::string bytes;
        std::string problem;
    };
    // The third argument of pngChunk spoils the CRC; without it a chunk with wrong fields still
    // has a matching one, so the field itself must be what is refused. The oversized length is
    // 0x80000000, one above the limit, and its string needs the explicit size 8 because it
    // contains zero bytes.
    const Case cases[] = {
        {"a changed signature byte", "\x89PNG\n\r\x1a\n" + pngBytes().substr(8), "no PNG signature"},
        {"a data byte changed", flippedData, "IDAT fails its CRC"},
        {"a length one more than the data", longerLength, "IDAT fails its CRC"},
        {"a length past the end of the file", pastTheEnd, "cut short"},
        {"IHDR's CRC", picture(pngChunk("IHDR", pngHeaderFields(3, 2), true), kData), "IHDR fails its CRC"},
        {"an ancillary chunk's CRC", picture(kHeader, pngChunk("tEXt", "a\0b", true) + kData), "tEXt fails its CRC"},
        {"IEND's CRC", pngSignature() + kHeader + kData + pngChunk("IEND", "", true), "IEND fails its CRC"},
        {"no IDAT", picture(kHeader, pngChunk("tEXt", "a\0b")), "no IDAT"},
        {"IDAT before IHDR", picture(kData, kHeader), "IDAT before IHDR"},
        {"a second IHDR", picture(kHeader, kHeader + kData), "a second IHDR"},
        {"a short IHDR", picture(pngChunk("IHDR", pngHeaderFields(3, 2).substr(0, 12)), kData), "IHDR of 12 bytes"},
        {"a width of 0", picture(pngChunk("IHDR", pngHeaderFields(0, 2)), kData), "IHDR gives a size of 0 x 2"},
        {"colour type 1", picture(pngChunk("IHDR", pngHeaderFields(3, 2, 8, 1)), kData),
         "IHDR gives colour type 1 with bit depth 8"},
        {"RGB of bit depth 4", picture(pngChunk("IHDR", pngHeaderFields(3, 2, 4, 2)), kData),
         "IHDR gives colour type 2 with bit depth 4"},
        {"a type that is not letters", picture(kHeader, pngChunk("ID@T", "x") + kData),
         "a chunk type that is not four letters"},
        {"a length over 2^31 - 1", picture(kHeader, std::string("\x80\0\0\0IDAT", 8)), "a chunk length of 2147483648"},
        {"IEND with data", pngSignature() + kHeader + kData + pngChunk("IEND", "x"), "IEND of 1 bytes"},
        {"a byte after IEND", pngBytes() + "x", "data after IEND"},
        {"an empty file", "", "cut short"},
    };
    for (const Case& c : cases) EXPECT_EQ(checked(c.bytes), c.problem) << c.what;
}

}  // namespace
