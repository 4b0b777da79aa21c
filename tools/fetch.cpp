/*
 * Builds the HTTP client for a tool's release address and computes SHA-256 digests of bytes in
 * memory and of files. Client errors are translated into the install's own error kinds, so callers
 * handle a single error type. Digests travel as a fixed 32-byte array, which sha256_hex turns into
 * text.
 */
#include "tools/fetch.h"

#include <algorithm>
#include <atomic>
#include <string>

#include <openssl/sha.h>

#include "engine/request/page_fetch.h"
#include "engine/verify/hash_file.h"

namespace harvel::tools {

asio::awaitable<std::expected<engine::PlainClient, InstallError>> tool_client(engine::DownloadOptions options,
                                                                              std::string_view address) {
    auto url = engine::Url::parse(address);
    if (!url) co_return std::unexpected(InstallError{InstallError::BadRelease{url.error()}});
    // The host is copied out before `url` is moved into page_client, because the Download error
    // below still needs it.
    const std::string host = url->host();
    auto client = co_await engine::page_client(std::move(options), std::move(*url), engine::CancellationToken());
    if (client) co_return std::move(*client);
    // A routing refusal is told apart first, since it carries its own error and is not reported as
    // a failed download.
    if (const auto* route = client.error().get<engine::DownloadError::Route>())
        co_return std::unexpected(InstallError{InstallError::Adapter{route->error}});
    co_return std::unexpected(InstallError{InstallError::Download{host, std::move(client.error())}});
}

Sha256 sha256_bytes(std::string_view bytes) {
    Sha256 digest{};
    ::SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    return digest;
}

// Writes the high four bits of each byte before the low four, so 0xAF gives "af" and a digest
// always gives 64 characters.
std::string sha256_hex(const Sha256& digest) {
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

std::expected<Sha256, engine::IoError> sha256_file(const std::filesystem::path& file) {
    // hash_file reports its progress through this counter; nothing here reads it.
    std::atomic<std::uint64_t> progress{0};
    auto digest = engine::hash_file(file, engine::HashAlgo::Sha256, progress);
    if (!digest) return std::unexpected(engine::IoError::from_code(digest.error()));
    Sha256 bytes{};
    std::copy_n(digest->begin(), std::min(digest->size(), bytes.size()), bytes.begin());
    return bytes;
}

}  // namespace harvel::tools
