/*
 * Finds the country of an address in two GeoIP databases, one for each address family. The text is
 * parsed with inet_pton, first as IPv4 and then as IPv6, and addresses outside the public ranges
 * are dropped before a lookup. IPv4 addresses are handled as host-order integers throughout, so
 * parsed ones go through ntohl first. What the library returns passes through isCountryCode, so
 * callers see a two-letter country or an empty string.
 */
#include "server/core/GeoCountry.hpp"

#include <GeoIP.h>
#include <arpa/inet.h>

#include <cstdint>
#include <cstring>

namespace spin::server {

namespace {

// An IPv4 network. The base must have no bits set beyond the first `bits`, or inNet would match
// nothing.
struct Net4 {
    std::uint32_t base;
    int bits;
};

// Addresses that never lead to a player's country (RFC 6890 and friends).
constexpr Net4 kNonPublic4[] = {
    {0x00000000, 8},  {0x0A000000, 8},  {0x64400000, 10}, {0x7F000000, 8},  {0xA9FE0000, 16},
    {0xAC100000, 12}, {0xC0000000, 24}, {0xC0000200, 24}, {0xC0A80000, 16}, {0xC6120000, 15},
    {0xC6336400, 24}, {0xCB007100, 24}, {0xE0000000, 4},  {0xF0000000, 4},
};

// For {0xAC100000, 12} the mask is 0xFFF00000, so 0xAC140101 is inside and 0xAC200001 is not. Zero
// bits need their own case because shifting a 32-bit value by 32 is undefined.
bool inNet(std::uint32_t ip, Net4 net) {
    std::uint32_t mask = net.bits == 0 ? 0 : ~std::uint32_t{0} << (32 - net.bits);
    return (ip & mask) == net.base;
}

bool isPublic4(std::uint32_t ip) {
    for (Net4 net : kNonPublic4)
        if (inNet(ip, net)) return false;
    return true;
}

bool isV4Mapped(const in6_addr& a) {
    static constexpr std::uint8_t prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(a.s6_addr, prefix, sizeof prefix) == 0;
}

// Joins the last four bytes, which are in network order, into a host-order integer: 1, 2, 3, 4
// give 0x01020304.
std::uint32_t mappedV4(const in6_addr& a) {
    return std::uint32_t{a.s6_addr[12]} << 24 | std::uint32_t{a.s6_addr[13]} << 16 |
           std::uint32_t{a.s6_addr[14]} << 8 | a.s6_addr[15];
}

bool isPublic6(const in6_addr& a) {
    const std::uint8_t* b = a.s6_addr;
    // Comes first so that a private IPv4 address written in IPv6 form is judged by the IPv4 table.
    if (isV4Mapped(a)) return isPublic4(mappedV4(a));
    if ((b[0] & 0xfe) == 0xfc) return false;                                         // unique local fc00::/7
    if (b[0] == 0xfe && (b[1] & 0xc0) == 0x80) return false;                         // link-local fe80::/10
    if (b[0] == 0xff) return false;                                                  // multicast
    if (b[0] == 0x20 && b[1] == 0x01 && b[2] == 0x0d && b[3] == 0xb8) return false;  // 2001:db8::/32
    static constexpr std::uint8_t zero[15] = {};
    return std::memcmp(b, zero, sizeof zero) != 0 || b[15] > 1;  // :: and ::1
}

std::string countryCode(const char* code) {
    return code != nullptr && GeoCountry::isCountryCode(code) ? code : "";
}

GeoIP* open(const std::string& path) {
    return path.empty() ? nullptr : GeoIP_open(path.c_str(), GEOIP_MEMORY_CACHE | GEOIP_SILENCE);
}

}  // namespace

GeoCountry::GeoCountry(const std::string& v4Database, const std::string& v6Database)
    : v4_(open(v4Database)), v6_(open(v6Database)) {}

GeoCountry::~GeoCountry() {
    if (v4_) GeoIP_delete(v4_);
    if (v6_) GeoIP_delete(v6_);
}

bool GeoCountry::isCountryCode(std::string_view code) {
    if (code.size() != 2 || code[0] < 'A' || code[0] > 'Z' || code[1] < 'A' || code[1] > 'Z') return false;
    // The library's table also holds regions and markers (EU, AP, A1, A2, O1) that are no country.
    if (code == "EU" || code == "AP") return false;
    // The library wants a terminated string, which a string_view does not promise. Id 0 is its
    // entry for an unknown country.
    std::string text(code);
    return GeoIP_id_by_code(text.c_str()) > 0;
}

bool GeoCountry::isPublicAddress(std::string_view address) {
    std::string text(address);
    in_addr a4{};
    if (inet_pton(AF_INET, text.c_str(), &a4) == 1) return isPublic4(ntohl(a4.s_addr));
    in6_addr a6{};
    if (inet_pton(AF_INET6, text.c_str(), &a6) == 1) return isPublic6(a6);
    return false;
}

std::string GeoCountry::countryOf(std::string_view address) const {
    std::string text(address);
    // The _gl calls write their lookup details here and not into the shared database handle, which
    // lets threads use one GeoCountry together.
    GeoIPLookup lookup{};
    in_addr a4{};
    if (inet_pton(AF_INET, text.c_str(), &a4) == 1) {
        std::uint32_t ip = ntohl(a4.s_addr);
        if (!v4_ || !isPublic4(ip)) return "";
        return countryCode(GeoIP_country_code_by_ipnum_gl(v4_, ip, &lookup));
    }
    in6_addr a6{};
    if (inet_pton(AF_INET6, text.c_str(), &a6) != 1 || !isPublic6(a6)) return "";
    // isPublic6 has already applied the IPv4 rules to the embedded address, so only the choice of
    // database is left.
    if (isV4Mapped(a6)) {
        if (!v4_) return "";
        return countryCode(GeoIP_country_code_by_ipnum_gl(v4_, mappedV4(a6), &lookup));
    }
    if (!v6_) return "";
    return countryCode(GeoIP_country_code_by_ipnum_v6_gl(v6_, a6, &lookup));
}

}  // namespace spin::server
