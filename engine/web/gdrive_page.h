#pragma once
// Reading the HTML page that Google Drive shows instead of a file: the
// confirmation page of a file it cannot scan for viruses (a form that leads
// to the file), or an error page with Drive's own message (over quota, too
// many downloads, removed).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "engine/url.h"
#include "engine/web/site_error.h"

namespace harvel::engine {

// The most of a page that is read; the rest is ignored.
inline constexpr std::size_t gdrive_page_limit = 262'144;

struct NotGdrivePage {
    bool operator==(const NotGdrivePage&) const = default;
};
// Where the page's confirmation form leads: the form's action (resolved
// against the page) with its hidden inputs as the query.
struct GdriveConfirmation {
    Url target;
    bool operator==(const GdriveConfirmation&) const = default;
};
// An error page gives SiteError::Drive with the page's message.
using GdrivePage = std::variant<NotGdrivePage, GdriveConfirmation, SiteError>;

// Only a page at a Drive address is read. The confirmation form is the
// first GET form whose action is a Drive address and which carries a hidden
// "confirm" input; the message is the text of the page's "uc-error-caption"
// and "uc-error-subcaption" elements, in page order, white space collapsed.
// A page with neither is not a Drive page.
GdrivePage parse_gdrive_page(const Url& final_url, std::string_view page);

inline GdrivePage parse_gdrive_page(const Url& final_url, std::span<const std::uint8_t> page) {
    return parse_gdrive_page(
        final_url, std::string_view(reinterpret_cast<const char*>(page.data()), page.size()));
}

}  // namespace harvel::engine
