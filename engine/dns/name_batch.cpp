// The channel's sockets are polled on the calling thread; c-ares calls back
// from ares_process_fd on the same thread, so nothing here is shared.

#include "engine/dns/name_batch.h"

#include <ares.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <mutex>

#include "engine/net/detail/sockaddr.h"

namespace harvel::engine {
namespace {

struct NameBatch {
    std::vector<BatchAnswer> answers;
    std::size_t pending = 0;
};

// What c-ares carries through to on_answer as its `void*`. Each look-up has its own on the heap,
// and on_answer deletes it. The index stays valid because `answers` gets its full size before the
// first look-up starts.
struct AskedName {
    NameBatch* batch;
    std::size_t index;
};

// c-ares calls this once for each ares_getaddrinfo, also for a failed or cancelled one. Lowering
// `pending` frees a place for the next name. `batch` and `answer` refer to the NameBatch itself,
// so they outlive the deletion of `asked`.
void on_answer(void* arg, int status, int /*timeouts*/, ares_addrinfo* result) {
    const auto* asked = static_cast<AskedName*>(arg);
    NameBatch& batch = *asked->batch;
    BatchAnswer& answer = batch.answers[asked->index];
    --batch.pending;
    delete asked;
    if (status != ARES_SUCCESS) {
        // A cancelled look-up reads "timed out" too, because look_up_names cancels only when the
        // batch's time is up.
        answer.addresses = std::unexpected(status == ARES_ETIMEOUT || status == ARES_ECANCELLED
                                               ? std::string("timed out")
                                               : std::string(ares_strerror(status)));
        if (result) ares_freeaddrinfo(result);
        return;
    }
    std::vector<asio::ip::address> addresses;
    // Success without a result, or with no node that converts to an address, gives an empty list
    // and not an error.
    for (const ares_addrinfo_node* node = result ? result->nodes : nullptr; node; node = node->ai_next) {
        if (const auto address = detail::address_of(node->ai_addr)) addresses.push_back(*address);
    }
    if (result) ares_freeaddrinfo(result);
    answer.addresses = std::move(addresses);
}

// Waits for the channel's sockets (at most until c-ares's next time-out or
// `left`) and lets c-ares read and write them.
void poll_channel(ares_channel channel, std::chrono::milliseconds left) {
    std::array<ares_socket_t, ARES_GETSOCK_MAXNUM> sockets{};
    // The mask holds a readable and a writable bit for each position in `sockets`; a position with
    // neither bit is unused and its entry must not be polled.
    const int mask = ares_getsock(channel, sockets.data(), ARES_GETSOCK_MAXNUM);
    std::vector<pollfd> polled;
    for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
        short events = 0;
        if (ARES_GETSOCK_READABLE(mask, i)) events |= POLLIN;
        if (ARES_GETSOCK_WRITABLE(mask, i)) events |= POLLOUT;
        if (events) polled.push_back({sockets[static_cast<std::size_t>(i)], events, 0});
    }
    // Splits milliseconds into seconds and microseconds: 1,500 ms become 1 s and 500,000 µs.
    timeval most{static_cast<time_t>(left.count() / 1000), static_cast<suseconds_t>(left.count() % 1000 * 1000)};
    timeval wait{};
    // Returns the shorter of `most` and c-ares's own next time-out, as a pointer to one of these
    // two locals.
    const timeval* next = ares_timeout(channel, &most, &wait);
    // The division rounds down, so one is added: 2.9 ms would become 2, and poll would return
    // before the time-out is due and make the loop spin. 2.9 ms now waits 3.
    const int ms = static_cast<int>(next->tv_sec * 1000 + next->tv_usec / 1000) + 1;
    const int ready = ::poll(polled.data(), polled.size(), ms);
    if (ready <= 0) {
        ares_process_fd(channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);  // the time-outs
        return;
    }
    for (const pollfd& one : polled) {
        // An error or a hang-up counts as readable, so that c-ares reads the socket and finds the
        // failure itself.
        const bool in = (one.revents & (POLLIN | POLLERR | POLLHUP)) != 0;
        const bool out = (one.revents & POLLOUT) != 0;
        if (in || out) ares_process_fd(channel, in ? one.fd : ARES_SOCKET_BAD, out ? one.fd : ARES_SOCKET_BAD);
    }
}

}  // namespace

std::vector<BatchAnswer> look_up_names(const std::vector<std::string>& names, BatchLimits limits) {
    // The library's set-up is global, and batches may start on several threads at once; call_once
    // lets one of them do it while the others wait.
    static std::once_flag library;
    std::call_once(library, [] { ares_library_init(ARES_LIB_INIT_ALL); });
    NameBatch batch;
    // Each answer starts as "timed out" and on_answer overwrites it, so names never started before
    // the deadline already hold their right result.
    for (const std::string& name : names)
        batch.answers.push_back({name, std::unexpected(std::string("timed out"))});
    if (names.empty()) return batch.answers;
    ares_options options{};
    options.timeout = static_cast<int>(limits.per_try.count());
    options.tries = 2;
    ares_channel channel = nullptr;
    if (const int status = ares_init_options(&channel, &options, ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES);
        status != ARES_SUCCESS) {
        for (BatchAnswer& answer : batch.answers) answer.addresses = std::unexpected(std::string(ares_strerror(status)));
        return batch.answers;
    }
    const auto deadline = std::chrono::steady_clock::now() + limits.whole;
    // A `parallel` of 0 would start no look-up at all, so it counts as 1.
    const std::size_t parallel = std::max<std::size_t>(limits.parallel, 1);
    std::size_t next = 0;
    for (;;) {
        while (next < names.size() && batch.pending < parallel) {
            ares_addrinfo_hints hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            // Counted before the call, because on_answer may run inside it. The other way round,
            // `pending` would drop below zero and wrap to a huge number.
            ++batch.pending;
            // A name the hosts file answers calls back at once, within.
            ares_getaddrinfo(channel, names[next].c_str(), nullptr, &hints, on_answer, new AskedName{&batch, next});
            ++next;
        }
        if (batch.pending == 0 && next == names.size()) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            next = names.size();  // the rest stay "timed out"
            // Calls on_answer for each look-up in flight, which brings `pending` to 0. With `next`
            // at the end as well, the following pass leaves the loop.
            ares_cancel(channel);
            continue;
        }
        poll_channel(channel, left);
    }
    // Reached only with nothing pending, so no callback is left that could touch `batch`.
    ares_destroy(channel);
    return batch.answers;
}

}  // namespace harvel::engine
