// The process-wide table of last good addresses, and the race: a probe more
// at each stagger step, the first to connect wins and the rest are stopped.

#include "engine/dns/reachability.h"

#include <algorithm>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "engine/dns/connect_attempt.h"
#include "engine/dns/detail/within.h"
#include "engine/net/adapter_rules.h"

namespace harvel::engine {
namespace {

using Clock = std::chrono::steady_clock;

// The mutex guards `entries`, and both functions that touch the map hold it. An entry that is too
// old isn't erased: it is ignored until a new address for the host replaces it.
struct LastGood {
    struct Entry {
        asio::ip::address address;
        Clock::time_point stored;
    };
    std::mutex mutex;
    std::unordered_map<std::string, Entry> entries;
};

LastGood& last_good() {
    static LastGood table;
    return table;
}

// Same family and same bytes; a zone does not make another address.
bool same_address(const asio::ip::address& a, const asio::ip::address& b) {
    if (a.is_v4() != b.is_v4()) return false;
    if (a.is_v4()) return a.to_v4() == b.to_v4();
    return a.to_v6().to_bytes() == b.to_v6().to_bytes();
}

// An address the binding refuses loses at once, without a connection attempt. The race then treats
// it like any other failed probe.
asio::awaitable<bool> probe(asio::ip::address address, std::uint16_t port, AdapterBinding binding,
                            ConnectAttempt attempt) {
    if (!adapter_binding_for_ip(binding, address)) co_return false;
    co_return co_await attempt(address, port, std::move(binding));
}

// Touched on the race's strand only.
struct ProbeRace {
    explicit ProbeRace(const asio::any_io_executor& strand) : wake(strand) {}

    asio::steady_timer wake;
    // The vector grows while earlier probes run, and their slots refer to their signals. The
    // unique_ptr keeps each signal at its place when the vector moves its elements.
    std::vector<std::unique_ptr<asio::cancellation_signal>> stops;
    // Indexed by position, like `stops`: element i of both belongs to address i, which holds
    // because probes start in list order.
    std::vector<bool> running;
    std::deque<std::pair<std::size_t, bool>> ended;  // position, accepted
};

// `position` must equal the number of probes started so far, since both vectors are appended to
// and later indexed by it.
void start_probe(const std::shared_ptr<ProbeRace>& race, std::size_t position,
                 const asio::ip::address& address, std::uint16_t port,
                 const AdapterBinding& binding, const ConnectAttempt& attempt) {
    race->stops.push_back(std::make_unique<asio::cancellation_signal>());
    race->running.push_back(true);
    asio::co_spawn(
        race->wake.get_executor(), probe(address, port, binding, attempt),
        asio::bind_cancellation_slot(race->stops.back()->slot(),
                                     [race, position](std::exception_ptr failure, bool accepted) {
                                         // The handler shares ownership of the race, so a probe
                                         // that ends after race_probes has returned still finds
                                         // its fields alive.
                                         race->running[position] = false;
                                         // A probe that threw counts as one that wasn't accepted,
                                         // so one bad address doesn't end the race.
                                         race->ended.emplace_back(position, !failure && accepted);
                                         // Wakes the loop in race_probes early; the cancelled wait
                                         // is its signal to look at `ended`.
                                         race->wake.cancel();
                                     }));
}

// The position of the first address to accept a connection, if any does in
// time. Runs on a strand of its own (within() gives it one).
asio::awaitable<std::optional<std::size_t>> race_probes(std::vector<asio::ip::address> addresses,
                                                        std::uint16_t port, AdapterBinding binding,
                                                        ConnectAttempt attempt) {
    // With throwing off, a cancelled race carries on to the check at the loop's end and leaves
    // through the code that stops the probes. An exception would skip that and leave them running.
    co_await asio::this_coro::throw_if_cancelled(false);
    const asio::cancellation_state cancellation = co_await asio::this_coro::cancellation_state;
    auto race = std::make_shared<ProbeRace>(co_await asio::this_coro::executor);
    const Clock::time_point window_end = Clock::now() + reachability_window;
    std::size_t next = 0;
    std::size_t running = 0;
    std::optional<std::size_t> winner;

    for (;;) {
        // One probe is started on each pass. Since a failed probe also ends the wait, the next
        // address gets its turn at once instead of after the full stagger.
        if (next < addresses.size()) {
            start_probe(race, next, addresses[next], port, binding, attempt);
            ++next;
            ++running;
        }
        if (next == addresses.size() && running == 0) break;
        // Skips the wait if a probe has already ended. Handlers run on the same strand, so none
        // can slip in between this test and the start of the wait, and no wake-up is lost.
        if (race->ended.empty()) {
            const bool more = next < addresses.size();
            // While addresses are left, sleeps one stagger step, but never past the window's end.
            // After the last one, only a finished probe or the window's end wakes the loop.
            race->wake.expires_at(more ? std::min(Clock::now() + reachability_stagger, window_end)
                                       : window_end);
            // A cancelled wait is the normal case here; as_tuple returns its error code as a value
            // instead of throwing it.
            co_await race->wake.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
        }
        // Takes the results in the order the probes ended, not in list order, and stops at the
        // first that was accepted.
        while (!race->ended.empty() && !winner) {
            const auto [position, accepted] = race->ended.front();
            race->ended.pop_front();
            --running;
            if (accepted) winner = position;
        }
        if (winner || cancellation.cancelled() != asio::cancellation_type::none ||
            Clock::now() >= window_end) {
            break;
        }
    }
    // The winner's `running` flag is already false, so only the probes still under way are told to
    // stop. This runs on each way out of the loop.
    for (std::size_t i = 0; i < race->running.size(); ++i) {
        if (race->running[i]) race->stops[i]->emit(asio::cancellation_type::terminal);
    }
    co_return winner;
}

}  // namespace

asio::awaitable<bool> tcp_connect_attempt(asio::ip::address address, std::uint16_t port,
                                          AdapterBinding binding) {
    auto attempt = connect_attempt(std::move(binding), asio::ip::tcp::endpoint(address, port), 0);
    const std::optional<std::uint64_t> accepted = co_await std::move(attempt);
    co_return accepted.has_value();
}

std::optional<asio::ip::address> last_good_address(const std::string& host) {
    LastGood& table = last_good();
    const std::lock_guard lock(table.mutex);
    const auto found = table.entries.find(host);
    if (found == table.entries.end()) return std::nullopt;
    const auto age =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - found->second.stored);
    // An entry exactly as old as the lifetime already counts as expired. The age is in whole
    // seconds, rounded down.
    if (age >= last_good_lifetime) return std::nullopt;
    return found->second.address;
}

