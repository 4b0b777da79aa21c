// The video look-up answer's three starting points and the texts of the
// errors that carry the request's own words.

#include "ipc/answers/answers.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "i18n/invisible_characters.h"

namespace harvel::ipc {

// Walks the text by length, not up to a terminator, so a zero byte inside it is escaped and what
// follows is kept.
std::string quoted_debug(std::string_view text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        // Only bytes from 0x80 up can start a hidden multi-byte character, so ASCII skips the
        // lookup. Other such bytes reach the default branch and are copied as they are, leaving
        // ordinary UTF-8 readable.
        if (byte >= 0x80) {
            if (const auto hidden = i18n::invisible_character_at(text, at)) {
                char escaped[16];
                std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(hidden->code));
                out += escaped;
                at += hidden->length - 1;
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

// The message stays absent when none is given, while the reason is set every time.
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
    // Left unset without a code, so "no code" stays distinct from an empty one.
    if (code) answer.code = std::string(*code);
    return answer;
}

std::string unknown_query_text(const std::optional<std::string>& query) {
    // Only an absent query gets this text; an empty one is reported as unknown query "".
    if (!query) return "no query or action was asked";
    return "unknown query " + quoted_debug(*query) + " (the one query is \"list\")";
}

std::string unknown_action_text(std::string_view action) { return "unknown action " + quoted_debug(action); }

}  // namespace harvel::ipc
