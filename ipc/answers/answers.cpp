// The video look-up answer's three starting points and the texts of the
// errors that carry the request's own words.

#include "ipc/answers/answers.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "i18n/control_characters.h"

namespace harvel::ipc {

namespace {

// The C1 or direction control that starts at `at`, as its code point; none
// when there is none.
std::optional<unsigned> wide_control_at(std::string_view text, std::size_t at) {
    const std::size_t length = static_cast<unsigned char>(text[at]) == 0xc2 ? 2 : 3;
    if (at + length > text.size()) return std::nullopt;
    const std::string_view bytes = text.substr(at, length);
    // Continuation bytes only after the first: a C0 byte there is its own.
    const bool one_character = std::all_of(bytes.begin() + 1, bytes.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0u) == 0x80u;
    });
    if (!one_character || !i18n::has_control_character(bytes)) return std::nullopt;
    if (length == 2) return static_cast<unsigned char>(bytes[1]);
    return 0x2000u | ((static_cast<unsigned char>(bytes[1]) & 0x3fu) << 6) | (static_cast<unsigned char>(bytes[2]) & 0x3fu);
}

}  // namespace

std::string quoted_debug(std::string_view text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0xc2 || byte == 0xe2) {
            if (const auto control = wide_control_at(text, at)) {
                char escaped[12];
                std::snprintf(escaped, sizeof escaped, "\\u{%x}", *control);
                out += escaped;
                at += byte == 0xc2 ? 1 : 2;
                continue;
            }
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\0"; break;
        default:
            if (byte < 0x20 || byte == 0x7f) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(byte));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

VideoLookupAnswer VideoLookupAnswer::with_state(std::string state) {
    VideoLookupAnswer answer;
    answer.state = std::move(state);
    return answer;
}

VideoLookupAnswer VideoLookupAnswer::failed(std::string reason, std::optional<std::string> message) {
    VideoLookupAnswer answer = with_state("failed");
    answer.reason = std::move(reason);
    answer.message = std::move(message);
    return answer;
}

VideoLookupAnswer VideoLookupAnswer::pending(std::string token) {
    VideoLookupAnswer answer = with_state("pending");
    answer.token = std::move(token);
    return answer;
}

ErrorAnswer error_answer(std::string_view error, std::optional<std::string_view> code) {
    ErrorAnswer answer{std::string(error), std::nullopt};
    if (code) answer.code = std::string(*code);
    return answer;
}

std::string unknown_query_text(const std::optional<std::string>& query) {
    if (!query) return "no query or action was asked";
    return "unknown query " + quoted_debug(*query) + " (the one query is \"list\")";
}

std::string unknown_action_text(std::string_view action) { return "unknown action " + quoted_debug(action); }

}  // namespace harvel::ipc
