#include "tools/proc/page_cookies.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/naming/unicode_text.h"
#include "engine/whatwg/whatwg_url.h"
#include "tools/proc/tool_arguments.h"
#include "tools/proc/tool_signs.h"

namespace harvel::tools {
namespace {

constexpr std::string_view first_line = "# Netscape HTTP Cookie File\n";

// A present text, trimmed; none when blank.
std::optional<std::string> given(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string_view trimmed = engine::trim_white_space(*text);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

bool breaks_a_line(std::string_view text) { return text.find_first_of(std::string_view("\t\r\n\0", 4)) != text.npos; }

std::string_view without_leading_dots(std::string_view text) {
    while (text.starts_with('.')) text.remove_prefix(1);
    return text;
}

std::string expiry_field(const std::optional<double>& expires) {
    if (!expires || !std::isfinite(*expires) || *expires < 1) return "0";
    // 2^64 is exact as a double; at or above it the largest count stands.
    if (*expires >= 18446744073709551616.0) return std::to_string(std::numeric_limits<std::uint64_t>::max());
    return std::to_string(static_cast<std::uint64_t>(*expires));
}

std::string lines_of_cookies(const std::vector<BrowserCookie>& cookies) {
    std::string text(first_line);
    for (const BrowserCookie& cookie : cookies) {
        const std::string_view domain = without_leading_dots(cookie.domain);
        if (domain.empty() || cookie.name.empty() || domain.find_first_of(" /") != domain.npos) continue;
        if (breaks_a_line(cookie.name) || breaks_a_line(cookie.value) || breaks_a_line(domain) ||
            breaks_a_line(cookie.path))
            continue;
        text += (cookie.host_only ? std::string(domain) : "." + std::string(domain)) + "\t" +
                (cookie.host_only ? "FALSE" : "TRUE") + "\t" + (cookie.path.starts_with('/') ? cookie.path : "/") +
                "\t" + (cookie.secure ? "TRUE" : "FALSE") + "\t" + expiry_field(cookie.expires) + "\t" + cookie.name +
                "\t" + cookie.value + "\n";
    }
    return text;
}

// The domain a page's Cookie header is sent for: YouTube's main domain for
// any of its sub-domains, a mobile site's main one.
std::string header_domain(std::string_view host) {
    while (host.ends_with('.')) host.remove_suffix(1);
    const auto hosts = youtube_hosts();
    if (!hosts.empty()) {
        const std::string& main = hosts.front();
        if (host == main || host.ends_with("." + main)) return main;
    }
    for (std::string_view prefix : {"m.", "mobile."})
        if (host.starts_with(prefix) && host.substr(prefix.size()).find('.') != host.npos)
            return std::string(host.substr(prefix.size()));
    return std::string(host);
}

std::optional<std::string> lines_of_header(std::string_view header, std::string_view target) {
    const auto url = engine::parse_whatwg_url(target);
    if (!url || !url->host || url->host->empty()) return std::nullopt;
    const std::string domain = header_domain(*url->host);
    std::string text(first_line);
    while (true) {
        const std::size_t end = header.find(';');
        const std::string_view piece = engine::trim_white_space(header.substr(0, end));
        if (const std::size_t equals = piece.find('='); equals != piece.npos) {
            const std::string_view name = piece.substr(0, equals);
            const std::string_view value = piece.substr(equals + 1);
            if (!breaks_a_line(domain) && !breaks_a_line(name) && !breaks_a_line(value))
                text += "." + domain + "\tTRUE\t/\tFALSE\t0\t" + std::string(name) + "\t" + std::string(value) + "\n";
        }
        if (end == header.npos) break;
        header.remove_prefix(end + 1);
    }
    return text;
}

std::filesystem::path next_cookie_path(const std::filesystem::path& folder) {
    static std::atomic<std::uint64_t> counter{0};
    return folder / ("qrv-cookies-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".txt");
}

// Made new, private to the user, never through a link or over a file; a
// file it made and could not fill is removed again.
std::optional<std::string> write_private_file(const std::filesystem::path& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::strerror(errno);
    std::optional<std::string> failure;
    while (!text.empty() && !failure) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) failure = std::strerror(errno);
        else text.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::close(fd) != 0 && !failure) failure = std::strerror(errno);
    if (failure) ::unlink(path.c_str());
    return failure;
}

std::expected<void, ProcError> add_checked(std::vector<std::string>& args, std::string option, std::string value) {
    auto checked = check_argument(std::move(value));
    if (!checked) return std::unexpected(checked.error());
    args.push_back(std::move(option));
    args.push_back(std::move(*checked));
    return {};
}

}  // namespace

CookieFile::~CookieFile() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

std::optional<std::string> cookie_file_text(const PageContext& context, std::string_view target) {
    if (!context.cookies.empty()) return lines_of_cookies(context.cookies);
    if (const auto header = given(context.cookie_header)) return lines_of_header(*header, target);
    return std::nullopt;
}

std::expected<CommonArgs, ProcError> ytdlp_common_args(const PageContext& context, std::string_view target,
                                                       const std::filesystem::path& folder) {
    CommonArgs common;
    if (const auto referer = given(context.referer)) {
        if (auto added = add_checked(common.args, "--referer", *referer); !added) return std::unexpected(added.error());
    }
    if (const auto agent = given(context.user_agent)) {
        if (auto added = add_checked(common.args, "--user-agent", *agent); !added) return std::unexpected(added.error());
    }
    if (const auto origin = given(context.origin)) {
        if (auto added = add_checked(common.args, "--add-header", "Origin:" + *origin); !added)
            return std::unexpected(added.error());
    }
    const auto text = cookie_file_text(context, target);
    if (!text) return common;
    const auto path = next_cookie_path(folder);
    if (const auto failure = write_private_file(path, *text))
        return std::unexpected(ProcError{ProcError::StartFailed{"yt-dlp", *failure}});
    common.args.push_back("--cookies");
    common.args.push_back(path.string());
    common.cookie_file.emplace(path);
    return common;
}

std::optional<std::string> cookie_from_file_line(std::string_view line, std::string_view host,
                                                 std::string_view address) {
    if (line.starts_with("#HttpOnly_")) line.remove_prefix(10);
    if (line.starts_with('#')) return std::nullopt;
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == line.npos) break;
        line.remove_prefix(tab + 1);
    }
    if (fields.size() != 7) return std::nullopt;
    const std::string_view domain = without_leading_dots(fields[0]);
    const bool matches =
        domain == host || (fields[1] == "TRUE" && host.size() > domain.size() && host.ends_with(domain) &&
                           host[host.size() - domain.size() - 1] == '.');
    std::string_view expiry_text = fields[4];
    if (expiry_text.starts_with('+')) expiry_text.remove_prefix(1);
    std::uint64_t expiry = 0;
    const auto [end, error] = std::from_chars(expiry_text.data(), expiry_text.data() + expiry_text.size(), expiry);
    if (expiry_text.empty() || error != std::errc() || end != expiry_text.data() + expiry_text.size())
        return std::nullopt;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    if (since.count() < 0) return std::nullopt;
    const auto now = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
    const auto url = engine::parse_whatwg_url(address);
    std::string path;
    if (url && !url->opaque_path)
        for (const std::string& segment : url->path) path += "/" + segment;
    if (!matches || !path.starts_with(fields[2]) || (expiry != 0 && expiry <= now)) return std::nullopt;
    return std::string(fields[5]) + "=" + std::string(fields[6]);
}

}  // namespace harvel::tools
