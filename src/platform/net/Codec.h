#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bm {

/// Byte encodings used on the wire: gzip bodies, HMAC-SHA256 signatures and base64.
class Codec {
public:
    /// `data` compressed as one gzip member.
    static std::string Gzip(std::string_view data);
    /// The bytes of a gzip (or zlib) stream, or nothing when it is damaged or would grow beyond
    /// `maxBytes`.
    static std::optional<std::string> Gunzip(std::string_view data, std::size_t maxBytes);
    /// The 32 raw bytes of HMAC-SHA256 of `data` under `key`.
    static std::string HmacSha256(std::string_view key, std::string_view data);
    /// Standard base64 with padding.
    static std::string Base64(std::string_view data);
};

}  // namespace bm
