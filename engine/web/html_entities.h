#pragma once
// HTML character references in attribute values taken from pages.

#include <string>
#include <string_view>

namespace harvel::engine {

// Decodes &amp; &lt; &gt; &quot; &apos; &nbsp; (U+00A0) and numeric
// references (&#65; &#x41;), each ended by ';'. Anything else stays as
// written: other names, references longer than 10 characters between '&'
// and ';', and numbers that are no character (surrogates, above U+10FFFF,
// and U+0000, which would cut the text short wherever it is passed on as a
// C string).
std::string decode_html_entities(std::string_view text);

inline std::string decode_entities(std::string_view text) { return decode_html_entities(text); }

}  // namespace harvel::engine
