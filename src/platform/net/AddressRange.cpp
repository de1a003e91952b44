/*
 * Sorts addresses by where they lead, working on text and bytes alone without any name lookup. A
 * URL is cut down to its host, the host is tried as a numeric address, and the parsed bytes go to
 * the IPv4 or IPv6 rules. IPv6 forms that carry an IPv4 address hand those four bytes to the IPv4
 * rules, so both spellings get the same answer. The rules run top down and the first match wins,
 * with Public as what remains.
 */
#include "platform/net/AddressRange.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace bm {

AddressRange RangeOfIPv4(const std::uint8_t (&b)[4]) {
    if (b[0] == 127 || b[0] == 0) return AddressRange::Loopback;  // 0.0.0.0 reaches this machine's listeners
    if (b[0] == 169 && b[1] == 254) return AddressRange::LinkLocal;
    // The masks keep only the prefix bits of the second byte: 172.20.x.x matches because 20 & 0xF0
    // is 16, while 172.32.x.x gives 32 and doesn't.
    if (b[0] == 10 || (b[0] == 172 && (b[1] & 0xF0) == 16) || (b[0] == 192 && b[1] == 168) ||
        (b[0] == 100 && (b[1] & 0xC0) == 64) || (b[0] == 198 && (b[1] & 0xFE) == 18) ||
        (b[0] == 192 && b[1] == 0 && b[2] == 0))
        return AddressRange::Private;
    if (b[0] >= 224) return AddressRange::Special;
    return AddressRange::Public;
}

AddressRange RangeOfIPv6(const std::uint8_t (&b)[16]) {
    // Tests bytes from `from` up to but not including `to`.
    auto zeros = [&](int from, int to) { return std::all_of(b + from, b + to, [](std::uint8_t x) { return x == 0; }); };
    auto inner = [&](int at) {
        const std::uint8_t v4[4] = {b[at], b[at + 1], b[at + 2], b[at + 3]};
        return RangeOfIPv4(v4);
    };
    if (zeros(0, 15) && (b[15] == 0 || b[15] == 1)) return AddressRange::Loopback;  // :: and ::1
    if (zeros(0, 10) && b[10] == 0xFF && b[11] == 0xFF) return inner(12);           // ::ffff:a.b.c.d
    if (zeros(0, 12)) return inner(12);                                             // ::a.b.c.d
    if (b[0] == 0x00 && b[1] == 0x64 && b[2] == 0xFF && b[3] == 0x9B && zeros(4, 12)) return inner(12);  // NAT64
    // Here the IPv4 address follows the two prefix bytes, so 2002:7f00:1:: is ranged as 127.0.0.1.
    if (b[0] == 0x20 && b[1] == 0x02) return inner(2);                                                   // 6to4
    // Only the top two bits of the second byte count, so this covers fe80 to febf; fec0 to feff
    // falls to the next test.
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return AddressRange::LinkLocal;
    if ((b[0] & 0xFE) == 0xFC || (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0)) return AddressRange::Private;
    if (b[0] == 0xFF) return AddressRange::Special;
    return AddressRange::Public;
}

std::optional<AddressRange> RangeOfAddress(const std::string& text) {
    std::uint8_t v4[4];
    // inet_pton returns 1 only for a complete valid address, so other text moves on to the IPv6
    // attempt.
    if (inet_pton(AF_INET, text.c_str(), v4) == 1) return RangeOfIPv4(v4);
    std::uint8_t v6[16];
    // A zone ("fe80::1%eth0") names the link, not the address.
    if (inet_pton(AF_INET6, text.substr(0, text.find('%')).c_str(), v6) == 1) return RangeOfIPv6(v6);
    return std::nullopt;
}

AddressRange RangeOfUrlHost(const std::string& url) {
    size_t at = url.find("://");
    at = at == std::string::npos ? 0 : at + 3;
    // With no path, query or fragment the count is huge and substr stops at the end of the text.
    std::string authority = url.substr(at, url.find_first_of("/?#", at) - at);
    if (size_t user = authority.rfind('@'); user != std::string::npos) authority.erase(0, user + 1);
    std::string host;
    if (!authority.empty() && authority[0] == '[') {
        // Brackets keep the address's own colons apart from the port's: "[::1]:80" yields "::1".
        host = authority.substr(1, authority.find(']') - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A final dot marks a fully qualified name, so "localhost." must compare like "localhost".
    if (!host.empty() && host.back() == '.') host.pop_back();
    if (std::optional<AddressRange> r = RangeOfAddress(host)) return *r;
    const std::string local = "localhost";
    // The dot is part of the suffix compared, so "a.localhost" matches but "mylocalhost" doesn't;
    // the size check keeps the subtraction from wrapping.
    if (host == local || (host.size() > local.size() &&
                          host.compare(host.size() - local.size() - 1, std::string::npos, "." + local) == 0))
        return AddressRange::Loopback;
    return AddressRange::Public;
}

const char* RangeName(AddressRange range) {
    switch (range) {
        case AddressRange::Public:
            return "public";
        case AddressRange::Loopback:
            return "loopback";
        case AddressRange::LinkLocal:
            return "link-local";
        case AddressRange::Private:
            return "private";
        case AddressRange::Special:
            return "special";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace bm
