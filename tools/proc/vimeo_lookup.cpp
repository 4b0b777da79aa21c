/*
 * Reads a Vimeo playlist inside the program, using the arguments that were meant for yt-dlp. The
 * referrer, agent, origin and cookies are picked out of that argument list, joined with download
 * options made from the settings, and handed to the reader on a separate thread. The caller waits
 * for that thread, so the look-up is synchronous, and a reader that finds nothing or throws gives
 * the same fixed failure.
 */
#include "tools/proc/vimeo_lookup.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/whatwg/whatwg_url.h"
#include "tools/vimeo/vimeo_reader.h"

namespace harvel::tools {
namespace {

// Takes the value after the first occurrence; an option that stands last has no value and counts
// as absent.
std::optional<std::string> after_first(const ArgumentList& arguments, std::string_view option) {
    const auto found = std::ranges::find(arguments, option);
    if (found == arguments.end() || found + 1 == arguments.end()) return std::nullopt;
    return *(found + 1);
}

// Starts at 1 because each step looks back at the argument before it. The value is whatever
// follows the colon, kept as written, and the first such header wins.
std::optional<std::string> origin_header(const ArgumentList& arguments) {
    constexpr std::string_view prefix = "Origin:";
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i - 1] == "--add-header" && arguments[i].starts_with(prefix))
            return arguments[i].substr(prefix.size());
    }
    return std::nullopt;
}

std::optional<std::string> cookie_header(const std::string& file, std::string_view address) {
    const auto url = engine::parse_whatwg_url(address);
    if (!url) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    const std::string host = url->host.value_or("");
    std::string header;
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
        // getline removes only the line feed, so a file with CRLF endings would leave a carriage
        // return in the cookie.
        if (line.ends_with('\r')) line.pop_back();
        if (auto cookie = cookie_from_file_line(line, host, address)) {
            // Cookies that fit are joined as a Cookie header wants them: "a=1" and "b=2" become
            // "a=1; b=2".
            if (!header.empty()) header += "; ";
            header += *cookie;
        }
    }
    // No fitting cookie means no header at all, rather than an empty one.
    if (header.empty()) return std::nullopt;
    return header;
}

engine::DownloadOptions tool_download_options(const ToolSettings& settings) {
    auto options = engine::DownloadOptions::defaults();
    options.proxy = settings.network.proxy;
    options.adapter = settings.network.binding;
    // The relay source is a callable that may be unset; calling it then would throw, so the
    // default DNS choice stays.
    if (settings.network.relay_source) options.dns = settings.network.relay_source().dns;
    return options;
}

}  // namespace

PageContext page_from_arguments(const ArgumentList& arguments, std::string_view address) {
    PageContext page;
    page.referer = after_first(arguments, "--referer");
    page.user_agent = after_first(arguments, "--user-agent");
    page.origin = origin_header(arguments);
    if (const auto file = after_first(arguments, "--cookies")) page.cookie_header = cookie_header(*file, address);
    return page;
}

std::expected<std::string, ProcError> vimeo_lookup(const ArgumentList& arguments, std::string_view address,
                                                   const ToolSettings& settings) {
    // Written by the reader thread and read after it has been joined, which is why it needs no
    // lock.
    std::optional<std::string> info;
    {
        // The reader's runtime lives and ends on a thread of its own.
        std::jthread reader([&info, options = tool_download_options(settings), address = std::string(address),
                             page = page_from_arguments(arguments, address), domain = settings.vimeo_domain]() mutable {
            // A reader that throws ends like one that read nothing.
            try {
                // Moving out of the captured copies is what makes the lambda mutable; it runs
                // once, so they aren't needed again.
                info = vimeo::read_vimeo_playlist(std::move(options), std::move(address), std::move(page), domain);
            } catch (const std::exception&) {
                info.reset();
            }
        });
    }
    if (!info) return std::unexpected(ProcError{ProcError::Failed{"Vimeo playlist", std::string(vimeo_failure)}});
    return std::move(*info);
}

}  // namespace harvel::tools
