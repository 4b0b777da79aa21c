// The command line's download options, with a fallback agent of its own, the
// `--header` texts checked into request headers, and `--adapter` looked up.

#include "cli/download_inputs.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "cli/default_browser.h"
#include "engine/naming/unicode_text.h"
#include "engine/net/net_adapter.h"
#include "engine/texts.h"
#include "i18n/tr.h"
#include "torrent/intake/magnet_text.h"
#include "torrent/intake/torrent_file_read.h"

namespace harvel::cli {
namespace {

// Sites that refuse the browser's agent often let this one through.
constexpr std::string_view fallback_agent =
    "Mozilla/5.0 (Windows NT 6.1; Trident/7.0; rv:11.0) like Gecko";

// A token: letters, digits and the marks "!#$%&'*+-.^_`|~".
bool is_header_name(std::string_view name) {
    constexpr std::string_view marks = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::ranges::all_of(name, [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               marks.find(c) != std::string_view::npos;
    });
}

// "http://…/x.torrent": the commands read a torrent from the disk or a
// magnet link, never fetch one.
bool is_web_address(std::string_view source) {
    const std::string lowered = engine::ascii_lower(source.substr(0, 8));
    return lowered.starts_with("http://") || lowered.starts_with("https://") || lowered.starts_with("ftp://");
}

}  // namespace

engine::DownloadOptions cli_download_options(std::uint32_t connections) {
    // The agent of a hand-added link is the default browser's, once known.
    wait_for_default_browser();
    engine::DownloadOptions options = engine::DownloadOptions::defaults();
    options.connections = connections;
    options.fallback_agent = std::string(fallback_agent);
    return options;
}

std::expected<engine::HeaderMap, std::string> parse_headers(std::span<const std::string> headers) {
    engine::HeaderMap map;
    for (const std::string& text : headers) {
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos) {
            return std::unexpected("header `" + text + "` needs `Name: value`");
        }
        const std::string_view line(text);
        const std::string_view name = engine::trim_white_space(line.substr(0, colon));
        const std::string_view value = engine::trim_white_space(line.substr(colon + 1));
        if (!is_header_name(name)) return std::unexpected(std::string("invalid HTTP header name"));
        if (!engine::is_valid_header_value(value)) {
            return std::unexpected(std::string("failed to parse header value"));
        }
        map.insert_or_assign(engine::ascii_lower(name), std::string(value));
    }
    return map;
}

engine::AdapterBinding adapter_from_arg(const std::optional<std::string>& adapter) {
    if (!adapter) return engine::AdapterBinding::none();
    const std::vector<engine::NetAdapter> adapters = engine::list_adapters();
    return engine::find_adapter(*adapter, adapters);
}

std::expected<TorrentSource, std::string> torrent_source(std::string_view source) {
    if (auto link = torrent::magnet_from_text(source)) return TorrentMagnet{std::move(*link)};
    if (is_web_address(source)) {
        return std::unexpected(i18n::format_named(
            i18n::tr("This command takes a magnet link or a .torrent file, not a web address. Save the file first "
                     "(curl -o file.torrent '{address}') and give its path, or add the address in Harvel's window "
                     "(Add Torrent)."),
            {{"address", std::string(source)}}));
    }
    auto bytes = torrent::read_torrent_file(std::filesystem::path(std::string(source)));
    if (!bytes) return std::unexpected(engine::strip_os_error(bytes.error().text));
    return TorrentBytes{std::move(*bytes)};
}

}  // namespace harvel::cli
