// One look-up: an IP literal, the hosts file, the cache, then the servers in
// turn, each asked only for the record types still without an answer.

#include "engine/dns/dns_resolver.h"

#include <array>
#include <asio/this_coro.hpp>
#include <optional>
#include <random>

#include "engine/dns/detail/answer_cache.h"
#include "engine/dns/detail/dns_message.h"
#include "engine/dns/detail/transports.h"
#include "engine/dns/detail/within.h"
#include "engine/naming/unicode_text.h"
#include "engine/net/ip_rules.h"

namespace harvel::engine {

using detail::DnsMessage;
using detail::RecordAnswer;
using detail::RecordType;

// Resolves one name by gathering an answer for each record type, then merging them. lookup fills
// its two states from the cache where it can and takes the remaining types to one server after
// another through ask_server, which builds the queries, runs exchange_with under a time limit and
// decodes the replies. combined then turns the states and the collected failure texts into
// addresses or a QueryFailure. Copies of a resolver share one Shared, and an exchange still
// running after its look-up was abandoned keeps that object alive.
struct DnsResolver::Shared {
    explicit Shared(Parts parts) : parts(std::move(parts)), cache(dns_cache_entries) {}

    Parts parts;
    detail::AnswerCache cache;
};

namespace {

using Clock = std::chrono::steady_clock;
using PerType = std::expected<RecordAnswer, std::string>;
using Asked = std::expected<std::vector<PerType>, std::string>;

constexpr std::array<RecordType, 2> both_types{RecordType::A, RecordType::AAAA};

// Each thread seeds a generator of its own on first use, so no lock is needed; the cast keeps the
// low 16 bits.
std::uint16_t next_query_id() {
    thread_local std::mt19937 ids{std::random_device{}()};
    return static_cast<std::uint16_t>(ids());
}

// Removes one matching pair only: "[::1]" gives "::1", while "[::1" comes back unchanged.
std::string_view without_brackets(std::string_view name) {
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        return name.substr(1, name.size() - 2);
    }
    return name;
}

// A colon marks an IPv6 literal, which needs brackets before a port can follow it.
std::string bracketed(const std::string& host) {
    return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

std::string server_text(const NameServer& server) {
    if (server.transport == DnsTransport::Https) {
        return "https://" + bracketed(server.tls_name) + ":" + std::to_string(server.port) +
               server.http_path;
    }
    return bracketed(server.ip.to_string()) + ":" + std::to_string(server.port);
}

DohRequest doh_request(const DnsResolver::Parts& parts, const NameServer& server) {
    return DohRequest{.url = server_text(server),
                      .server = server.ip,
                      .port = server.port,
                      .body = {},
                      .timeout = dns_request_timeout,
                      .extra_roots = parts.extra_roots,
                      .binding = parts.binding};
}

// The parts are held by pointer: the exchange may outlive an abandoned
// look-up, and with it the last copy of the resolver.
using SharedParts = std::shared_ptr<const DnsResolver::Parts>;

// Takes its arguments by value because it can run on after ask_server has returned; `parts` stays
// valid through the `shared` held in this coroutine's own frame.
asio::awaitable<detail::Exchanged> exchange_with(SharedParts shared, NameServer server,
                                                 std::vector<DnsMessage> queries) {
    const DnsResolver::Parts& parts = *shared;
    const asio::ip::tcp::endpoint endpoint(server.ip, server.port);
    switch (server.transport) {
        case DnsTransport::Tcp:
            co_return co_await detail::exchange_over_tcp(DnsConnector(parts.binding), endpoint,
                                                         std::move(queries), dns_request_timeout);
        case DnsTransport::Tls:
            co_return co_await detail::exchange_over_tls(DnsConnector(parts.binding), parts.tls,
                                                         server.tls_name, endpoint,
                                                         std::move(queries), dns_request_timeout);
        case DnsTransport::Https:
            // Reported as this server's failure, so the look-up can still move on to the next one.
            if (!parts.doh_exchange) co_return std::unexpected(std::string("no HTTPS transport"));
            co_return co_await detail::exchange_over_https(
                parts.doh_exchange, doh_request(parts, server), std::move(queries));
    }
    co_return std::unexpected(std::string("unknown transport"));
}

// Every type in `types` asked of one server over one exchange. DNS over
// HTTPS asks with id 0, which lets HTTP caches share answers (RFC 8484 4.1).
asio::awaitable<Asked> ask_server(SharedParts shared, NameServer server, std::string name,
                                  std::vector<RecordType> types) {
    std::vector<DnsMessage> queries;
    for (const RecordType type : types) {
        const std::uint16_t id = server.transport == DnsTransport::Https ? 0 : next_query_id();
        auto query = detail::make_query(name, type, id);
        if (!query) co_return std::unexpected(std::move(query.error()));
        queries.push_back(std::move(*query));
    }
    // The queries are copied in, not moved, because read_answer below needs them again. The limit
    // spans the whole exchange, connecting included, and is shared by all the types asked.
    auto exchanged =
        co_await detail::within(dns_request_timeout, exchange_with(shared, server, queries));
    // Failures come in layers: the outer one means the time limit or a cancellation, the inner one
    // a transport error. Either fails every type asked; past both, each type has a result of its
    // own.
    if (!exchanged) {
        co_return std::unexpected(std::string(exchanged.error() == detail::Cut::TimedOut
                                                  ? "no answer within 4 s"
                                                  : "the question was abandoned"));
    }
    if (!*exchanged) co_return std::unexpected(std::move(exchanged->error()));
    std::vector<PerType> answers;
    // Pairs by position, which holds because the transports return answers in the queries' order.
    for (std::size_t i = 0; i < types.size(); ++i) {
        answers.push_back(detail::read_answer((**exchanged)[i], queries[i], types[i]));
    }
    co_return answers;
}

// What is known about one record type of the name so far.
struct TypeState {
    RecordType type;
    // Empty until the cache or a server answers; a failed question leaves it empty, so the next
    // server is asked.
    std::optional<RecordAnswer> answer{};
};

std::string joined(const std::vector<std::string>& texts) {
    std::string text;
    for (const std::string& piece : texts) text += (text.empty() ? "" : "; ") + piece;
    return text;
}

// Addresses from any type make an answer; a missing name, or no records of
// either type, is final; anything else is a failure to reach the servers.
std::expected<std::vector<asio::ip::address>, QueryFailure> combined(
    const std::array<TypeState, 2>& states, const std::vector<std::string>& failures) {
    std::vector<asio::ip::address> addresses;
    bool missing = false;
    bool all_answered = true;
    for (const TypeState& state : states) {
        if (!state.answer) {
            all_answered = false;
            continue;
        }
        // A comes first in the states, so IPv4 addresses precede IPv6 ones.
        addresses.insert(addresses.end(), state.answer->addresses.begin(),
                         state.answer->addresses.end());
        missing = missing || state.answer->kind == RecordAnswer::Kind::NoSuchName;
    }
    if (!addresses.empty()) return addresses;
    // If A was answered without addresses and AAAA failed, neither condition holds, and the
    // failure texts are returned instead.
    if (missing || all_answered) return std::unexpected(QueryFailure{.no_such_name = true});
    return std::unexpected(
        QueryFailure{.text = failures.empty() ? "no server given" : joined(failures)});
}

// NoSuchName speaks for the whole name, so one type's answer spares asking for the other. An
// answer that merely holds no addresses does not, since the other type may still have some.
bool is_final(const std::array<TypeState, 2>& states) {
    for (const TypeState& state : states) {
        if (state.answer && state.answer->kind == RecordAnswer::Kind::NoSuchName) return true;
    }
    return false;
}

std::vector<RecordType> unanswered(const std::array<TypeState, 2>& states) {
    std::vector<RecordType> types;
    for (const TypeState& state : states) {
        if (!state.answer) types.push_back(state.type);
    }
    return types;
}

}  // namespace

DnsResolver::DnsResolver(Parts parts) : shared_(std::make_shared<Shared>(std::move(parts))) {}

const std::vector<NameServer>& DnsResolver::servers() const {
    // Static, so that a resolver without parts can still return a reference that stays valid.
    static const std::vector<NameServer> none;
    return shared_ ? shared_->parts.servers : none;
}

asio::awaitable<std::expected<std::vector<asio::ip::address>, QueryFailure>> DnsResolver::lookup(
    std::string name) const {
    // From here on the coroutine uses its own pointer, so the resolver object may go away while
    // the look-up is suspended.
    std::shared_ptr<Shared> shared = shared_;
    if (!shared) co_return std::unexpected(QueryFailure{.text = "no server given"});
    if (const auto literal = parse_ip(without_brackets(name))) {
        co_return std::vector<asio::ip::address>{*literal};
    }
    // "Example.COM." becomes "example.com", so all spellings meet the same hosts and cache
    // entries. The queries still carry the name as given.
    std::string key = ascii_lower(name);
    while (!key.empty() && key.back() == '.') key.pop_back();
    if (const auto listed = shared->parts.hosts.find(key); listed != shared->parts.hosts.end()) {
        co_return listed->second;
    }
    // A trial query, thrown away: a name that cannot be encoded fails once here instead of once
    // per server.
    if (auto valid = detail::make_query(name, RecordType::A, 0); !valid) {
        co_return std::unexpected(QueryFailure{.text = std::move(valid.error())});
    }

    // The order is relied on below: index 0 is A, index 1 is AAAA.
    std::array<TypeState, 2> states{TypeState{both_types[0]}, TypeState{both_types[1]}};
    for (TypeState& state : states) {
        // Each type is cached separately, so a hit for A still leaves AAAA to be asked.
        if (auto cached = shared->cache.find(key, state.type, Clock::now())) {
            state.answer = RecordAnswer{.kind = RecordAnswer::Kind::Addresses,
                                        .addresses = std::move(*cached)};
        }
    }
    const asio::cancellation_state cancellation = co_await asio::this_coro::cancellation_state;
    std::vector<std::string> failures;
    for (const NameServer& server : shared->parts.servers) {
        const std::vector<RecordType> types = unanswered(states);
        // Tested before the first server too, so a look-up filled from the cache asks nobody.
        if (types.empty() || is_final(states)) break;
        // ask_server reports a cancellation as an ordinary failure text, so without this check the
        // loop would turn to the next server.
        if (cancellation.cancelled() != asio::cancellation_type::none) break;
        // The aliasing pointer points at the parts but shares ownership of the whole Shared
        // object.
        auto asked = co_await ask_server(SharedParts(shared, &shared->parts), server, name, types);
        if (!asked) {
            failures.push_back(server_text(server) + ": " + asked.error());
            continue;
        }
        for (std::size_t i = 0; i < types.size(); ++i) {
            PerType& answer = (*asked)[i];
            if (!answer) {
                failures.push_back(server_text(server) + ": " + answer.error());
                continue;
            }
            // `types` may be shorter than `states`: with A cached it holds only AAAA, so index 0
            // belongs to states[1].
            TypeState& state = types[i] == RecordType::A ? states[0] : states[1];
            // Must come before the move below, which empties the answer. NoSuchName is not cached,
            // so a later look-up asks again.
            if (answer->kind == RecordAnswer::Kind::Addresses) {
                shared->cache.store(key, state.type, answer->addresses, answer->ttl, Clock::now());
            }
            state.answer = std::move(*answer);
        }
    }
    co_return combined(states, failures);
}

}  // namespace harvel::engine
