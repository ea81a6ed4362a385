// The picture decoder on pictures nobody here wrote: the PNG suite and the
// damaged pictures beside it, as Go's image/png tests keep them (Debian's
// golang-src, /usr/share/go-*/src/image/png/testdata). Every suite picture
// decodes, whole and band by band, to the pixels SDL_image (libpng) gives;
// every damaged one (but a palette index past the palette, which libpng
// reads as black too) is refused with one line naming it. The reference is
// libpng as SDL_image asks it (SDL_image itself where it is exact).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/sdl/PictureDecoder.h"
#include "objects/LogCapture.h"
#include "support/PictureReading.h"

namespace fs = std::filesystem;

namespace {

// The newest Go's testdata folder, or empty.
std::string goPngTestdata()
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/share", error)) {
        const std::string name = entry.path().filename().string();
        const fs::path testdata = entry.path() / "src/image/png/testdata";
        if (name.rfind("go-", 0) == 0 && fs::is_directory(testdata / "pngsuite")) found.push_back(testdata.string());
    }
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.back();
}

std::vector<std::string> picturesIn(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".png" && name.rfind(prefix, 0) == 0) paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Grey with a tRNS chunk: SDL_image gives it as RGB565 with a colour key.
bool hasGreyTransparentColour(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool grey = bytes.size() > 25 && (bytes[25] == 0 || bytes[25] == 4);
    return grey && bytes.find("tRNS") != std::string::npos;
}

class PngSuiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testdata_ = goPngTestdata();
        ASSERT_FALSE(testdata_.empty()) << "Go's image/png testdata is missing: scripts/install-deps.sh installs golang-src";
    }
    std::string testdata_;
    const sw::backends::PictureDecoder decoder_;
};

TEST_F(PngSuiteTest, EverySuitePictureDecodesAsLibpngDecodesIt)
{
    const std::vector<std::string> suite = picturesIn(testdata_ + "/pngsuite", "");
    EXPECT_GE(suite.size(), 30u);
    for (const std::string& path : suite) {
        SCOPED_TRACE(path);
        const eng::Image reference = swtest::readWithLibpng(path);
        ASSERT_GT(reference.width, 0) << "libpng cannot read it";
        // SDL_image agrees wherever it hands the picture over whole.
        if (!hasGreyTransparentColour(path)) {
            EXPECT_TRUE(swtest::readWithSdlImage(path).pixels == reference.pixels);
        }
        // Only the pack's kind of picture is decoded in bands of a few rows.
        swtest::expectDecodesAs(decoder_, path, reference, false);
    }
}

// Go refuses a palette index past the palette; libpng reads it as opaque
// black, and so does the decoder (it once read whatever was on the stack).
TEST_F(PngSuiteTest, APaletteIndexPastThePaletteReadsAsLibpngReadsIt)
{
    const std::string path = testdata_ + "/invalid-palette.png";
    const eng::Image reference = swtest::readWithLibpng(path);
    ASSERT_GT(reference.width, 0);
    eng::Image ours;
    ASSERT_TRUE(decoder_.decode(path, ours));
    EXPECT_TRUE(ours.pixels == reference.pixels);
}

TEST_F(PngSuiteTest, EveryDamagedPictureIsRefusedWithItsLine)
{
    const std::vector<std::string> damaged = picturesIn(testdata_, "invalid-");
    EXPECT_GE(damaged.size(), 5u);
    for (const std::string& path : damaged) {
        if (path.find("invalid-palette") != std::string::npos) continue;
        SCOPED_TRACE(path);
        LogCapture log;
        eng::Image whole;
        EXPECT_FALSE(decoder_.decode(path, whole));
        swtest::BandRecorder bands;
        EXPECT_FALSE(decoder_.decodeRows(path, bands));
        EXPECT_EQ(log.count("E/Render: cannot read " + path + ": "), 2u);
    }
}

}  // namespace
