/*
 * Gives out keys by address, with one entry per address that lives as long as the cache. A caller
 * looks for a stored key, waits for the entry's fetch lock, looks again, and only then fetches.
 * The map has its own mutex, so a slow fetch of one key does not hold up another address.
 */
#include "tools/pieces/key_cache.h"

#include <optional>
#include <system_error>

#include <asio/this_coro.hpp>

#include "engine/async/async_mutex.h"
#include "engine/async/cancellable_waits.h"

namespace harvel::tools::pieces {

// `fetching` is held across a suspended fetch, `mutex` only for the moment `key` is copied or set,
// never over a co_await.
struct KeyCache::Entry {
    explicit Entry(const asio::any_io_executor& executor) : fetching(executor) {}
    engine::AsyncMutex fetching;  // held by the one fetch in flight
    std::mutex mutex;
    std::optional<Key> key;
};

namespace {

// The lock, or nothing when the wait was cancelled.
asio::awaitable<std::optional<engine::AsyncMutex::Guard>> lock_of(std::shared_ptr<KeyCache::Entry> entry);

}  // namespace

std::shared_ptr<KeyCache::Entry> KeyCache::entry_for(const std::string& address,
                                                     const asio::any_io_executor& executor) {
    std::lock_guard lock(mutex_);
    auto& entry = entries_[address];
    if (!entry) entry = std::make_shared<Entry>(executor);
    return entry;
}

namespace {

std::optional<Key> stored(KeyCache::Entry& entry) {
    std::lock_guard lock(entry.mutex);
    return entry.key;
}

// The entry is taken by value so that the coroutine keeps it alive while it waits.
asio::awaitable<std::optional<engine::AsyncMutex::Guard>> lock_of(std::shared_ptr<KeyCache::Entry> entry) {
    try {
        co_return co_await entry->fetching.lock();
    } catch (const std::system_error&) {
        co_return std::nullopt;
    }
}

}  // namespace

asio::awaitable<std::expected<Key, PieceError>> KeyCache::get(const std::string& address,
                                                              const engine::CancellationToken& cancel, Fetch fetch) {
    auto entry = entry_for(address, co_await asio::this_coro::executor);
    if (auto key = stored(*entry)) co_return *key;
    auto locked = co_await engine::or_cancel(lock_of(entry), cancel);
    if (!locked || !*locked) co_return std::unexpected(PieceError{PieceError::Cancelled{}});
    // The holder before us may have stored the key while we waited; without this second look every
    // waiter would fetch again.
    if (auto key = stored(*entry)) co_return *key;
    auto fetched = co_await fetch();
    // A failure is not stored, so the next waiter makes its own attempt.
    if (fetched) {
        std::lock_guard lock(entry->mutex);
        entry->key = *fetched;
    }
    co_return fetched;
}

}  // namespace harvel::tools::pieces
