#pragma once
// The browser whose cookies yt-dlp reads, as the "cookies from browser"
// setting names it: kept process-wide for the tool runs, like the tools'
// network values beside it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::model {

struct CookieBrowser {
    std::string name;  // one of the cookie browsers' table, lower case
    std::optional<std::string> profile{};
    bool operator==(const CookieBrowser&) const = default;
};

// The browsers the options offer, in order. Safari, whose store is not on
// this system, is accepted from a setting but never offered.
std::vector<std::string> cookie_browsers();
// A browser's shown name ("Firefox", "Chrome"...) by its key; "?" for a key
// outside the table.
std::string cookie_browser_label(std::string_view key);

// The setting's texts read as a choice: the name trimmed and lower-cased,
// the profile trimmed (none when empty); none for an empty or unknown name.
std::optional<CookieBrowser> cookie_browser_choice(std::string_view name, std::string_view profile);

// True when the stored choice changed.
bool set_cookie_browser(const std::optional<CookieBrowser>& choice);
std::optional<CookieBrowser> cookie_browser();

// The value of "--cookies-from-browser": "firefox", or "firefox:work".
std::string cookie_spec(const CookieBrowser& choice);

}  // namespace harvel::model
