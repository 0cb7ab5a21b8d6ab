#pragma once
// The country of a client's public address, from Debian's GeoIP country database. Private,
// loopback, link-local and documentation addresses have no country. Lookups are read-only
// and may run on any thread.
#include <string>
#include <string_view>

struct GeoIPTag;

namespace spin::server {

inline constexpr const char* kGeoIpV4Database = "/usr/share/GeoIP/GeoIP.dat";
inline constexpr const char* kGeoIpV6Database = "/usr/share/GeoIP/GeoIPv6.dat";

class GeoCountry {
public:
    // A path that cannot be opened leaves that address family without lookups.
    GeoCountry(const std::string& v4Database = kGeoIpV4Database,
               const std::string& v6Database = kGeoIpV6Database);
    ~GeoCountry();
    GeoCountry(const GeoCountry&) = delete;
    GeoCountry& operator=(const GeoCountry&) = delete;

    bool available() const { return v4_ != nullptr || v6_ != nullptr; }
    // The ISO 3166-1 alpha-2 code, or "" when the address is not public, not an address, or
    // not in the database.
    std::string countryOf(std::string_view address) const;

    static bool isPublicAddress(std::string_view address);
    // An upper-case ISO 3166-1 alpha-2 code of a country (not a region such as EU).
    static bool isCountryCode(std::string_view code);

private:
    GeoIPTag* v4_ = nullptr;
    GeoIPTag* v6_ = nullptr;
};

}  // namespace spin::server
