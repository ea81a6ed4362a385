// The structure of a PNG file, checked as its bytes go by and without
// decoding it: the unpack refuses a picture that arrived damaged before the
// game ever shows a blank in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class PngStructureCheck {
public:
    // The next bytes of the file, in order; pieces of any size.
    void feed(const unsigned char* data, std::size_t size);
    // Empty when the bytes fed make a whole PNG: its signature, an IHDR of
    // sane fields first, every chunk's length and CRC right, some IDAT,
    // and IEND last with nothing after it. Otherwise what is wrong.
    std::string finish() const;

    // The whole check on one file's bytes.
    static std::string check(const unsigned char* data, std::size_t size);

private:
    enum class Phase { Signature, Header, Data, Crc, Ended, Failed };

    void takeHeader();
    void takeCrc();
    void enterCrc();
    void failWith(std::string problem);
    std::string chunkName() const;

    Phase phase_ = Phase::Signature;
    unsigned char held_[8] = {};  // the signature, a chunk header or a CRC
    unsigned char ihdr_[13] = {};
    std::size_t heldSize_ = 0;
    std::uint32_t remaining_ = 0;  // of the current chunk's data
    std::uint32_t length_ = 0;
    unsigned char type_[4] = {};
    unsigned long crc_ = 0;       // of the chunk's type and data
    unsigned chunks_ = 0;
    bool sawData_ = false;
    std::string problem_;
};
