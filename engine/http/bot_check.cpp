// The two checks known: Cloudflare's challenge header on a 403, and Akamai's
// server answering a 403 with a web page.

#include "engine/http/bot_check.h"

#include "engine/http/header_text.h"
#include "engine/http/web_page.h"
#include "engine/naming/unicode_text.h"

namespace harvel::engine {

bool is_bot_check(std::uint16_t status, const HeaderList& headers) {
    if (status != 403) return false;
    if (const auto mitigated = headers.first("cf-mitigated");
        mitigated && equals_ascii_nocase(*mitigated, "challenge"))
        return true;
    const auto server = header_str(headers, "Server");
    return server && equals_ascii_nocase(trim_white_space(*server), "AkamaiGHost") &&
           is_html_response(headers);
}

}  // namespace harvel::engine
