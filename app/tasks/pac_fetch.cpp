/*
 * Takes the configured address from trimming to the script cache: start spawns the task,
 * fetch_script picks HTTP or disk by the scheme, and the task stores the text or logs a warning.
 * Failures travel up as finished sentences, so the callers only pass them on. Both routes obey the
 * same size limit and turn the bytes into valid UTF-8. The HTTP route also puts sending and
 * reading the body under one shared deadline.
 */
#include "app/tasks/pac_fetch.h"

#include <algorithm>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <memory>

#include "app/tasks/deadline.h"
#include "engine/async/cancellation.h"
#include "engine/dns/client_resolver.h"
#include "engine/error.h"
#include "engine/http/client.h"
#include "engine/naming/unicode_text.h"
#include "engine/net/adapter_rules.h"
#include "engine/net/client_builder.h"
#include "engine/request/page_body.h"
#include "engine/url.h"
#include "i18n/format_named.h"
#include "i18n/regular_file.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "logging/logger.h"
#include "model/network/pac_scripts.h"
#include "model/network/shared_network.h"

namespace harvel::app::pacfetch {

namespace {

using Fetched = std::expected<std::string, std::string>;

std::string too_large_text(const Limits& limits) {
    return i18n::format_named(i18n::tr("the proxy script is larger than {size} bytes"),
                              {{"size", i18n::format_integer(limits.max_bytes)}});
}

Fetched read_local(const std::filesystem::path& path, const Limits& limits) {
    auto bytes = i18n::read_regular(path, limits.max_bytes);
    if (!bytes) {
        // Too large gets the same sentence as over HTTP. Of the other refusals, only a path that
        // is no regular file adds its own reason to the text.
        if (bytes.error().refusal == i18n::FileRefusal::TooLarge) return std::unexpected(too_large_text(limits));
        std::string text = i18n::format_named(i18n::tr("the file {path} can't be read"), {{"path", path.string()}});
        if (bytes.error().refusal == i18n::FileRefusal::NotRegular) text += ": " + bytes.error().text();
        return std::unexpected(std::move(text));
    }
    return engine::utf8_lossy(*bytes);
}

std::string deadline_text(const Limits& limits) {
    // Whole seconds, rounded down: 20'000 ms reads as 20, and 20'500 ms does too.
    return i18n::format_named(i18n::tr("no answer within {seconds} s"),
                              {{"seconds", i18n::format_integer(limits.deadline.count() / 1000)}});
}

asio::awaitable<Fetched> fetch_over_http(engine::Url url, Limits limits) {
    const bool loopback = engine::is_loopback_host(url.host());
    const engine::AdapterBinding binding = model::current_adapter_binding();
    // Checked before a client is built, so an adapter that can't serve this host ends the fetch
    // before a request goes out.
    if (auto allowed = engine::adapter_binding_for_url(binding, url.host()); !allowed) {
        co_return std::unexpected(allowed.error().text());
    }
    engine::ClientSettings settings;  // no proxy: always direct
    settings.resolver = std::make_shared<engine::ClientResolver>(engine::make_client_resolver(
        {}, url.port_or_default(), model::net_config_snapshot().dns, {}, binding, limits.deadline));
    // The whole fetch ends at the deadline's timer; the client's own waits
    // stay longer, so that it is always the deadline that tells.
    settings.connect_timeout = std::max(settings.connect_timeout, limits.deadline + std::chrono::seconds(5));
    // With the default 20 s deadline both waits become at least 25 s, and a longer one already in
    // the settings is kept. The dereference relies on fresh settings carrying a read timeout.
    settings.read_timeout = std::max(*settings.read_timeout, limits.deadline + std::chrono::seconds(5));
    if (auto bound = engine::bind_builder_to_adapter(settings, binding, loopback); !bound) {
        co_return std::unexpected(bound.error().text());
    }
    auto client = engine::HttpClient::create(std::move(settings));
    if (!client) co_return std::unexpected(engine::DownloadError::from_client(std::move(client.error())).text());

    // Must be created before sending and outlive the body's reading: one timer covers both steps,
    // and its destructor stops the timer on each way out.
    const Deadline deadline(co_await asio::this_coro::executor, limits.deadline);
    engine::Request request;
    request.url = url;
    auto sending = client->send(std::move(request), deadline.token());
    auto answer = co_await std::move(sending);
    if (!answer) {
        // A cancelled request comes back as an ordinary error, so the deadline is asked first;
        // otherwise the user would read about a cancellation instead of the time limit.
        if (deadline.passed()) co_return std::unexpected(deadline_text(limits));
        co_return std::unexpected(engine::DownloadError::from_client(std::move(answer.error())).text());
    }
    const std::uint16_t status = answer->head.status;
    if (status < 200 || status > 299) {
        co_return std::unexpected(
            i18n::format_named(i18n::tr("the server answered {status}"),
                               {{"status", i18n::ui_digits(std::to_string(status))}}));
    }
    // One byte more than allowed is requested so that an oversized body can be told from one that
    // just fits: by default 1048576 bytes pass the check below and 1048577 fail it.
    auto reading = engine::read_page_body(std::move(*answer), deadline.token(), limits.max_bytes + 1);
    auto body = co_await std::move(reading);
    if (!body) {
        if (deadline.passed()) co_return std::unexpected(deadline_text(limits));
        co_return std::unexpected(body.error().text());
    }
    if (body->size() > limits.max_bytes) co_return std::unexpected(too_large_text(limits));
    co_return engine::utf8_lossy(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
}

// The address as the log may show it: no login.
std::string shown_address(std::string_view address) {
    if (auto url = engine::Url::parse(address)) return url->without_password().text();
    return std::string(address);
}

}  // namespace

std::filesystem::path local_script_path(std::string_view address) {
    constexpr std::string_view scheme = "file:";
    const std::filesystem::path as_written{std::string(address)};
    // The scheme is matched in any letter case, so "FILE:" works too; a plain path leaves here.
    if (address.size() < scheme.size() || i18n::ascii_lower(address.substr(0, scheme.size())) != scheme) {
        return as_written;
    }
    std::string_view rest = address.substr(scheme.size());
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        const std::string host = i18n::ascii_lower(rest.substr(0, slash));
        if (slash == std::string_view::npos || (!host.empty() && host != "localhost")) return as_written;
        rest.remove_prefix(slash);
    }
    // "file:/etc/p.pac", without the double slash, passes this test; the relative "file:p.pac"
    // does not.
    if (!rest.starts_with('/')) return as_written;
    // The query and fragment are no part of a file's path.
    rest = rest.substr(0, rest.find_first_of("?#"));
    // Decoding comes after the cut, so an escaped "#" stays part of the name: "/a%23b.pac" becomes
    // "/a#b.pac".
    return std::filesystem::path(engine::percent_decode(rest));
}

asio::awaitable<Fetched> fetch_script(std::string address, Limits limits) {
    auto url = engine::Url::parse(address);
    // Text that doesn't parse as a URL, or has another scheme, falls through to the disk.
    if (url && (url->scheme() == "http" || url->scheme() == "https")) {
        auto fetching = fetch_over_http(std::move(*url), limits);
        co_return co_await std::move(fetching);
    }
    co_return read_local(local_script_path(address), limits);
}

asio::awaitable<void> pac_fetch_task(std::string address, Limits limits) {
    // The address is passed as a copy because it is needed again below, for the log and as the
    // cache key.
    auto fetching = fetch_script(address, limits);
    auto fetched = co_await std::move(fetching);
    if (!fetched) {
        logging::logger("harvel::app")
            ->warn("proxy script: {} couldn't be fetched: {}", shown_address(address), fetched.error());
        co_return;
    }
    logging::logger("harvel::app")->info("proxy script: {} fetched ({} bytes)", shown_address(address), fetched->size());
    // Reached only on success, so a failed fetch leaves an earlier script in place.
    model::keep_pac_script(address, std::move(*fetched));
}

void start(const asio::any_io_executor& runtime, std::string_view configured, Limits limits) {
    const std::string_view address = i18n::trim_unicode_space(configured);
    if (address.empty()) return;
    // The view is copied into a string because the task can outlive the caller's text.
    asio::co_spawn(runtime, pac_fetch_task(std::string(address), limits), asio::detached);
}

}  // namespace harvel::app::pacfetch
