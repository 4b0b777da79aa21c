/*
 * Asks a file's server for its size with a single link probe that carries the page's context. The
 * headers and options are built first, then the calling thread blocks on the runtime until the
 * answer is in, and only the summary's size is passed on.
 */
#include "app/media/lookup/direct_size.h"

#include <string>

#include "engine/http/headers.h"
#include "engine/tasks/link_probe.h"
#include "engine/url.h"
#include "i18n/text_pieces.h"
#include "model/network/shared_network.h"

namespace harvel::app::media {
namespace {

// From the first byte on: a server that streams its whole answer without a
// length still names the total in its Content-Range.
constexpr std::string_view size_probe_range = "bytes=0-";

// A value that is not valid in a header, such as one with a line break, is left out whole and the
// question goes without it. Range is set last and is always present.
engine::HeaderMap size_probe_headers(const tools::PageContext& context) {
    engine::HeaderMap headers;
    const auto add = [&](const char* name, const std::optional<std::string>& value) {
        if (value && engine::is_valid_header_value(*value)) headers[name] = *value;
    };
    add("Referer", context.referer);
    add("Origin", context.origin);
    add("Cookie", context.cookie_header);
    headers["Range"] = std::string(size_probe_range);
    return headers;
}

engine::DownloadOptions size_probe_options(const tools::PageContext& context) {
    engine::DownloadOptions options = model::net_config_snapshot();
    // A user agent of nothing but spaces counts as none, so the one from the program's network
    // options stays.
    if (context.user_agent && !i18n::trim_unicode_space(*context.user_agent).empty())
        options.set_user_agent(*context.user_agent);
    return options;
}

}  // namespace

std::optional<std::uint64_t> probe_direct_size(engine::Runtime& runtime, std::string_view address,
                                               const tools::PageContext& context) {
    auto url = engine::Url::parse(address);
    if (!url) return std::nullopt;
    auto answer = runtime.block_on(engine::probe_link(std::move(*url), size_probe_headers(context),
                                                      size_probe_options(context),
                                                      engine::CancellationToken{}));
    // The summary drops the open answer, closing its connection.
    const auto summary = engine::summarize_probe(std::move(answer));
    // A failed probe and a server that names no size look the same to the caller: both give no
    // value.
    if (!summary) return std::nullopt;
    return summary->size;
}

}  // namespace harvel::app::media
