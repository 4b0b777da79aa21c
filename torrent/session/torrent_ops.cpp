// The operations' runtime side: the engine's answers awaited through
// channels their callbacks fill, under the caller's limit. No engine
// header here.

#include "torrent/session/torrent_ops.h"

#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "engine/async/blocking_pool.h"
#include "torrent/session/session_runtime.h"
#include "torrent/trackers/magnet_trackers.h"
#include "torrent/trackers/named_hosts.h"

namespace harvel::torrent {
namespace {

// The engine writes resume data from what it holds: it answers at once
// unless its disk thread is stuck.
constexpr std::chrono::seconds resume_data_patience{10};

// One answer from the engine's side, or none when the limit passed first.
template <typename T>
class EngineAnswer {
public:
    explicit EngineAnswer(const asio::any_io_executor& executor)
        : channel_(std::make_shared<Channel>(executor, 2)) {}

    std::function<void(T)> sender() const {
        // The callback holds its own share of the channel, so it may run after this object is
        // gone; its value then lands where no one reads it.
        return [channel = channel_](T value) { channel->try_send(std::error_code{}, std::optional<T>(std::move(value))); };
    }

    // Gives whichever comes first, a sent value or the timer's empty one. Without a limit there is
    // no timer, and the wait lasts until something is sent.
    asio::awaitable<std::optional<T>> wait(std::optional<std::chrono::milliseconds> limit) {
        std::optional<asio::steady_timer> timer;
        if (limit) {
            timer.emplace(co_await asio::this_coro::executor, *limit);
            timer->async_wait([channel = channel_](std::error_code error) {
                // When the wait ends early the timer is destroyed, and its handler runs with an
                // error; sending then would put in an empty answer nobody asked for.
                if (!error) channel->try_send(std::error_code{}, std::optional<T>());
            });
        }
        // as_tuple hands a channel error back as a value, where a plain await would throw it.
        auto [error, value] = co_await channel_->async_receive(asio::experimental::as_tuple(asio::use_awaitable));
        if (error) co_return std::nullopt;
        co_return std::move(value);
    }

private:
    using Channel = asio::experimental::concurrent_channel<void(std::error_code, std::optional<T>)>;
    std::shared_ptr<Channel> channel_;
};

// Removes the look-up's torrent however the task ends, dropped included.
struct LookupEnd {
    // Holds its own share of the session, so the session is still there for the destructor when
    // the task is dropped in the middle of a wait.
    LookupEnd(SharedSession session, std::string key) : session(std::move(session)), key(std::move(key)) {}
    SharedSession session;
    std::string key;
    // A copy would end the same look-up twice.
    LookupEnd(const LookupEnd&) = delete;
    LookupEnd& operator=(const LookupEnd&) = delete;
    ~LookupEnd() { end_magnet_lookup(*session, key); }
};

// The stop's call for as long as the wait lasts.
class StopCall {
public:
    StopCall(std::shared_ptr<LookupStop> stop, std::function<void()> end) : stop_(std::move(stop)) {
        // `stop` may be null, for a caller that never stops the look-up.
        if (stop_) stop_->on_stop(std::move(end));
    }
    StopCall(const StopCall&) = delete;
    StopCall& operator=(const StopCall&) = delete;
    ~StopCall() {
        // Withdraws the call, so a later stop doesn't send into a wait that is over.
        if (stop_) stop_->on_stop(nullptr);
    }

private:
    std::shared_ptr<LookupStop> stop_;
};

}  // namespace

asio::awaitable<LookupAnswer> list_torrent(std::chrono::milliseconds limit, SharedSession session,
                                           TorrentSource source, std::shared_ptr<MagnetLookup> progress,
                                           std::shared_ptr<LookupStop> stop) {
    const TorrentError timeout{TorrentError::Kind::MetadataTimeout, {}, {}};
    // Stopped before it began: answered without asking the engine for anything.
    if (stop && stop->stopped()) co_return std::unexpected(timeout);
    // The bytes already hold the file list, so the limit, the progress and the stop play no part
    // from here on.
    if (!source.magnet) co_return list_torrent_bytes(*session, source.text);
    EngineAnswer<LookupAnswer> answer(co_await asio::this_coro::executor);
    // Awaited before the engine gets the magnet, because begin_magnet_lookup takes the refused
    // names with it. The limit starts to count only at the wait below.
    const HostNames refused = co_await names_reaching_here(host_names_of(magnet_trackers(source.text)));
    const auto key = begin_magnet_lookup(*session, source.text, std::move(progress), answer.sender(), refused);
    if (!key) co_return std::unexpected(key.error());
    // Made only once there is a key to end. Locals go in reverse order, so the stop's call is
    // withdrawn first and the look-up's torrent removed after it.
    const LookupEnd end{session, *key};
    // The stop answers through the same channel as the engine, which wakes the wait below at once
    // with a timeout error.
    StopCall stopping(stop, [send = answer.sender(), timeout] { send(std::unexpected(timeout)); });
    auto got = co_await answer.wait(limit);
    // Empty means the limit passed; a stop arrives as a value that holds the same timeout.
    if (!got) co_return std::unexpected(timeout);
    co_return std::move(*got);
}

asio::awaitable<std::expected<std::string, TorrentError>> add_torrent_to_session(SharedSession session,
                                                                                 AddRequest request) {
    // The names are looked up before add_lock is taken, so a slow look-up holds up neither other
    // adds nor the session's stop.
    const LeftOutNames left = co_await names_left_out(host_names_of(named_addresses(request.metainfo)));
    request.refused_names = names_of(left);
    auto prepared = prepare_add(*session, request);
    if (!prepared) co_return std::unexpected(prepared.error());
    SessionRuntime& runtime = session_runtime(*session);
    // Only a placeholder, since the variable must outlive the locked block; engine_add's answer
    // replaces it.
    std::expected<std::string, TorrentError> key = std::unexpected(TorrentError{});
    {
        const auto guard = co_await runtime.add_lock.lock();
        // Told true before the engine's add and false after it, both under the lock and also when
        // the add answers with an error.
        if (runtime.add_hook) runtime.add_hook(true);
        key = engine_add(*session, **prepared);
        if (runtime.add_hook) runtime.add_hook(false);
        // Still under the lock, which the session's stop takes before the
        // engine goes: the engine is never asked while it is torn down.
        if (key) finish_add(*session, **prepared, *key);
    }
    // Only for a torrent the engine took, and after the lock is let go, so the next add needn't
    // wait for the notes.
    if (key) keep_row_notes(*session, *key, left_out_lines(request.refused_names, left));
    co_return key;
}

asio::awaitable<std::optional<TorrentError>> forget_torrent(SharedSession session, std::string key,
                                                           bool delete_files) {
    EngineAnswer<std::optional<TorrentError>> answer(co_await asio::this_coro::executor);
    // The wait below has no limit, so it is entered only when begin_forget accepted the request.
    if (auto refused = begin_forget(*session, key, delete_files, answer.sender())) co_return refused;
    auto got = co_await answer.wait(std::nullopt);
    // Two layers: the outer one says whether an answer came, the inner one is the error, none on
    // success.
    co_return got ? *got : std::nullopt;
}

asio::awaitable<std::expected<TakenTorrent, TorrentError>> take_torrent_out(SharedSession session, std::string key) {
    using Noted = std::expected<TakenOut, TorrentError>;
    EngineAnswer<Noted> answer(co_await asio::this_coro::executor);
    if (auto refused = begin_take_out(*session, key, answer.sender())) co_return std::unexpected(*refused);
    auto noted = co_await answer.wait(resume_data_patience);
    if (!noted) co_return std::unexpected(engine_error("the engine gave no resume data in time"));
    if (!*noted) co_return std::unexpected(noted->error());
    // Read while the torrent is still in the engine; after forget_torrent both look-ups would find
    // no handle and give none.
    TakenTorrent taken{std::move(**noted), torrent_limits(*session, key), torrent_mode(*session, key)};
    // Last, once everything to come back with is in hand: an error or a timeout in the resume data
    // returns before this. False keeps the files on disk.
    if (auto failed = co_await forget_torrent(session, key, false)) co_return std::unexpected(*failed);
    co_return taken;
}

asio::awaitable<std::optional<TorrentError>> pause_torrent(SharedSession session, std::string key) {
    co_return pause_in_engine(*session, key);
}

asio::awaitable<std::optional<TorrentError>> resume_torrent(SharedSession session, std::string key,
                                                           std::chrono::steady_clock::time_point now) {
    {
        // Taken and let go at once: this only waits for the present holder to finish and guards
        // nothing after it.
        const auto checked_names = co_await session_runtime(*session).kept_names_lock.lock();
    }
    EngineAnswer<bool> checked(co_await asio::this_coro::executor);
    auto send = checked.sender();
    // The engine's call carries no value, so true merely marks that it came; the wait below
    // ignores what it gets.
    const auto start = begin_resume(*session, key, now, [send] { send(true); });
    if (!start) co_return start.error();
    if (!start->await_check) co_return std::nullopt;
    (void)co_await checked.wait(std::nullopt);
    co_return finish_resume(*session, key, start->pauses_asked);
}

asio::awaitable<std::optional<TorrentError>> relist_torrent(SharedSession session, std::string key, std::string bytes,
                                                           bool recheck) {
    // Looked up first, since relist_in_engine is a plain call that can't await and takes the
    // refused names ready made.
    const HostNames refused = co_await names_reaching_here(host_names_of(named_addresses(bytes)));
    co_return relist_in_engine(*session, key, bytes, recheck, refused);
}

asio::awaitable<void> stop_torrent_session(SessionHandles& handles) {
    // Held until the session has ended, so another task that takes slot_lock waits for the whole
    // stop.
    const auto guard = co_await handles.slot_lock.lock();
    SharedSession session = std::move(handles.slot);
    handles.slot.reset();
    {
        // A thread's lock, so it is let go before the next co_await, after which the task may go
        // on in another thread.
        const std::scoped_lock lock(handles.lock);
        handles.started.reset();
    }
    if (session) co_await stop_taken_session(std::move(session));
}

asio::awaitable<void> stop_taken_session(SharedSession session) {
    // This share keeps the session, and with it the lock, until the guard
    // below is let go; the engine itself still ends on the blocking thread.
    const std::shared_ptr<SessionRuntime> runtime(session, &session_runtime(*session));
    // Cancelled before the lock is awaited, so a wait still pending on the timer ends now and not
    // at its due time during the stop.
    runtime->resume_timer.cancel();
    // An add inside the engine ends first; a later one finds it stopped.
    const auto guard = co_await runtime->add_lock.lock();
    // The engine's end waits for its thread: never on the runtime's workers.
    auto stopping = [session = std::move(session)]() mutable {
        // The overload for the session itself, a plain call that blocks until it is done, not the
        // task above that takes the handles.
        stop_torrent_session(*session);
        // The task's share was moved into this function, so it is dropped here, on the blocking
        // thread.
        session.reset();
        return true;
    };
    (void)co_await engine::run_blocking(std::move(stopping));
}

}  // namespace harvel::torrent
