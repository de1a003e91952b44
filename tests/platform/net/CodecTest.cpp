// Wire encodings: gzip both ways, HMAC-SHA256 and base64 against published vectors.
#include <gtest/gtest.h>

#include <random>

#include "platform/net/Codec.h"

namespace bm {
namespace {

// Checks the codec from its results alone: gzip output has to unpack to the text it came from,
// spoiled streams have to come back as nullopt, and digests and base64 are compared with known
// answers. Hex writes each raw byte as two lowercase digits, high half first, so digests can be
// compared as text. It reads bytes as unsigned char because a negative value would index outside
// the digit table.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(CodecTest, GzipRoundTripsAndIsAGzipMember) {
    std::mt19937 random(7);
    // Random bytes hardly compress, unlike the 200000 equal letters, and the fixed seed repeats
    // the same input on each run.
    std::string noise(100000, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    for (const std::string& text : {std::string(), std::string("[{\"a\":1}]"), std::string(200000, 'x'), noise}) {
        std::string packed = Codec::Gzip(text);
        // A gzip member has at least a 10-byte header and an 8-byte trailer, even for empty text,
        // and the check also makes reading the first two bytes valid.
        ASSERT_GE(packed.size(), 18u);
        EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1f);
        EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x8b);
        // The limit equals the text's exact size, so a result that just fits must be accepted,
        // including zero bytes under a limit of 0.
        EXPECT_EQ(Codec::Gunzip(packed, text.size()), text);
    }
}

TEST(CodecTest, GunzipRefusesDamagedTruncatedAndOversizedStreams) {
    std::string packed = Codec::Gzip(std::string(5000, 'y'));
    std::string damaged = packed;
    damaged[packed.size() / 2] ^= 0x55;
    damaged[packed.size() - 3] ^= 0x55;  // the length trailer as well, so the damage cannot pass
    EXPECT_EQ(Codec::Gunzip(damaged, 1 << 20), std::nullopt);
    EXPECT_EQ(Codec::Gunzip(packed.substr(0, packed.size() - 4), 1 << 20), std::nullopt);
    EXPECT_EQ(Codec::Gunzip("not gzip at all", 1 << 20), std::nullopt);
    // The stream holds 5000 bytes, so a limit one lower must refuse it rather than return a
    // shortened text.
    EXPECT_EQ(Codec::Gunzip(packed, 4999), std::nullopt);
}

TEST(CodecTest, HmacSha256MatchesTheRfcVectors) {
    // RFC 4231, test cases 1 and 2.
    EXPECT_EQ(Hex(Codec::HmacSha256(std::string(20, '\x0b'), "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(Hex(Codec::HmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(CodecTest, Base64PadsToWholeQuads) {
    const std::pair<const char*, const char*> cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                                                         {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"}};
    for (auto [in, out] : cases) EXPECT_EQ(Codec::Base64(in), out) << in;
}

}  // namespace
}  // namespace bm
