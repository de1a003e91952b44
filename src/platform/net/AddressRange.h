#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace bm {

/// Where a numeric IP address leads: the wide internet, or a place that only this machine or its
/// local network reaches (where a document from outside must not send the game).
enum class AddressRange {
    Public,     ///< any other address
    Loopback,   ///< this machine: 127.0.0.0/8, 0.0.0.0/8, ::1, ::
    LinkLocal,  ///< this link: 169.254.0.0/16 (cloud metadata services live here), fe80::/10
    Private,    ///< a local network: 10/8, 172.16/12, 192.168/16, 100.64/10, 198.18/15, 192.0.0/24, fc00::/7, fec0::/10
    Special,    ///< multicast, broadcast and reserved: 224.0.0.0/3, ff00::/8
};

/// The range of an IPv4 address given as its four bytes in network order.
AddressRange RangeOfIPv4(const std::uint8_t (&bytes)[4]);
/// The range of an IPv6 address given as its 16 bytes; an IPv4 address carried inside one
/// (::ffff:a.b.c.d, ::a.b.c.d, 64:ff9b::a.b.c.d, 2002:aabb:ccdd::) is ranged as that IPv4 address.
AddressRange RangeOfIPv6(const std::uint8_t (&bytes)[16]);
/// The range of a numeric address written as text ("169.254.169.254", "::1"); nothing when the
/// text is no numeric address.
std::optional<AddressRange> RangeOfAddress(const std::string& text);
/// The range the host of `url` names: its own range for a numeric address (IPv6 in brackets),
/// Loopback for "localhost" and names under it, Public for any other name (names are not looked up).
AddressRange RangeOfUrlHost(const std::string& url);
/// "public", "loopback", "link-local", "private" or "special".
const char* RangeName(AddressRange range);

}  // namespace bm
