/*
 * Loads the HTTP module once per process and makes each client through the factory function found
 * in it.
 */
#include "engine/online/HttpClient.hpp"

#include <mutex>

#include "engine/os/LoadedLibrary.hpp"
#include "engine/os/ModuleFile.hpp"

namespace spin {

namespace {

constexpr const char* kModule = "libspinshot-http.so";

}  // namespace

std::unique_ptr<HttpClient> HttpClient::open(const std::string& address, const HttpTimeouts& timeouts,
                                             std::string* error) {
    static std::mutex mutex;
    static MakeHttpClient make = nullptr;
    static std::string failure;
    {
        std::lock_guard lock(mutex);
        // Tried until one of the two is set, so a failed load is remembered and later calls get
        // the same reason without another attempt.
        if (!make && failure.empty()) {
            if (const std::string file = moduleFile(kModule, SPIN_HTTP_MODULE_BUILT); !file.empty()) {
                // Static, so the library stays loaded as long as the function pointer and the
                // clients made by it may be used.
                static LoadedLibrary lib(file.c_str());
                lib.resolve("spin_make_http_client", make);
                failure = lib.problem();
            }
            if (!make && failure.empty()) failure = std::string(kModule) + " is not installed";
        }
    }
    // Neither static is written again once one is set, so both are read without the lock.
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
