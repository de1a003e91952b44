// Decoding pictures from memory: only PNG and JPEG, and never more data than the header's size.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace bm {
namespace {

// Builds small PNG files in memory and hands them to Texture::FromEncoded, checking that a sound
// one decodes and that the others return null with a fitting reason in the error string. Be32
// appends a number high byte first, Chunk uses it to frame one typed block, and Png joins the
// blocks into a file whose inflated size the caller picks.
void Be32(std::vector<unsigned char>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

// The length counts the data alone, while the checksum covers type and data, so the two are joined
// in body first. The type must have at least four characters.
void Chunk(std::vector<unsigned char>& png, const char* type, const std::vector<unsigned char>& data) {
    Be32(png, static_cast<uint32_t>(data.size()));
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Be32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// An 8x8 RGB PNG whose pixel data inflates to `rawBytes` bytes of zeros (8 * 25 is exact).
std::vector<unsigned char> Png(size_t rawBytes) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> ihdr;
    Be32(ihdr, 8);
    Be32(ihdr, 8);
    // With 8-bit RGB, a row is one filter byte plus 8 * 3 colour bytes, 25 in all, and 8 rows need
    // exactly 200 bytes.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    std::vector<unsigned char> raw(rawBytes, 0), packed(compressBound(static_cast<uLong>(rawBytes)));
    // Goes in as the room available and comes back as the bytes written, so the resize below cuts
    // off the unused tail.
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});
    return png;
}

TEST(TextureTest, PicturesAreReadOnlyWhenTheyAreSoundPngOrJpeg) {
    std::string error;
    auto good = Png(8 * 25);
    auto t = Texture::FromEncoded(good.data(), good.size(), &error);
    ASSERT_NE(t, nullptr) << error;

    struct Case {
        const char* why;
        std::vector<unsigned char> bytes;
        const char* says;
    } cases[] = {
        {"data far past the header's size (a small file asking for much memory)", Png(8 * 25 * 1000),
         "larger than its size"},
        {"a portable graymap, which the decoder reads past its end",
         {'P', '5', '\n', '5', ' ', '5', '\n', '9', '9', '9'},
         "only PNG and JPEG"},
        {"not a picture at all", {'<', 'h', 't', 'm', 'l', '>'}, "only PNG and JPEG"},
    };
    for (const Case& c : cases) {
        // Cleared so that a message left by the previous case cannot satisfy this one.
        error.clear();
        EXPECT_EQ(Texture::FromEncoded(c.bytes.data(), c.bytes.size(), &error), nullptr) << c.why;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.why << ": " << error;
    }
}

}  // namespace
}  // namespace bm
