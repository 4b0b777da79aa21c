#include "torrent/session/torrent_session.h"

#include "engine/async/blocking_pool.h"

namespace harvel::torrent {

// Engine-side, declared here so that this file sees no engine header.
std::expected<SharedSession, std::string> make_torrent_session(const SessionConfig& config, const ListedKeys& listed,
                                                               RatePair download, RatePair upload);

asio::awaitable<std::expected<SharedSession, std::string>> start_torrent_session(SessionHandles& handles,
                                                                                 ListedKeys listed) {
    const auto guard = co_await handles.slot_lock.lock();
    if (handles.slot) co_return handles.slot;
    std::optional<SessionConfig> wanted;
    RatePair download;
    RatePair upload;
    {
        const std::scoped_lock lock(handles.lock);
        wanted = handles.wanted;
        download = handles.download;
        upload = handles.upload;
    }
    if (!wanted) {
        co_return std::unexpected(std::string("Torrent settings say to use the proxy, but Proxy / Socks has no SOCKS5 proxy"));
    }
    auto starting = [config = with_test_mode(*wanted), listed = std::move(listed), download, upload] {
        return make_torrent_session(config, listed, download, upload);
    };
    auto session = co_await engine::run_blocking(std::move(starting));
    if (!session) co_return session;
    handles.slot = *session;
    {
        const std::scoped_lock lock(handles.lock);
        handles.started = *wanted;
    }
    co_return session;
}

}  // namespace harvel::torrent