// Replaces what was stored for the host and restarts its age.
void remember_good_address(const std::string& host, const asio::ip::address& address) {
    LastGood& table = last_good();
    const std::lock_guard lock(table.mutex);
    table.entries.insert_or_assign(host, LastGood::Entry{address, Clock::now()});
}

namespace {

// The position of the host's last good address among `addresses`. Not
// written inside the coroutine below: g++ 12 can destroy the captures of a
// lambda written in a coroutine twice.
std::optional<std::size_t> remembered_position(const std::string& host,
                                               const std::vector<asio::ip::address>& addresses) {
    // The remembered address counts only if the new look-up returned it too; otherwise the
    // addresses are raced again.
    const auto remembered = last_good_address(host);
    if (!remembered) return std::nullopt;
    const auto found = std::find_if(addresses.begin(), addresses.end(), [&](const auto& a) {
        return same_address(a, *remembered);
    });
    if (found == addresses.end()) return std::nullopt;
    return static_cast<std::size_t>(found - addresses.begin());
}

}  // namespace

asio::awaitable<std::vector<asio::ip::address>> order_by_reachability(
    std::string host, std::vector<asio::ip::address> addresses, std::uint16_t port,
    AdapterBinding binding, ConnectAttempt attempt) {
    // With one address or none there is no order to choose, so nothing is probed or remembered.
    if (addresses.size() < 2) co_return addresses;
    if (!attempt) attempt = tcp_connect_attempt;

    std::optional<std::size_t> winner = remembered_position(host, addresses);
    if (!winner) {
        auto raced =
            co_await detail::within(std::nullopt, race_probes(addresses, port, binding, attempt));
        // `*raced` may itself be empty, when the race ended without any address accepting.
        if (raced) winner = *raced;
    }
    if (!winner) co_return addresses;

    // Also reached when the winner came from the table, without a new probe, and then restarts
    // that entry's lifetime. Must come before the rotation, after which `*winner` is the position
    // of another address.
    remember_good_address(host, addresses[*winner]);
    // Moves the winner to the front and keeps the others in order. With A, B, C, D and winner 2,
    // only the first three turn, giving C, A, B, D.
    std::rotate(addresses.begin(), addresses.begin() + static_cast<std::ptrdiff_t>(*winner),
                addresses.begin() + static_cast<std::ptrdiff_t>(*winner) + 1);
    co_return addresses;
}

}  // namespace harvel::engine
