#pragma once
// What yt-dlp is told of the page a link came from: its referrer, user
// agent and origin as options, and its cookies in a Netscape cookie file
// of the run's own, private to the user and deleted with the run. And one
// line of such a file read back for an address.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ipc/request.h"
#include "tools/proc/proc_error.h"

namespace harvel::tools {

// As the browser extension sends them (expiry in seconds since 1970).
using BrowserCookie = ipc::BrowserCookie;

struct PageContext {
    std::vector<BrowserCookie> cookies{};
    std::optional<std::string> referer{};
    std::optional<std::string> origin{};
    std::optional<std::string> user_agent{};
    std::optional<std::string> cookie_header{};  // used when `cookies` is empty
};

// A cookie file that is deleted when this is dropped.
class CookieFile {
public:
    explicit CookieFile(std::filesystem::path path) : path_(std::move(path)) {}
    CookieFile(CookieFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    CookieFile& operator=(CookieFile&&) = delete;
    CookieFile(const CookieFile&) = delete;
    ~CookieFile();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct CommonArgs {
    std::vector<std::string> args;
    std::optional<CookieFile> cookie_file;  // kept by the caller until the tool has ended
};

// The Netscape file's text for the page's cookies, or for its Cookie
// header at `target`'s host; none when there are neither.
std::optional<std::string> cookie_file_text(const PageContext& context, std::string_view target);

// "--referer", "--user-agent", "--add-header Origin:…" and "--cookies
// FILE", the file made 0600 in `folder` and never over anything there.
std::expected<CommonArgs, ProcError> ytdlp_common_args(const PageContext& context, std::string_view target,
                                                       const std::filesystem::path& folder);

// "name=value" when the line's cookie goes to `host` and `address`'s path
// and has not expired; none for a comment or any other line.
std::optional<std::string> cookie_from_file_line(std::string_view line, std::string_view host,
                                                 std::string_view address);

}  // namespace harvel::tools
