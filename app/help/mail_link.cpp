// Mail links for Tell a friend.

#include "app/help/mail_link.h"

#include <algorithm>

#include "engine/whatwg/form_urlencode.h"

namespace harvel::app::help {

// Builds a mailto: link whose subject and body both pass through the same encoder.
std::string mail_link_encode(std::string_view text) {
    const std::string form = engine::form_urlencode(text);
    std::string out;
    // Each '+' grows from one byte to three, hence two extra apiece: "a b" arrives as "a+b",
    // reserves 5 and leaves as "a%20b".
    out.reserve(form.size() + 2 * static_cast<std::size_t>(std::ranges::count(form, '+')));
    for (const char c : form) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

std::string mail_link(std::string_view subject, std::string_view body) {
    return "mailto:?subject=" + mail_link_encode(subject) + "&body=" + mail_link_encode(body);
}

}  // namespace harvel::app::help
