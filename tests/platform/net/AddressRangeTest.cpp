// Which addresses lead only to this machine or its networks, in both address families, and what
// range a configured web host names.
#include <gtest/gtest.h>

#include "platform/net/AddressRange.h"

namespace bm::test {
namespace {

TEST(AddressRangeTest, AddressesFallInTheirRanges) {
    using R = AddressRange;
    const struct {
        const char* text;
        R range;
    } cases[] = {
        {"8.8.8.8", R::Public},
        {"93.184.216.34", R::Public},
        {"127.0.0.1", R::Loopback},
        {"127.255.0.9", R::Loopback},
        {"0.0.0.0", R::Loopback},
        {"169.254.169.254", R::LinkLocal},
        {"169.253.1.1", R::Public},
        {"10.0.0.7", R::Private},
        {"172.16.0.1", R::Private},
        {"172.31.255.255", R::Private},
        {"172.32.0.1", R::Public},
        {"172.15.0.1", R::Public},
        {"192.168.1.1", R::Private},
        {"100.64.0.1", R::Private},
        {"100.128.0.1", R::Public},
        {"198.18.0.1", R::Private},
        {"192.0.0.8", R::Private},
        {"224.0.0.1", R::Special},
        {"255.255.255.255", R::Special},
        {"2606:4700::1111", R::Public},
        {"::1", R::Loopback},
        {"::", R::Loopback},
        {"fe80::1", R::LinkLocal},
        {"fe80::1%eth0", R::LinkLocal},
        {"febf::1", R::LinkLocal},
        {"fc00::1", R::Private},
        {"fd12:3456::1", R::Private},
        {"fec0::1", R::Private},
        {"ff02::1", R::Special},
        {"::ffff:169.254.169.254", R::LinkLocal},
        {"::ffff:127.0.0.1", R::Loopback},
        {"::ffff:8.8.8.8", R::Public},
        {"::10.0.0.1", R::Private},
        {"64:ff9b::a9fe:a9fe", R::LinkLocal},
        {"2002:c0a8:0101::1", R::Private},
        {"2002:0808:0808::1", R::Public},
    };
    for (const auto& c : cases) {
        std::optional<R> r = RangeOfAddress(c.text);
        // Stops before an empty optional is dereferenced on the next line.
        ASSERT_TRUE(r.has_value()) << c.text;
        // Compares names, not enum values, so a failure shows readable ranges; the std::string
        // makes it a comparison of text.
        EXPECT_EQ(RangeName(*r), std::string(RangeName(c.range))) << c.text;
    }
    // Host names are not looked up, and brackets belong to URLs, so "[::1]" is refused here
    // although RangeOfUrlHost accepts it.
    for (const char* notAnAddress : {"", "localhost", "example.org", "1.2.3", "1.2.3.4.5", "::g", "[::1]"})
        EXPECT_FALSE(RangeOfAddress(notAnAddress).has_value()) << notAnAddress;
}

TEST(AddressRangeTest, AWebHostNamesTheRangeOfItsHost) {
    using R = AddressRange;
    // The user part and the port are passed over, and %25 is the escaped percent sign before a
    // zone. Of the names, localhost in either case and those ending in .localhost are loopback;
    // merely containing the word is not enough.
    const struct {
        const char* url;
        R range;
    } cases[] = {
        {"https://ads.example.invalid", R::Public},
        {"http://127.0.0.1:8123", R::Loopback},
        {"http://127.0.0.1:8123/korvoworksads/", R::Loopback},
        {"http://user:pw@10.1.2.3:80/x", R::Private},
        {"http://[::1]:8080/", R::Loopback},
        {"http://[fe80::1%25eth0]/", R::LinkLocal},
        {"http://LOCALHOST:9000", R::Loopback},
        {"http://docs.localhost/", R::Loopback},
        {"http://localhost.example.org/", R::Public},
        {"http://notlocalhost/", R::Public},
        {"http://192.168.0.10", R::Private},
        {"", R::Public},
    };
    for (const auto& c : cases) EXPECT_EQ(RangeName(RangeOfUrlHost(c.url)), std::string(RangeName(c.range))) << c.url;
}

}  // namespace
}  // namespace bm::test
