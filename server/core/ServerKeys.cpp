#include "server/core/ServerKeys.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace spin::server {

namespace {

// The context and the two subkey numbers are part of the derivation: changing one gives other keys
// from the same file, so earlier identifier hashes or session tokens would no longer match.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "spinkeys";
constexpr std::uint64_t kIdentifierSubkey = 1;
constexpr std::uint64_t kTokenSubkey = 2;
constexpr std::size_t kHexSize = 2 * sizeof(Key);

Error keyError(const std::string& path, std::string_view what) {
    return fail(ErrorCode::Internal, "key file " + path + ": " + std::string(what));
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Writes a fresh key beside the target and links it into place, so that two processes
// starting at once end up with the same key: the one whose link loses reads the winner's.
Result<bool> createKeyFile(const std::string& path) {
    Key master;
    crypto_kdf_keygen(master.data());
    char hex[kHexSize + 1];
    sodium_bin2hex(hex, sizeof hex, master.data(), master.size());
    sodium_memzero(master.data(), master.size());
    std::string text = std::string(hex, kHexSize) + "\n";
    sodium_memzero(hex, sizeof hex);

    std::string tmp = path + ".new." + std::to_string(::getpid());
    {
        Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.get() < 0) return keyError(tmp, std::strerror(errno));
        bool written = ::write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                       ::fsync(fd.get()) == 0;
        sodium_memzero(text.data(), text.size());
        if (!written) {
            ::unlink(tmp.c_str());
            return keyError(tmp, "cannot write");
        }
    }
    bool linked = ::link(tmp.c_str(), path.c_str()) == 0;
    int linkErrno = errno;
    if (!linked &&
        (linkErrno == EMLINK || linkErrno == EPERM || linkErrno == ENOTSUP || linkErrno == ENOSYS)) {
        // A file system without hard links (the browser's, some network and FAT mounts): the
        // key is renamed into place unless one is there already. Two processes starting at once
        // on such a folder might both do so; the browser runs one game a page.
        struct stat there;
        if (::stat(path.c_str(), &there) == 0) {
            linkErrno = EEXIST;
        } else {
            linked = ::rename(tmp.c_str(), path.c_str()) == 0;
            linkErrno = errno;
        }
    }
    ::unlink(tmp.c_str());
    if (!linked && linkErrno != EEXIST) return keyError(path, std::strerror(linkErrno));
    return linked;
}

}  // namespace

ServerKeys ServerKeys::fromMaster(const Key& master) {
    if (sodium_init() < 0) std::abort();  // only when the system has no randomness at all
    ServerKeys keys;
    crypto_kdf_derive_from_key(keys.identifier_.data(), keys.identifier_.size(), kIdentifierSubkey,
                               kKdfContext, master.data());
    crypto_kdf_derive_from_key(keys.token_.data(), keys.token_.size(), kTokenSubkey, kKdfContext,
                               master.data());
    return keys;
}

ServerKeys::~ServerKeys() {
    sodium_memzero(identifier_.data(), identifier_.size());
    sodium_memzero(token_.data(), token_.size());
}

Result<ServerKeys> ServerKeys::loadOrCreate(const std::string& path) {
    if (sodium_init() < 0) return keyError(path, "libsodium cannot start");
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0 && errno == ENOENT) {
        auto created = createKeyFile(path);
        if (!created) return created.error();
        // Whoever won, the file is read back through the same checks.
        return loadOrCreate(path);
    }
    if (fd.get() < 0) return keyError(path, std::strerror(errno));

    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return keyError(path, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return keyError(path, "not a regular file");
    // 077 covers every group and other bit: 0640 leaves 040 and is refused, 0600 leaves 0.
    if ((st.st_mode & 077) != 0)
        return keyError(path, "others may read it; allow only its owner (chmod 600)");
    if (st.st_uid != ::geteuid()) return keyError(path, "belongs to another user");

    // One byte more than 64 digits and a newline, so that a file that is too long shows: 66 bytes
    // read leave a size of 65 or 66, never 64.
    char text[kHexSize + 2] = {};
    ssize_t n = ::read(fd.get(), text, sizeof text);
    std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (size > 0 && text[size - 1] == '\n') --size;
    Key master{};
    std::size_t binSize = 0;
    bool parsed = size == kHexSize &&
                  sodium_hex2bin(master.data(), master.size(), text, size, nullptr, &binSize, nullptr) == 0 &&
                  binSize == master.size();
    sodium_memzero(text, sizeof text);
    if (!parsed) return keyError(path, "does not hold a key (64 hexadecimal digits)");
    ServerKeys keys = fromMaster(master);
    sodium_memzero(master.data(), master.size());
    return keys;
}

}  // namespace spin::server
