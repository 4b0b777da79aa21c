#pragma once
// The one place where a yt-dlp failure becomes what the user reads: a
// sentence with advice for the failures people meet (the browser's cookie
// store, a bot check, a distrusted certificate, DRM, a server that refused
// the connection or did not answer in time, a page or site not found, a
// page without video, a sign-in, a yt-dlp too old for the page), the error
// itself for any other. The video dialog and the browser's look-up both
// show it.

#include <optional>
#include <string>
#include <string_view>

#include "model/network/cookie_browser.h"

namespace harvel::app::media {

// What the advice goes by besides the error, found where the look-up ran.
struct LookupFacts {
    // The version of the yt-dlp that ran when it is the system's and over
    // a year old.
    std::optional<std::string> stale_ytdlp;
    // The browser's video panel can be used: harvel-nmhost is beside this program.
    bool browser_panel = false;
};

// `page_cookies_sent`: the look-up carried the browser's own cookies of the
// page. `cookie_browser`: the browser yt-dlp was told to read cookies from
// ("chrome", as the setting names it), none when it reads none.
std::string explain_ytdlp_error(std::string_view error, bool page_cookies_sent,
                                const std::optional<std::string>& cookie_browser, const LookupFacts& facts = {});

// "Chrome" for "chrome"; "?" for anything but a lower-case name of the table.
inline std::string cookie_browser_name(std::string_view browser) {
    return model::cookie_browser_label(browser);
}

}  // namespace harvel::app::media
