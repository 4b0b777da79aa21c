// Tokens taken from each line in order, blanks and identity dropped.

#include "engine/http/content_coding.h"

#include "engine/http/header_text.h"
#include "engine/naming/unicode_text.h"

namespace harvel::engine {

std::string content_coding(const HeaderList& headers) {
    std::string codings;
    for (std::string_view line : headers.all("Content-Encoding")) {
        for (;;) {
            const std::size_t comma = line.find(',');
            const std::string token = ascii_lower(trim_blanks(line.substr(0, comma)));
            if (!token.empty() && token != identity_coding) {
                if (!codings.empty()) codings += ", ";
                codings += token;
            }
            if (comma == std::string_view::npos) break;
            line.remove_prefix(comma + 1);
        }
    }
    return codings;
}

}  // namespace harvel::engine
