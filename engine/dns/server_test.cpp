// The test look-up, timed from the set-up to the answer, and its one line
// for the user: the time it took and the first address, or why it failed.

#include "engine/dns/server_test.h"

#include "engine/dns/build_resolver.h"
#include "engine/dns/name_lookup.h"
#include "engine/dns/system_lookup.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::engine {
namespace {

using Clock = std::chrono::steady_clock;

// The system's call wants a port; HTTPS is what the name would be used for.
constexpr std::uint16_t asked_port = 443;

DnsTestAnswer answered(Clock::time_point start, std::vector<asio::ip::address> addresses) {
    return DnsTestAnswer{.elapsed = Clock::now() - start, .addresses = std::move(addresses)};
}

asio::awaitable<DnsTestResult> ask_system(Clock::time_point start, std::string host) {
    auto asking = system_lookup(host, asked_port);
    auto found = co_await std::move(asking);
    if (!found) {
        co_return std::unexpected(LookupError{LookupError::Unreachable{
            std::string(system_dns_label), std::move(host), found.error().message()}});
    }
    co_return answered(start, std::move(*found));
}

}  // namespace

asio::awaitable<DnsTestResult> dns_test_job(DnsConfig choice, std::string host,
                                            std::vector<DerCertificate> extra_roots,
                                            AdapterBinding binding, DnsHooks hooks) {
    const Clock::time_point start = Clock::now();
    choice.fallback = false;
    if (std::holds_alternative<DnsConfig::System>(choice.mode)) {
        auto asking = ask_system(start, std::move(host));
        co_return co_await std::move(asking);
    }

    auto building =
        build_resolver(choice, std::move(extra_roots), std::move(binding), std::move(hooks));
    auto resolver = co_await std::move(building);
    if (!resolver) co_return std::unexpected(std::move(resolver.error()));
    auto asking = ask_dns_servers(std::move(*resolver), std::move(choice), host, asked_port);
    auto found = co_await std::move(asking);
    if (!found) co_return std::unexpected(std::move(found.error()));
    co_return answered(start, std::move(*found));
}

std::string dns_test_text(const DnsTestResult& result) {
    if (!result) return lookup_error_text(result.error());
    // Whole milliseconds, the fraction dropped, in the interface's integer form.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(result->elapsed);
    const std::string first =
        result->addresses.empty() ? std::string() : result->addresses.front().to_string();
    const std::string count = i18n::format_integer(static_cast<std::uint64_t>(ms.count()));
    return i18n::format_named(i18n::tr("Answered in {ms} ms: {ip}"),
                              {{"ms", count}, {"ip", first}});
}

}  // namespace harvel::engine
