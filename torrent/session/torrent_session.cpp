#include "torrent/session/torrent_session.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>

#include "engine/async/blocking_pool.h"
#include "i18n/tr.h"
#include "torrent/session/engine_calls.h"
#include "torrent/session/session_runtime.h"
#include "torrent/trackers/named_hosts.h"

namespace harvel::torrent {

// Engine-side, declared here so that this file sees no engine header.
std::expected<SharedSession, std::string> make_torrent_session(const SessionConfig& config, const ListedKeys& listed,
                                                               const HostNames& refused, RatePair download,
                                                               RatePair upload,
                                                               std::shared_ptr<SessionRuntime> runtime, StrandPost post);

namespace {

// Every managed torrent's changed resume data, every half minute, until
// the session goes.
asio::awaitable<void> keep_resume_data(std::weak_ptr<TorrentSession> weak, std::shared_ptr<SessionRuntime> runtime,
                                       std::chrono::milliseconds every) {
    for (;;) {
        runtime->resume_timer.expires_after(every);
        auto [error] = co_await runtime->resume_timer.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
        const SharedSession session = weak.lock();
        if (error || !session) co_return;
        save_changed_resume_data(*session);
    }
}

// The kept torrents' names, looked up once the session is in its slot and
// never under its lock, which a slow resolver would otherwise hold against
// every start, add and look-up: one that fails or turned to this computer
// or its network since goes with its trackers and web seeds. Until then
// no resume starts a torrent (`held`); whatever a name answers later, the
// engine's IP filter keeps what it connects to off this computer and its
// network (blocklist_load.h). `runtime` outlives `held`, its lock's guard.
asio::awaitable<void> leave_out_kept_names(std::weak_ptr<TorrentSession> weak,
                                           [[maybe_unused]] std::shared_ptr<SessionRuntime> runtime,
                                           engine::AsyncMutex::Guard held, std::filesystem::path folder,
                                           ListedKeys listed) {
    auto reading = [folder = std::move(folder), listed = std::move(listed)] {
        return kept_named_addresses(folder, listed);
    };
    auto named = co_await engine::run_blocking(std::move(reading));
    const LeftOutNames left = co_await names_left_out(host_names_of(named));
    if (const SharedSession session = weak.lock()) {
        for (const auto& [key, hosts] : leave_out_named_hosts(*session, names_of(left)))
            keep_row_notes(*session, key, left_out_lines(hosts, left));
    }
    { [[maybe_unused]] const auto released = std::move(held); }
}

}  // namespace

asio::awaitable<SharedSession> running_torrent_session(SessionHandles& handles) {
    const auto guard = co_await handles.slot_lock.lock();
    co_return handles.slot;
}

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
        co_return std::unexpected(i18n::tr("Torrent settings say to use the proxy, but Proxy / Socks has no SOCKS5 proxy"));
    }
    if (wanted->folder.empty()) co_return std::unexpected(i18n::tr("no data folder for torrents"));
    // Read now: the adapter may have gone since the settings were made.
    const auto bind = binding_address(handles.adapter_binding ? handles.adapter_binding() : engine::AdapterBinding::none());
    if (!bind) co_return std::unexpected(bind.error());
    SessionConfig config = *wanted;
    config.bind = *bind;
    auto runtime = std::make_shared<SessionRuntime>(handles.executor);
    StrandPost post = [strand = runtime->strand](std::function<void()> job) { asio::post(strand, std::move(job)); };
    auto starting = [config = with_test_mode(config), listed, download, upload, runtime, post = std::move(post)] {
        return make_torrent_session(config, listed, {}, download, upload, runtime, post);
    };
    auto session = co_await engine::run_blocking(std::move(starting));
    if (!session) co_return session;
    handles.slot = *session;
    {
        const std::scoped_lock lock(handles.lock);
        handles.started = *wanted;
    }
    auto keeping = keep_resume_data(*session, runtime, handles.resume_every);
    asio::co_spawn(runtime->strand, std::move(keeping), asio::detached);
    auto held = co_await runtime->kept_names_lock.lock();
    auto leaving =
        leave_out_kept_names(*session, runtime, std::move(held), config.folder / "session", std::move(listed));
    asio::co_spawn(runtime->strand, std::move(leaving), asio::detached);
    co_return session;
}

}  // namespace harvel::torrent
