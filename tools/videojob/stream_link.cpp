/*
 * Answers the engine's question where to fetch one format from. The hint built at construction is
 * given out once; each later ask runs the refetch function away from the coroutine's thread, turns
 * the JSON into a stream and that into a new hint. Headers take the same filter on both ways, and
 * failures come back as an answer, not as an exception.
 */
#include "tools/videojob/stream_link.h"

#include <algorithm>

#include "engine/async/blocking_pool.h"
#include "i18n/tr.h"
#include "tools/streams/format_streams.h"

namespace harvel::tools {
namespace {

using Refetched = std::expected<nlohmann::json, std::string>;

// RFC 9110's token characters.
bool is_token_name(std::string_view name) {
    constexpr std::string_view marks = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::ranges::all_of(name, [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               marks.find(c) != std::string_view::npos;
    });
}

// Refuses control bytes except tab, so a line break in a value can't begin another header. The
// cast matters: a byte from 0x80 up could be negative as a char and would count as below 0x20.
bool is_field_value(std::string_view value) {
    return std::ranges::none_of(value, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t') || byte == 0x7F;
    });
}

engine::LinkResolver::Answer link_failure(std::string text) {
    return engine::SiteError{engine::SiteError::Service{
        "yt-dlp", engine::DebridError{.kind = engine::DebridError::Kind::Other, .text = std::move(text), .wait = {}},
        std::nullopt}};
}

}  // namespace

engine::HeaderMap header_map_from_pairs(const HeaderPairs& pairs) {
    engine::HeaderMap map;
    for (const auto& [name, value] : pairs) {
        if (!is_token_name(name) || !is_field_value(value)) continue;
        // Without the erase, an earlier entry could stay beside the new one or keep it out.
        map.erase(name);
        map.emplace(name, value);
    }
    return map;
}

// The last initialiser calls hint_for, which reads expected_size_, so that member must stay
// declared above first_.
StreamLink::StreamLink(const Stream& stream, std::shared_ptr<const FormatRefetch> refetch)
    : format_id_(stream.format_id),
      expected_size_(stream.size_exact ? stream.size : std::nullopt),
      refetch_(std::move(refetch)),
      first_(hint_for(stream)) {}

engine::FirstRequestHint StreamLink::hint_for(const Stream& stream) const {
    return {.url = stream.address,
            .headers = header_map_from_pairs(stream.headers),
            .suggested_name = std::nullopt,
            .connection_limit = std::nullopt,
            .size = expected_size_};
}

asio::awaitable<engine::LinkResolver::Answer> StreamLink::ask(engine::Url, ReportSink report,
                                                              engine::CancellationToken) {
    std::optional<engine::FirstRequestHint> first;
    {
        // Taking and emptying the hint under one lock lets a single ask have it; the lock is
        // released before the co_await below.
        std::lock_guard lock(first_mutex_);
        first = std::exchange(first_, std::nullopt);
    }
    if (first) co_return std::move(*first);
    if (report) {
        report(i18n::format_named(i18n::tr("Asking yt-dlp for a new address for format {format}"),
                                  {{"format", format_id_}}),
               std::nullopt);
    }
    // The lambda owns copies, so the pool's thread does not touch this object.
    auto refetch = refetch_;
    const std::string id = format_id_;
    auto asking = engine::run_blocking([refetch, id]() -> std::optional<Refetched> {
        try {
            // A missing function and an exception both end as no answer, told as "yt-dlp stopped";
            // an error from yt-dlp keeps its own text.
            if (!refetch || !*refetch) return std::nullopt;
            return (*refetch)(id);
        } catch (...) {
            return std::nullopt;
        }
    });
    const std::optional<Refetched> fresh = co_await std::move(asking);
    if (!fresh) co_return link_failure("yt-dlp stopped");
    if (!*fresh) co_return link_failure(fresh->error());
    const auto stream = stream_of_format(**fresh);
    if (!stream) co_return link_failure("yt-dlp gave no address for format " + format_id_);
    co_return hint_for(*stream);
}

std::string StreamLink::describe(const engine::FirstRequestHint& hint) const {
    const std::string host = hint.url.host().empty() ? std::string("?") : hint.url.host();
    return "yt-dlp's address for format " + format_id_ + ": from " + host;
}

}  // namespace harvel::tools
