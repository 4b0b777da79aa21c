// Reading the status (a 206 must start at 0), Accept-Ranges, the checksum
// and the validators, and the headers and body later requests carry.

#include "engine/tasks/answer_facts.h"

#include <algorithm>

#include "engine/http/content_coding.h"
#include "engine/http/content_range.h"
#include "engine/http/header_text.h"
#include "engine/http/request_build.h"
#include "engine/http/status_error.h"
#include "engine/naming/unicode_text.h"
#include "engine/request/download_context.h"
#include "engine/state/address_text.h"
#include "engine/state/http_date.h"
#include "engine/texts.h"
#include "engine/verify/server_checksum.h"
#include "i18n/size_texts.h"
#include "i18n/tr.h"

namespace harvel::engine {

namespace {

constexpr std::chrono::nanoseconds shortest_take_over = std::chrono::milliseconds(20);

std::optional<std::string_view> view_of(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return std::string_view(*text);
}

std::optional<std::string> owned(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    return std::string(*text);
}

// Size and range flags from the status.
std::expected<void, DownloadError> read_status(const FirstAnswer& answer, AnswerFacts& facts) {
    const ResponseHead& head = answer.response.head;
    if (head.status == 206) {
        const auto range = parse_content_range(head.headers);
        if (!range) return std::unexpected(range.error());
        if (range->start != 0) {
            return std::unexpected(DownloadError(
                DownloadError::BadRange{"probe started at " + std::to_string(range->start)}));
        }
        facts.size = range->total;
        facts.ranges_proven = true;
        facts.ranges_announced = true;
        return {};
    }
    if (head.status == 200) {
        facts.size = answer.response.body.content_length();
        facts.ranges_announced = announces_byte_ranges(head.headers);
        return {};
    }
    return std::unexpected(status_error(head));
}

void read_later_requests(const FirstAnswer& answer, const DownloadOptions& options,
                         AnswerFacts& facts) {
    facts.later_headers = answer.request_headers;
    facts.later_headers.erase("Range");
    if (!options.body) return;
    // A redirect that turned the request into a GET leads to an address
    // that must get no body, nor the headers that describe one.
    const bool dropped = answer.get_set && answer.get_set->contains(answer.response.head.url);
    facts.later_body = request_body(options, dropped, facts.later_headers);
    facts.final_get = dropped;
    facts.single = facts.later_body.has_value() && !facts.ranges_proven;
}

}  // namespace

std::chrono::nanoseconds take_over_time(std::chrono::nanoseconds first_request) {
    return std::max(2 * first_request, shortest_take_over);
}

std::uint32_t connection_count(const DownloadOptions& options, bool browser_like,
                               std::optional<std::uint32_t> learned_limit) {
    if (browser_like) return 1;
    const std::uint32_t count = options.connection_count();
    if (learned_limit && *learned_limit != 0) return std::min(count, *learned_limit);
    return count;
}

bool announces_byte_ranges(const HeaderList& headers) {
    const auto value = header_str(headers, "Accept-Ranges");
    if (!value) return false;
    std::string_view rest = *value;
    for (;;) {
        const std::size_t comma = rest.find(',');
        if (equals_ascii_nocase(trim_blanks(rest.substr(0, comma)), "bytes")) return true;
        if (comma == std::string_view::npos) return false;
        rest.remove_prefix(comma + 1);
    }
}

std::string connected_line(const ResponseHead& head, const Url& asked,
                           std::optional<std::uint64_t> size) {
    const bool redirected = head.url.text() != asked.text();
    return i18n::format_named(
        i18n::tr(redirected ? "Connected to {address} (redirected): {status}, size {size}"
                            : "Connected to {address}: {status}, size {size}"),
        {{"address", head.url.without_password().text()},
         {"status", status_text(head.status)},
         {"size", size ? i18n::size_text(*size) : i18n::tr("unknown")}});
}

std::expected<AnswerFacts, DownloadError> read_answer_facts(const FirstAnswer& answer,
                                                            const DownloadOptions& options) {
    const ResponseHead& head = answer.response.head;
    AnswerFacts facts;
    std::optional<std::uint32_t> learned;
    if (answer.hint) learned = answer.hint->connection_limit;
    facts.connections = connection_count(options, answer.browser_client != nullptr, learned);
    facts.take_over_after = take_over_time(answer.elapsed);
    if (auto status = read_status(answer, facts); !status) return std::unexpected(status.error());
    read_later_requests(answer, options, facts);

    if (options.checksum) facts.checksum = options.checksum;
    else if (head.status == 200) facts.checksum = header_checksum(head.headers.lines);

    // The host as the segment requests' If-Range reads it back.
    const std::optional<std::string> host = address_host(head.url.text());
    facts.validators = Validators::from_headers(header_str(head.headers, "ETag"),
                                                header_str(head.headers, "Last-Modified"),
                                                header_str(head.headers, "Date"), view_of(host));
    if (options.server_time) {
        if (auto modified = header_str(head.headers, "Last-Modified")) {
            if (auto when = parse_http_date(*modified)) facts.server_time = *when;
        }
    }
    facts.content_type = owned(header_str(head.headers, "Content-Type"));
    facts.content_coding = content_coding(head.headers);
    if (facts.validators.last_modified || !head.headers.contains("Date"))
        facts.answer_modified = owned(head.headers.first("Last-Modified"));
    return facts;
}

}  // namespace harvel::engine
