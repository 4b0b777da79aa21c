#pragma once
// The AES-128 keys of one download, each fetched once: the first piece
// that needs a key address fetches it while the others needing that
// address wait on the same fetch (their wait ends on the token too).

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <asio/awaitable.hpp>

#include "engine/async/cancellation.h"
#include "tools/pieces/piece_cipher.h"
#include "tools/pieces/piece_error.h"

namespace harvel::tools::pieces {

class KeyCache {
public:
    using Fetch = std::function<asio::awaitable<std::expected<Key, PieceError>>()>;

    // The key of `address`, fetched by `fetch` unless a fetch of it already
    // succeeded; Cancelled when the token ends the wait for another fetch.
    asio::awaitable<std::expected<Key, PieceError>> get(const std::string& address,
                                                        const engine::CancellationToken& cancel, Fetch fetch);

    struct Entry;

private:
    std::shared_ptr<Entry> entry_for(const std::string& address, const asio::any_io_executor& executor);

    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Entry>> entries_;
};

}  // namespace harvel::tools::pieces
