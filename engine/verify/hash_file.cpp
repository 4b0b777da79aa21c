// One digest over zlib's CRC-32 and OpenSSL's hashes, fed from a 1 MiB
// buffer, the bytes read counted into the caller's progress.

#include "engine/verify/hash_file.h"
#include "i18n/owned_fd.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <memory>
#include <optional>

namespace harvel::engine {
namespace {

// One buffer for the whole file: big enough that the read calls cost
// nothing next to the hashing, small enough to allocate per verification.
constexpr std::size_t block_size = 1024 * 1024;

// errno is overwritten by later library calls, so this has to run straight after the call that
// failed, before any other work.
std::error_code last_error() { return {errno, std::system_category()}; }

using FileDescriptor = i18n::OwnedFd;

// One interface over zlib's CRC-32 and OpenSSL's digests.
class Digest {
public:
    // Gives a digest ready for update, or none when OpenSSL can't allocate the context or refuses
    // the algorithm. CRC-32 needs no context, only zlib's initial value, so it can't fail here.
    static std::optional<Digest> start(HashAlgo algo) {
        Digest digest(algo);
        if (algo == HashAlgo::Crc32) {
            digest.crc_ = crc32(0L, Z_NULL, 0);
            return digest;
        }
        // The null test comes first so that a failed allocation never reaches the init call.
        if (!digest.context_ || EVP_DigestInit_ex(digest.context_.get(), evp_type(algo), nullptr) != 1) {
            return std::nullopt;
        }
        return digest;
    }

    bool update(const std::uint8_t* bytes, std::size_t count) {
        if (algo_ == HashAlgo::Crc32) {
            // crc32_z takes a size_t length where crc32 takes a narrower uInt, so count is passed
            // on whole.
            crc_ = crc32_z(crc_, bytes, count);
            return true;
        }
        return EVP_DigestUpdate(context_.get(), bytes, count) == 1;
    }

    // Ends the digest, so call it once, after the last update: a finalised OpenSSL context takes
    // no more data until it is initialised again.
    std::optional<std::vector<std::uint8_t>> finish() {
        if (algo_ == HashAlgo::Crc32) {
            // Most significant byte first, the order in which a CRC is written as hex: 0xCBF43926
            // becomes CB F4 39 26 and compares equal to the bytes parsed from "cbf43926".
            return std::vector<std::uint8_t>{
                static_cast<std::uint8_t>(crc_ >> 24), static_cast<std::uint8_t>(crc_ >> 16),
                static_cast<std::uint8_t>(crc_ >> 8), static_cast<std::uint8_t>(crc_)};
        }
        std::vector<std::uint8_t> value(EVP_MAX_MD_SIZE);
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(context_.get(), value.data(), &length) != 1) return std::nullopt;
        // The buffer starts at the largest digest size. Without the cut to the real length, 32 for
        // SHA-256, trailing zeros would make the comparison in verify_file fail.
        value.resize(length);
        return value;
    }

private:
    struct ContextFree {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };

    // A null context is normal for CRC-32 but means a failed allocation for the others; start
    // tells the two apart.
    explicit Digest(HashAlgo algo)
        : algo_(algo), context_(algo == HashAlgo::Crc32 ? nullptr : EVP_MD_CTX_new()) {}

    static const EVP_MD* evp_type(HashAlgo algo) {
        switch (algo) {
            case HashAlgo::Md5: return EVP_md5();
            case HashAlgo::Sha1: return EVP_sha1();
            case HashAlgo::Sha256: return EVP_sha256();
            case HashAlgo::Sha512: return EVP_sha512();
            case HashAlgo::Crc32: break;
        }
        return nullptr;
    }

    HashAlgo algo_;
    std::unique_ptr<EVP_MD_CTX, ContextFree> context_;
    uLong crc_ = 0;
};

// Stands for each OpenSSL failure, a failed allocation included, since those calls don't report
// through errno.
std::error_code digest_failure() { return std::make_error_code(std::errc::not_supported); }

}  // namespace

std::expected<std::vector<std::uint8_t>, std::error_code> hash_file(
    const std::filesystem::path& path, HashAlgo algo, std::atomic<std::uint64_t>& progress) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) return std::unexpected(last_error());
    return hash_descriptor(file.get(), algo, progress);
}

// The descriptor stays the caller's: it is neither rewound nor closed here. An empty file is no
// error and yields the digest of zero bytes, 00 00 00 00 for CRC-32.
std::expected<std::vector<std::uint8_t>, std::error_code> hash_descriptor(int fd, HashAlgo algo,
                                                                          std::atomic<std::uint64_t>& progress) {
    std::optional<Digest> digest = Digest::start(algo);
    if (!digest) return std::unexpected(digest_failure());

    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(block_size);
    for (;;) {
        const ssize_t count = ::read(fd, buffer.get(), block_size);
        if (count < 0) {
            // A signal interrupted the read before any data came, so nothing is lost by trying
            // again.
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        if (count == 0) break;
        if (!digest->update(buffer.get(), static_cast<std::size_t>(count))) {
            return std::unexpected(digest_failure());
        }
        // Added, not assigned: a counter reused for a second file keeps growing unless the caller
        // resets it, and a failed run leaves its partial count. Relaxed order is enough, as no
        // other data is published through it.
        progress.fetch_add(static_cast<std::uint64_t>(count), std::memory_order_relaxed);
    }

    auto value = digest->finish();
    if (!value) return std::unexpected(digest_failure());
    return std::move(*value);
}

std::expected<bool, std::error_code> verify_file(const std::filesystem::path& path,
                                                 const Hash& expected,
                                                 std::atomic<std::uint64_t>& progress) {
    auto digest = hash_file(path, expected.algo, progress);
    if (!digest) return std::unexpected(digest.error());
    // Vector equality covers the length too, so an expected value of the wrong size gives false.
    return *digest == expected.value;
}

}  // namespace harvel::engine
