#include "engine/online/HttpClient.hpp"

#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/os/LoadedLibrary.hpp"

namespace spin {

namespace {

namespace fs = std::filesystem;

constexpr const char* kModule = "libspinshot-http.so";

// Where the module is: installed (lib/spinshot/modules of the binary's prefix), beside the binary (a build),
// or where the build put it (tests and tools run from other folders).
std::vector<std::string> places() {
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        out.push_back((exe.parent_path().parent_path() / "lib" / "spinshot" / "modules" / kModule).string());
        out.push_back((exe.parent_path() / kModule).string());
    }
    out.push_back(SPIN_HTTP_MODULE_BUILT);
    return out;
}

}  // namespace

std::unique_ptr<HttpClient> HttpClient::open(const std::string& address, const HttpTimeouts& timeouts,
                                             std::string* error) {
    static std::mutex mutex;
    static MakeHttpClient make = nullptr;
    static std::string failure;
    {
        std::lock_guard lock(mutex);
        if (!make && failure.empty()) {
            for (const std::string& file : places()) {
                if (!fs::exists(file)) continue;
                static LoadedLibrary lib(file.c_str());
                lib.resolve("spin_make_http_client", make);
                failure = lib.problem();
                break;
            }
            if (!make && failure.empty()) failure = std::string(kModule) + " is not installed";
        }
    }
    if (!make) {
        if (error) *error = "the HTTP client cannot be loaded: " + failure;
        return nullptr;
    }
    std::unique_ptr<HttpClient> client(make(address.c_str(), static_cast<long>(timeouts.connect.count()),
                                            static_cast<long>(timeouts.read.count()),
                                            static_cast<long>(timeouts.write.count())));
    if (!client && error) *error = "the HTTP client refused the address " + address;
    return client;
}

}  // namespace spin
