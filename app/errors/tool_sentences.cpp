// The sentences of a failed tool install, the advice after one, and the
// manual proxy that decides between them. A failed connection is told by
// its host and kind; through a proxy, only the proxy is named.

#include "app/errors/client_cause.h"
#include "app/errors/error_sentences.h"
#include "app/errors/sentence_fill.h"
#include "engine/texts.h"
#include "engine/url.h"
#include "i18n/tr.h"
#include "model/network/shared_network.h"

namespace harvel::app::errors {
namespace {

using tools::ConnectionFailure;
using tools::FailureKind;
using tools::InstallError;
using i18n::tr;

// The comparison depends on the order of FailureKind's enumerators: everything up to and including
// TimedOut counts as a failure to connect. A kind added before TimedOut would therefore be worded
// and advised as one.
bool is_connect_kind(FailureKind kind) { return kind <= FailureKind::TimedOut; }

// The sentence and the advice share this test, so a 403 or 429 that is described as too many
// requests also gets the advice to wait an hour.
bool is_rate_refusal(std::uint16_t status) { return status == 403 || status == 429; }

// A place in the interface as its command reads, without the trailing dots
// that say it opens a window.
std::string place_name(std::string_view english) {
    // Translation comes before stripping, because a translated text may end in separate dots or in
    // the single ellipsis character. Each pass removes one ending: "Helpers..." takes three passes
    // to become "Helpers", and an empty text returns at once.
    std::string text = tr(english);
    for (;;) {
        if (text.ends_with('.')) {
            text.pop_back();
        } else if (text.ends_with("…")) {
            // The ellipsis takes several bytes in UTF-8, so its whole length is cut; one pop_back
            // would leave a broken character behind.
            text.resize(text.size() - std::string_view("…").size());
        } else {
            return text;
        }
    }
}

std::string failure_sentence(const InstallError& error, const ConnectionFailure& failure) {
    const std::string& host = failure.host;
    // This has to precede the switch: with a manual proxy set, the proxy's sentence replaces the
    // ones that would name the target host.
    if (is_connect_kind(failure.kind)) {
        if (const auto proxy = proxy_for_text()) {
            return fill(tr("could not connect through the proxy {proxy}"), {{"proxy", *proxy, true}});
        }
    }
    switch (failure.kind) {
        case FailureKind::NotFound:
            return fill(tr("{host} could not be found: no connection, or a network that blocks it"),
                        {{"host", host, true}});
        case FailureKind::Refused:
            return fill(tr("{host} refused the connection: a firewall, or a network that blocks it"),
                        {{"host", host, true}});
        case FailureKind::Cut:
            return fill(tr("the connection to {host} was cut: a firewall, or a network that blocks it"),
                        {{"host", host, true}});
        case FailureKind::Unreachable:
            return fill(tr("{host} could not be reached: check the connection"), {{"host", host, true}});
        case FailureKind::TimedOut:
            return fill(tr("{host} did not answer in time"), {{"host", host, true}});
        case FailureKind::Tls:
            return fill(tr("the secure connection to {host} failed: an antivirus's web filter or a "
                           "proxy may be reading HTTPS"),
                        {{"host", host, true}});
        case FailureKind::Status: {
            // Codes from 100 to 999 go through status_text; a value outside that range, such as 0
            // or 1000, is shown as the bare number.
            const std::string status = failure.status >= 100 && failure.status <= 999
                                           ? engine::status_text(failure.status)
                                           : std::to_string(failure.status);
            if (is_rate_refusal(failure.status)) {
                return fill(tr("{host} refused the request ({status}): too many requests from your "
                               "network for now"),
                            {{"host", host, true}, {"status", status, true}});
            }
            return fill(tr("{host} answered {status}"), {{"host", host, true}, {"status", status, true}});
        }
        case FailureKind::CutShort:
            return fill(tr("the download from {host} was cut short"), {{"host", host, true}});
        case FailureKind::Other: break;
    }
    std::optional<std::string> cause;
    // A cause is taken from the Http alternative alone, and only when it carries an error.
    // Otherwise the optional stays empty and the sentence without brackets is used.
    if (const auto* http = std::get_if<InstallError::Http>(&error.what); http && http->error)
        cause = shown_cause(*http->error);
    if (!cause) return fill(tr("could not reach {host}"), {{"host", host, true}});
    return fill(tr("could not reach {host} ({cause})"), {{"host", host, true}, {"cause", *cause}});
}

// The window's own sentences of a failed connection, download and adapter;
// every other kind reads as the install error words it everywhere.
struct PlainSentence {
    // std::visit hands over just the alternative, while the generic overload needs the entire
    // error for text(). The reference means the error must outlive the visitor. For their own
    // types the three named overloads win over the generic one.
    const InstallError& error;
    std::string operator()(const InstallError::Http& e) const {
        return e.error ? net_error_text(*e.error) : tr("network error");
    }
    std::string operator()(const InstallError::Download& e) const { return download_error_text(e.error); }
    std::string operator()(const InstallError::Adapter& e) const { return adapter_error_text(e.error); }
    // The install error's own words quote what a server or a library said,
    // which may hold an address with its password.
    std::string operator()(const auto&) const { return without_passwords(error.text()); }
};

}  // namespace

std::string tool_error_text(const InstallError& error) {
    // A connection failure takes precedence, so PlainSentence sees an Http or Download error only
    // when connection_failure found nothing in it.
    if (const auto failure = tools::connection_failure(error)) return failure_sentence(error, *failure);
    return std::visit(PlainSentence{error}, error.what);
}

std::optional<std::string> tool_install_advice(const InstallError& error, std::string_view name) {
    const std::string helpers = place_name("Helpers...");
    const std::string other = place_name("Use another program...");
    // One set of values serves all the templates, each of which uses some of the names. The place
    // names are translated too, so the advice reads like the interface the user sees.
    const auto advice = [&](std::string_view english) {
        return fill(tr(english), {{"name", name}, {"proxy", place_name("Proxy / Socks")},
                                  {"helpers", helpers}, {"other", other}});
    };
    if (std::holds_alternative<InstallError::BadChecksum>(error.what)) {
        return advice("Try again later, or download {name} yourself and choose it in {helpers} → {other}.");
    }
    const auto failure = tools::connection_failure(error);
    // An error that is neither a bad checksum nor a connection failure has no advice, and
    // problem_with_advice then returns the problem alone.
    if (!failure) return std::nullopt;
    // The same condition as in failure_sentence, so the advice to check the proxy goes with the
    // sentence that names it.
    if (is_connect_kind(failure->kind) && proxy_for_text()) {
        return advice("Check the proxy in Options → {proxy}, or download {name} yourself and choose "
                      "it in {helpers} → {other}.");
    }
    if (failure->kind == FailureKind::Status && is_rate_refusal(failure->status)) {
        return advice("Try again in an hour, or download {name} yourself and choose it in {helpers} "
                      "→ {other}.");
    }
    // Refusals with 403 and 429 have already returned, so this takes the other statuses, such as
    // 404 or 500, and downloads that broke off.
    if (failure->kind == FailureKind::Status || failure->kind == FailureKind::CutShort) {
        return advice("Try again later, or download {name} yourself and choose it in {helpers} → {other}.");
    }
    return advice("If you use a proxy, set it in Options → {proxy}. Or download {name} yourself and "
                  "choose it in {helpers} → {other}.");
}

std::string problem_with_advice(const InstallError& error, std::string_view name) {
    std::string problem = tool_error_text(error);
    const auto advice = tool_install_advice(error, name);
    if (!advice) return problem;
    // The template puts the full stop after the problem, which is why the failure sentences end
    // without one; the advice brings its own.
    return fill(tr("{problem}. {advice}"), {{"problem", problem}, {"advice", *advice}});
}

std::optional<std::string> proxy_for_text() {
    const engine::DownloadOptions options = model::net_config_snapshot();
    // The pointer reaches into the local snapshot, so options must stay alive for as long as
    // manual is used.
    const auto* manual = std::get_if<engine::ProxyChoice::Manual>(&options.proxy.mode);
    // Without a manual proxy that is switched on for https there is no proxy to name, and callers
    // word the failure by its host.
    if (!manual || !manual->https) return std::nullopt;
    const auto url = engine::Url::parse(manual->address);
    if (!url || url->host().empty()) return std::nullopt;
    std::string host = url->host();
    // A host with a colon in it, as an IPv6 address has, is bracketed so that the colon before the
    // port stays distinct.
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    std::optional<std::uint16_t> port = url->port();
    if (!port) {
        const std::string& scheme = url->scheme();
        // An address without a port gets its scheme's usual one: host "gate" with scheme http
        // becomes "gate:80". For other schemes, such as socks5, the host is returned alone.
        if (scheme == "http" || scheme == "ws") port = 80;
        else if (scheme == "https" || scheme == "wss") port = 443;
        else if (scheme == "ftp") port = 21;
    }
    if (!port) return host;
    return host + ":" + std::to_string(*port);
}

}  // namespace harvel::app::errors
