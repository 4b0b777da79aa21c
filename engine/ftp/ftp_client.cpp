// Each operation tries a pooled connection, then a new one when the pooled
// one may have gone stale; the name is looked up here and pinned for curl.

#include "engine/ftp/ftp_client.h"

#include <string>
#include <vector>

#include "engine/dns/lookup_error.h"
#include "engine/dns/name_lookup.h"
#include "engine/ftp/ftp_exchange.h"
#include "engine/http/detail/race.h"
#include "engine/http/resolve_pin.h"
#include "engine/net/ip_rules.h"

namespace harvel::engine {
namespace {

using Kind = FtpCommands::Kind;
using Control = std::unique_ptr<FtpConnection>;
using Addresses = std::expected<std::vector<asio::ip::address>, LookupError>;

DownloadError cancelled() { return DownloadError::Cancelled{}; }

// An adapter refusal stays a Route. Other failures go by their text, so a lookup that failed for
// lack of root certificates still becomes NoRoots, and the rest become Connection with the text as
// detail.
DownloadError lookup_failure(const LookupError& error) {
    if (const auto* adapter = std::get_if<LookupError::Adapter>(&error.reason)) {
        return DownloadError::Route{adapter->error};
    }
    return DownloadError::tls_error_from_text(ConnectionFailure::CannotConnect,
                                              lookup_error_text(error));
}

// The token is asked first because a cancelled run can also have left a fault in the exchange; the
// caller is to see Cancelled in either case.
DownloadError failure_of(const FtpExchange& exchange, const CancellationToken& cancel) {
    if (cancel.is_cancelled()) return cancelled();
    return exchange.error();
}

// Worth one more start on a new connection: a pooled one may have been
// closed by the server meanwhile, a permanent refusal stays one.
bool worth_a_new_connection(const DownloadError& error) {
    if (error.is<DownloadError::Cancelled>()) return false;
    // A 421 allows another start, a 550 does not. Failures that are no server reply, such as a
    // lost connection, fall through to true.
    if (const auto* reply = error.get<DownloadError::FtpReply>()) return reply->code < 500;
    return true;
}

// A control connection still to be made, with the server's name looked up
// now and pinned for curl.
asio::awaitable<FtpResult<Control>> new_connection(const FtpTarget& target,
                                                   CancellationToken cancel) {
    auto looking_up = resolve_host(target.ascii_host, target.port, target.dns,
                                   target.extra_roots, target.adapter);
    auto racing = detail::or_cancelled(std::move(looking_up), cancel);
    // Two layers: the optional is empty when the token won the race, and the expected inside holds
    // the addresses or the lookup's failure.
    std::optional<Addresses> found = co_await std::move(racing);
    if (!found) co_return std::unexpected(cancelled());
    if (!*found) co_return std::unexpected(lookup_failure(found->error()));
    const std::vector<asio::ip::address>& addresses = **found;
    // A lookup can succeed with an empty list, which would leave nothing to pin.
    if (addresses.empty()) {
        co_return std::unexpected(DownloadError(DownloadError::Connection{
            ConnectionFailure::CannotConnect, "the server's name has no address"}));
    }
    std::vector<std::string> pins;
    // curl never looks up an IP address.
    if (!parse_ip(target.ascii_host)) {
        pins.push_back(resolve_pin(target.ascii_host, target.port, addresses));
    }
    // Nothing is connected yet. curl connects and logs in during the first exchange run with this
    // record, so refused connections and logins surface in ask() or retrieve(), not here.
    co_return std::make_unique<FtpConnection>(std::move(pins));
}

// Runs commands that carry no data to their end.
asio::awaitable<FtpResult<FtpAnswers>> ask(std::shared_ptr<const FtpTarget> target,
                                           const FtpConnection& control, FtpCommands commands,
                                           CancellationToken cancel) {
    // The exchange copies the share, the socket record and the pins, so the connection is needed
    // only up to here. An asio awaitable starts when it is awaited, though, so the caller has to
    // keep the connection alive until then.
    const auto exchange = FtpExchange::start(std::move(target), control, commands);
    auto heading = exchange->head(cancel);
    auto head = co_await std::move(heading);
    if (!head) co_return std::unexpected(failure_of(*exchange, cancel));
    // What curl writes as the body of such an exchange are its own header
    // lines: read and dropped.
    for (;;) {
        auto reading = exchange->next_chunk(cancel);
        ChunkResult chunk = co_await std::move(reading);
        if (!chunk) co_return std::unexpected(failure_of(*exchange, cancel));
        // A chunk without a value is the regular end; a failure is the error case tested above.
        if (!*chunk) break;
    }
    // The exchange stores its answers at the head and again when the run ends, so they are taken
    // after the body is drained.
    co_return exchange->answers();
}

// Returns once the server has accepted the retrieval, before any of the body is read. The
// FtpTransfer then owns the connection; on failure the connection is dropped with this coroutine,
// and its destructor has the control socket cut off.
asio::awaitable<FtpResult<std::unique_ptr<FtpTransfer>>> retrieve(
    std::shared_ptr<FtpTarget> target, Control control, std::uint64_t offset,
    std::optional<std::uint64_t> size, CancellationToken cancel) {
    const FtpCommands commands{.kind = Kind::Retrieval, .offset = offset};
    const auto exchange = FtpExchange::start(target, *control, commands);
    auto heading = exchange->head(cancel);
    auto head = co_await std::move(heading);
    if (!head) co_return std::unexpected(failure_of(*exchange, cancel));
    std::optional<std::uint64_t> expected;
    // With a size of 1000, offset 400 expects 600 bytes, and offset 1200 expects 0 instead of
    // wrapping round to a huge unsigned number. An unknown size leaves the length unknown.
    if (size) expected = *size > offset ? *size - offset : 0;
    co_return std::make_unique<FtpTransfer>(std::move(target), std::move(control), exchange,
                                            expected);
}

void note_features(FtpTarget& target, const FtpAnswers& answers) {
    // EPSV needs both passive mode and its mention in the FEAT reply. An exchange copies this flag
    // when it is built, so a change reaches only exchanges started afterwards.
    target.epsv = target.passive && answers.lists_epsv;
}

}  // namespace

asio::awaitable<FtpResult<FtpOpened>> ftp_open(std::shared_ptr<FtpTarget> target,
                                               CancellationToken cancel) {
    if (cancel.is_cancelled()) co_return std::unexpected(cancelled());
    auto connecting = new_connection(*target, cancel);
    FtpResult<Control> control = co_await std::move(connecting);
    if (!control) co_return std::unexpected(std::move(control.error()));
    const FtpCommands questions{
        .kind = Kind::Questions, .features = true, .modified_time = true};
    auto asking = ask(target, **control, questions, cancel);
    FtpResult<FtpAnswers> answers = co_await std::move(asking);
    if (!answers) co_return std::unexpected(std::move(answers.error()));
    // Has to come before retrieve(), whose exchange reads the flag as it is built.
    note_features(*target, *answers);
    auto starting = retrieve(target, std::move(*control), 0, answers->size, cancel);
    auto transfer = co_await std::move(starting);
    if (!transfer) co_return std::unexpected(std::move(transfer.error()));
    co_return FtpOpened{.transfer = std::move(*transfer),
                        .size = answers->size,
                        .modified = answers->modified,
                        .restart = answers->restart};
}

asio::awaitable<FtpResult<std::unique_ptr<FtpTransfer>>> ftp_start_at(
    std::shared_ptr<FtpTarget> target, std::uint64_t offset, std::optional<std::uint64_t> size,
    CancellationToken cancel) {
    if (cancel.is_cancelled()) co_return std::unexpected(cancelled());
    // An empty pool gives a null pointer, and the start goes straight to a new connection.
    if (Control pooled = target->pool.take()) {
        auto starting = retrieve(target, std::move(pooled), offset, size, cancel);
        auto started = co_await std::move(starting);
        // The pooled connection was moved into retrieve(), so a failed one is already gone and
        // cannot return to the pool. After a 421 the code goes on below; a 550 or a cancellation
        // is answered at once.
        if (started || !worth_a_new_connection(started.error())) co_return started;
    }
    auto connecting = new_connection(*target, cancel);
    FtpResult<Control> control = co_await std::move(connecting);
    if (!control) co_return std::unexpected(std::move(control.error()));
    auto starting = retrieve(target, std::move(*control), offset, size, cancel);
    // There is no third try: a failure on the new connection goes to the caller as it is.
    co_return co_await std::move(starting);
}

asio::awaitable<FtpResult<FtpFileFacts>> ftp_file_facts(std::shared_ptr<FtpTarget> target,
                                                        CancellationToken cancel) {
    if (cancel.is_cancelled()) co_return std::unexpected(cancelled());
    const FtpCommands questions{.kind = Kind::Questions, .modified_time = true};
    // Empty means nothing has been asked yet; an error inside means the pooled connection was
    // tried and failed. Both lead to a new connection below.
    std::optional<FtpResult<FtpAnswers>> answers;
    Control control = target->pool.take();
    if (control) {
        auto asking = ask(target, *control, questions, cancel);
        answers = co_await std::move(asking);
        // Returning here also drops the pooled connection, since only a successful run reaches
        // put_back().
        if (!*answers && !worth_a_new_connection(answers->error())) {
            co_return std::unexpected(std::move(answers->error()));
        }
    }
    if (!answers || !*answers) {
        auto connecting = new_connection(*target, cancel);
        FtpResult<Control> fresh = co_await std::move(connecting);
        if (!fresh) co_return std::unexpected(std::move(fresh.error()));
        // Replaces the failed pooled record, if there was one, which closes its connection.
        control = std::move(*fresh);
        auto asking = ask(target, *control, questions, cancel);
        answers = co_await std::move(asking);
        if (!*answers) co_return std::unexpected(std::move(answers->error()));
    }
    target->pool.put_back(std::move(control));
    co_return FtpFileFacts{.size = (*answers)->size, .modified = (*answers)->modified};
}

asio::awaitable<FtpResult<std::unique_ptr<FtpConnection>>> ftp_connect(
    std::shared_ptr<FtpTarget> target, asio::ip::address address, CancellationToken cancel) {
    if (cancel.is_cancelled()) co_return std::unexpected(cancelled());
    std::vector<std::string> pins;
    if (!parse_ip(target->ascii_host)) {
        // Pinning this one address makes curl connect to it and not to another address of the same
        // name. When the host is itself an IP address, there is no pin and curl uses the host as
        // written.
        const asio::ip::address addresses[] = {address};
        pins.push_back(resolve_pin(target->ascii_host, target->port, addresses));
    }
    auto control = std::make_unique<FtpConnection>(std::move(pins));
    // A login run asks for no file: its URL has an empty path and no body is requested, so it ends
    // once the server has let the user in.
    const FtpCommands login{.kind = Kind::Login};
    auto asking = ask(target, *control, login, cancel);
    FtpResult<FtpAnswers> answers = co_await std::move(asking);
    if (!answers) co_return std::unexpected(std::move(answers.error()));
    // Handed to the caller and not to the pool. An error above drops the connection instead.
    co_return control;
}

asio::awaitable<FtpResult<std::optional<std::uint64_t>>> ftp_probe_size(
    std::shared_ptr<FtpTarget> target, const FtpConnection& connection, CancellationToken cancel) {
    if (cancel.is_cancelled()) co_return std::unexpected(cancelled());
    // after_login makes a failure of this run count as one after login, even if it comes before
    // the exchange itself reports a connection.
    const FtpCommands questions{.kind = Kind::Questions, .features = true, .after_login = true};
    auto asking = ask(target, connection, questions, cancel);
    FtpResult<FtpAnswers> answers = co_await std::move(asking);
    if (!answers) co_return std::unexpected(std::move(answers.error()));
    note_features(*target, *answers);
    // A server that does not tell the size is no failure: the result is then a success holding an
    // empty optional.
    co_return answers->size;
}

}  // namespace harvel::engine
