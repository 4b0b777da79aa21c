#pragma once
// The URL Standard's form encoding.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/url.h"

namespace harvel::engine {

// The URL Standard's application/x-www-form-urlencoded byte serialisation,
// for every value put into a form or a query: ASCII letters, digits and
// "*-._" stay, a space becomes "+", every other byte "%XX" in upper-case
// hexadecimal. curl_easy_escape is not this: it writes a space as "%20"
// and keeps "~".
std::string form_urlencode(std::string_view bytes);

// The same Standard's form parser: the text split at every "&" (empty
// pairs skipped), each pair at its first "=" (a pair without one has an
// empty value), "+" read as a space and percent escapes decoded. Names and
// values are the decoded bytes, which need not be UTF-8.
using FormPair = std::pair<std::string, std::string>;
// Key and value pairs of a form body or a query, in the order they are
// sent; a key may repeat.
using FormPairs = std::vector<FormPair>;
FormPairs form_urldecode(std::string_view text);
// The Standard's parser with its last step: every name and value read as
// UTF-8, each invalid sequence becoming U+FFFD. The form records of pages
// and phones are read with it.
FormPairs form_urlencoded_pairs(std::string_view text);
// One name or value of a pair, decoded as above.
std::string form_urldecode_part(std::string_view text);

// "key=value" for each pair, both form-encoded, joined by "&": the body of
// an application/x-www-form-urlencoded POST, and what URLSearchParams
// writes for the same pairs.
std::string form_pairs_text(const FormPairs& pairs);

// `url` with the pairs added to its query: after "?" when it has none,
// after "&" when it has one; unchanged for no pairs.
Url with_query_pairs(const Url& url, const FormPairs& pairs);

}  // namespace harvel::engine
