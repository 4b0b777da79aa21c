#pragma once
// The text of a mail link's subject or body: the form encoding with each
// space as "%20", since mail programs read a "+" in a mailto: address as
// a plus sign (a literal one stays "%2B").

#include <string>
#include <string_view>

namespace harvel::app::help {

std::string mail_link_encode(std::string_view text);

// "mailto:?subject=…&body=…" with both encoded.
std::string mail_link(std::string_view subject, std::string_view body);

}  // namespace harvel::app::help
