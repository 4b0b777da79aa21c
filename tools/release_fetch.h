#pragma once
// The small files of a release (its description, a checksum list, a
// signature) fetched into memory over the install's client, and a checksum
// list handed on only once its publisher's signature verifies. Nothing is
// fetched after a list whose signature fails.

#include <asio/awaitable.hpp>
#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "engine/download.h"
#include "engine/request/plain_client.h"
#include "tools/install_error.h"
#include "tools/list_key.h"

namespace harvel::tools {

// A body that never ends must not fill memory: release descriptions and
// lists are kilobytes.
inline constexpr std::size_t fetch_limit = 8u << 20;

// The whole body; `Http` for a failed request, a 400-599 status, a failed
// read or a body larger than `fetch_limit`.
asio::awaitable<std::expected<std::string, InstallError>> fetch_bytes(engine::DownloadOptions options,
                                                                     engine::PlainClient client,
                                                                     std::string_view address);

using VerifySignature = std::function<bool(std::string_view list, std::string_view signature)>;

// Whose key must have signed a list, and the check with it.
struct ListCheck {
    ListKey key;
    VerifySignature verify;
};

// The list (invalid UTF-8 replaced), fetched before its signature; a
// signature that does not verify is BadSignature naming the check's key.
asio::awaitable<std::expected<std::string, InstallError>> fetch_signed_list(engine::DownloadOptions options,
                                                                           engine::PlainClient client,
                                                                           std::string_view list_address,
                                                                           std::string_view signature_address,
                                                                           ListCheck check);

}  // namespace harvel::tools
