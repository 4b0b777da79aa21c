// The request line and header lines read strictly; a line without a colon,
// or a folded one, makes the head malformed rather than guessed at.

#include "testing/request_parser.h"

#include <algorithm>

#include "testing/detail/text.h"

namespace harvel::testing {

namespace {

using detail::iequals;
using detail::trim;

// Rejects control characters, space and separators. Bytes above 126 fail whether char is signed or
// not: they are either negative or too large.
bool is_token(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return c > 32 && c < 127 &&
               std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
    });
}

// Takes the text between the first and the last space as the target. In "GET /a HTTP/1.1" the
// spaces are at 3 and 6, giving "/a"; in "GET /a b HTTP/1.1" the target comes out as "/a b" and is
// refused for its space.
std::expected<void, HeadError> parse_request_line(std::string_view line, RequestHead& head) {
    auto first_space = line.find(' ');
    auto last_space = line.rfind(' ');
    if (first_space == std::string_view::npos || first_space == last_space) {
        return std::unexpected(HeadError::BadRequestLine);
    }
    head.method = line.substr(0, first_space);
    head.target = line.substr(first_space + 1, last_space - first_space - 1);
    head.version = line.substr(last_space + 1);
    if (!is_token(head.method) || head.target.empty() ||
        head.target.find(' ') != std::string::npos || !head.version.starts_with("HTTP/1.")) {
        return std::unexpected(HeadError::BadRequestLine);
    }
    return {};
}

}  // namespace

// Names compare without regard to case, and the first match wins when a header is repeated. The
// view must not outlive this head.
std::optional<std::string_view> RequestHead::header(std::string_view name) const {
    for (const auto& h : headers) {
        if (iequals(h.name, name)) return h.value;
    }
    return std::nullopt;
}

// Without a "?" the find gives npos and the whole target is the path.
std::string_view RequestHead::path() const {
    std::string_view t = target;
    return t.substr(0, t.find('?'));
}

std::string_view RequestHead::query() const {
    std::string_view t = target;
    auto mark = t.find('?');
    return mark == std::string_view::npos ? std::string_view{} : t.substr(mark + 1);
}

// Gives the length of the head with its blank line, 18 for "GET / HTTP/1.1\r\n\r\n". Zero means
// that more must be read, and no complete head can have that length.
std::size_t find_head_end(std::string_view received) {
    auto end = received.find("\r\n\r\n");
    return end == std::string_view::npos ? 0 : end + 4;
}

std::expected<RequestHead, HeadError> parse_request_head(std::string_view head) {
    RequestHead out;
    auto line_end = head.find("\r\n");
    if (line_end == std::string_view::npos) return std::unexpected(HeadError::BadRequestLine);
    if (auto ok = parse_request_line(head.substr(0, line_end), out); !ok) {
        return std::unexpected(ok.error());
    }
    for (auto pos = line_end + 2; pos < head.size();) {
        line_end = head.find("\r\n", pos);
        // The last line may lack its line break; `pos` then lands past the end and stops the loop.
        if (line_end == std::string_view::npos) line_end = head.size();
        std::string_view line = head.substr(pos, line_end - pos);
        pos = line_end + 2;
        if (line.empty()) break;
        // A colon-less or folded line has no place in a request head: clients
        // that send one are broken, and guessing would hide it.
        auto colon = line.find(':');
        // The token check also catches folded lines, which begin with a space or tab, and a space
        // before the colon, as in "Host : a".
        if (colon == std::string_view::npos || !is_token(line.substr(0, colon))) {
            return std::unexpected(HeadError::BadHeaderLine);
        }
        out.headers.push_back(
            {std::string(line.substr(0, colon)), std::string(trim(line.substr(colon + 1)))});
    }
    return out;
}

}  // namespace harvel::testing
