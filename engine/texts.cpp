// The premium-link log line, an OS error's tail cut from a text, and the
// reason phrase that follows a status code.

#include "engine/texts.h"

#include "i18n/format_named.h"
#include "i18n/size_texts.h"
#include "i18n/tr.h"

namespace harvel::engine {

// The sentence is translated before its slots are filled, so the slots are named and a translation
// may reorder them; the names here must match those in the template. Only a missing size reads
// "size unknown": a size of 0 is still formatted as a size. Likewise a missing file name gives
// "?", while the host gives it when empty.
std::string unlocked_link_sentence(std::string_view service, const std::optional<std::string>& file_name,
                                   std::optional<std::uint64_t> size, std::string_view host) {
    return i18n::format_named(i18n::tr("Unlocked through {service}: {name} ({size}), from {host}"),
                              {{"service", std::string(service)},
                               {"name", file_name ? *file_name : "?"},
                               {"size", size ? i18n::size_text(*size) : i18n::tr("size unknown")},
                               {"host", host.empty() ? std::string("?") : std::string(host)}});
}

std::string strip_os_error(std::string_view text) {
    constexpr std::string_view marker = " (os error ";
    // The closing bracket must be the last character, so a marker in mid-sentence stays: "open
    // failed (os error 2) while saving" is not cut.
    if (!text.empty() && text.back() == ')') {
        // The search runs from the end, so only the last marker goes: "a (os error 2): b (os error
        // 5)" becomes "a (os error 2): b".
        if (auto at = text.rfind(marker); at != std::string_view::npos) text = text.substr(0, at);
    }
    constexpr std::string_view space = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(space);
    // Text that is empty or all white space ends here; otherwise first would be npos in the substr
    // below, which throws std::out_of_range.
    if (first == std::string_view::npos) return {};
    // Both positions are inclusive, hence the + 1: for "  ab " first is 2 and the last is 3, which
    // keeps 2 characters. White space goes before the full stops, because a stop followed by a
    // space is not yet the last character.
    text = text.substr(first, text.find_last_not_of(space) - first + 1);
    while (!text.empty() && text.back() == '.') text.remove_suffix(1);
    // The view still points into the caller's text, so the result is copied out.
    return std::string(text);
}

namespace {

// The registered reason phrases (RFC 9110 and the usual extensions).
std::string_view reason_phrase(std::uint16_t status) {
    // Each phrase is a string literal, so the returned view stays valid for the whole run.
    switch (status) {
        case 100: return "Continue";
        case 101: return "Switching Protocols";
        case 102: return "Processing";
        case 200: return "OK";
        case 201: return "Created";
        case 202: return "Accepted";
        case 203: return "Non Authoritative Information";
        case 204: return "No Content";
        case 205: return "Reset Content";
        case 206: return "Partial Content";
        case 207: return "Multi-Status";
        case 208: return "Already Reported";
        case 226: return "IM Used";
        case 300: return "Multiple Choices";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 304: return "Not Modified";
        case 305: return "Use Proxy";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 402: return "Payment Required";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 406: return "Not Acceptable";
        case 407: return "Proxy Authentication Required";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 411: return "Length Required";
        case 412: return "Precondition Failed";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 415: return "Unsupported Media Type";
        case 416: return "Range Not Satisfiable";
        case 417: return "Expectation Failed";
        case 418: return "I'm a teapot";
        case 421: return "Misdirected Request";
        case 422: return "Unprocessable Entity";
        case 423: return "Locked";
        case 424: return "Failed Dependency";
        case 426: return "Upgrade Required";
        case 428: return "Precondition Required";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 451: return "Unavailable For Legal Reasons";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        case 505: return "HTTP Version Not Supported";
        case 506: return "Variant Also Negotiates";
        case 507: return "Insufficient Storage";
        case 508: return "Loop Detected";
        case 510: return "Not Extended";
        case 511: return "Network Authentication Required";
        // Codes in the gaps, such as 306, land here as well as those outside the registered
        // ranges, so the caller always has a phrase to append.
        default: return "<unknown status code>";
    }
}

}  // namespace

std::string status_text(std::uint16_t status) {
    // The phrase is turned into a std::string so that it can be joined with +. A code without a
    // phrase keeps its number: 299 gives "299 <unknown status code>".
    return std::to_string(status) + " " + std::string(reason_phrase(status));
}

}  // namespace harvel::engine
