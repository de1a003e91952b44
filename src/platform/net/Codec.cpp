/*
 * Wraps zlib and OpenSSL behind calls that take and return whole byte strings, keeping no state
 * between calls. Gunzip reports failure as no value, while Gzip reports it as an empty string.
 */
#include "platform/net/Codec.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <climits>

namespace bm {

std::string Codec::Gzip(std::string_view data) {
    z_stream z{};
    // 15 window bits plus 16 asks zlib for a gzip header and trailer instead of a zlib one.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound covers the worst case, so one deflate call with Z_FINISH can complete the
    // stream; the string is trimmed afterwards to the bytes written.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    // Even empty input compresses to a header and trailer, so an empty result can only mean
    // failure.
    return rc == Z_STREAM_END ? out : std::string();
}

std::optional<std::string> Codec::Gunzip(std::string_view data, std::size_t maxBytes) {
    z_stream z{};
    // 15 + 32: accept either a gzip or a zlib header.
    if (inflateInit2(&z, 15 + 32) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(chunk, sizeof chunk - z.avail_out);
        // Checked after each chunk, so the output passes maxBytes by at most 16384 bytes before
        // the loop gives up.
        if (out.size() > maxBytes) {
            rc = Z_MEM_ERROR;
            break;
        }
        // Spare output room is part of the test because a full chunk may leave output pending
        // inside zlib, which needs another pass even without input.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            rc = Z_DATA_ERROR;  // the input ended before the stream did
            break;
        }
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

std::string Codec::HmacSha256(std::string_view key, std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), digest, &size);
    return std::string(reinterpret_cast<char*>(digest), size);
}

std::string Codec::Base64(std::string_view data) {
    // Four characters for every three bytes begun, plus the NUL that EVP_EncodeBlock writes. 5
    // bytes reserve 4 * (7 / 3) + 1 = 9, and the resize then leaves 8.
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

}  // namespace bm
