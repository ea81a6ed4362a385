// Small PNG files for tests, built chunk by chunk so that a test can damage
// exactly one part: a real picture (RGBA, filter 0, deflated), and any
// chunk with the right CRC or a wrong one.
#pragma once

#include <cstdint>
#include <string>

namespace swtest {

// The eight signature bytes.
std::string pngSignature();
// One chunk: length, type, data and the CRC over type and data, flipped
// when badCrc is set.
std::string pngChunk(const std::string& type, const std::string& data, bool badCrc = false);
// IHDR's 13 bytes.
std::string pngHeaderFields(std::uint32_t width, std::uint32_t height, int bitDepth = 8, int colourType = 6);
// IDAT's data: the rows of an RGBA picture of that size, every byte `shade`.
std::string pngImageData(std::uint32_t width, std::uint32_t height, unsigned char shade = 0x80);
// A whole, valid RGBA picture; `extra` (whole chunks) goes before IEND.
std::string pngBytes(std::uint32_t width = 2, std::uint32_t height = 2, const std::string& extra = "");

}  // namespace swtest
