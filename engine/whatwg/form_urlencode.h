#pragma once
// The URL Standard's form encoding.

#include <string>
#include <string_view>

namespace harvel::engine {

// The URL Standard's application/x-www-form-urlencoded byte serialisation,
// for every value put into a form or a query: ASCII letters, digits and
// "*-._" stay, a space becomes "+", every other byte "%XX" in upper-case
// hexadecimal. curl_easy_escape is not this: it writes a space as "%20"
// and keeps "~".
std::string form_urlencode(std::string_view bytes);

}  // namespace harvel::engine
