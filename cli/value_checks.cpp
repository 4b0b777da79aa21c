// Each check's refusal in the user's words; addresses are held to http and
// https here, where they are read, before the URL parser sees them.

#include "cli/value_checks.h"

#include <limits>

#include "cli/checksum_arg.h"
#include "cli/detail/first_letter.h"
#include "cli/dns_arg.h"
#include "engine/naming/unicode_text.h"

namespace harvel::cli {
namespace {

// The refusal in check_connections spells this limit out as text, so the two have to change
// together.
constexpr std::uint32_t most_connections = 128;

// The schemes the engine downloads; `get` refuses the others.
bool is_download_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "ftps" ||
           scheme == "ftpes";
}

// The switch has no default and returns for each problem it names; the empty reason after it is
// reached only by a value outside those three.
std::string number_reason(NumberProblem problem) {
    switch (problem) {
        case NumberProblem::Empty:
            return "no number";
        case NumberProblem::NotDecimal:
            return "not a whole number";
        case NumberProblem::TooLarge:
            return "too large (the largest is " +
                   std::to_string(std::numeric_limits<std::uint64_t>::max()) + ")";
    }
    return {};
}

std::expected<ArgValue, std::string> check_text(std::string_view text) {
    if (!engine::is_valid_utf8(text)) return std::unexpected(std::string("not valid UTF-8 text"));
    // The result owns a copy of the text, so it doesn't depend on the caller's buffer.
    return ArgValue(std::string(text));
}

bool is_scheme_char(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return letter;
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The scheme a text begins with ("file" of "file:///x"), lower case; empty
// when it begins with none.
std::string leading_scheme(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    for (std::size_t i = 0; i < colon; ++i) {
        if (!is_scheme_char(text[i], i == 0)) return {};
    }
    // Lower case is needed because is_download_scheme compares exactly.
    return engine::ascii_lower(text.substr(0, colon));
}

std::string scheme_refusal(std::string_view scheme) {
    return "only http, https, ftp, ftps and ftpes addresses can be downloaded (this one is `" +
           std::string(scheme) + ":`)";
}

// Addresses of other schemes are refused here, where the address is read,
// so `file:`, `data:` and the like fail the same way whether or not the URL
// parser takes them.
std::expected<ArgValue, std::string> check_url(std::string_view text) {
    if (!engine::is_valid_utf8(text)) return std::unexpected(std::string("not valid UTF-8 text"));
    const std::string scheme = leading_scheme(text);
    if (scheme.empty()) {
        return std::unexpected(
            std::string("not an absolute address (one that begins with http:// or https://)"));
    }
    if (!is_download_scheme(scheme)) return std::unexpected(scheme_refusal(scheme));
    auto url = engine::Url::parse(text);
    if (!url) return std::unexpected(detail::lower_first(std::move(url.error())));
    // The parsed scheme is tested as well, so the typed value meets the rule even where the parser
    // reads the text differently from leading_scheme.
    if (!is_download_scheme(url->scheme())) return std::unexpected(scheme_refusal(url->scheme()));
    return ArgValue(std::move(*url));
}

// An empty path would stand for the working folder in some places and for
// nothing in others.
std::expected<ArgValue, std::string> check_path(std::string_view text) {
    if (text.empty()) return std::unexpected(std::string("an empty path names no file or folder"));
    return ArgValue(std::filesystem::path(std::string(text)));
}

// Text that is no number and a number out of range get the same reason, so the parser's own error
// is dropped.
std::expected<ArgValue, std::string> check_connections(std::string_view text) {
    const auto number = parse_whole_number(text);
    if (!number || *number < 1 || *number > most_connections) {
        return std::unexpected(std::string("not a whole number from 1 to 128"));
    }
    // The range was tested on the 64-bit number, so the cast loses nothing; cast first, 4294967297
    // would pass as 1. The cast also picks the uint32 alternative of ArgValue, which sets this
    // value apart from a WholeNumber.
    return ArgValue(static_cast<std::uint32_t>(*number));
}

std::expected<ArgValue, std::string> check_whole_number(std::string_view text) {
    const auto number = parse_whole_number(text);
    if (!number) return std::unexpected(number_reason(number.error()));
    return ArgValue(*number);
}

// Takes one piece per turn and keeps order and repeats: "3,1,3" gives 3, 1, 3. The first bad piece
// refuses the whole list. Whether a number fits a torrent isn't known here.
std::expected<ArgValue, std::string> check_file_numbers(std::string_view text) {
    std::vector<std::uint64_t> numbers;
    for (;;) {
        const std::size_t comma = text.find(',');
        // Without a comma left, the count is npos and substr takes the whole rest, which is the
        // last piece.
        const std::string_view piece = text.substr(0, comma);
        const auto number = parse_whole_number(piece);
        if (!number && number.error() == NumberProblem::Empty) {
            return std::unexpected(std::string("an empty file number between commas"));
        }
        if (!number) {
            return std::unexpected("`" + std::string(piece) +
                                   "`: " + number_reason(number.error()));
        }
        numbers.push_back(*number);
        if (comma == std::string_view::npos) break;
        // A trailing comma leaves an empty text here, and the loop goes round once more to refuse
        // it: "1," fails just as "1,,2" does.
        text.remove_prefix(comma + 1);
    }
    return ArgValue(std::move(numbers));
}

std::expected<ArgValue, std::string> check_on_off(std::string_view text) {
    // The comparison is exact, so "On" is refused, and the accepted word is kept as a string, not
    // turned into a bool.
    if (text != "on" && text != "off") {
        return std::unexpected(std::string("the possible values are on and off"));
    }
    return ArgValue(std::string(text));
}

}  // namespace

// Each check fills one fixed alternative of ArgValue, and code that reads the value has to ask for
// that same type. A new ValueCheck needs a case here, or its values are refused by the last line.
std::expected<ArgValue, std::string> check_value(ValueCheck check, std::string_view text) {
    switch (check) {
        case ValueCheck::Text:
            return check_text(text);
        case ValueCheck::Path:
            return check_path(text);
        case ValueCheck::AbsoluteUrl:
            return check_url(text);
        case ValueCheck::Connections:
            return check_connections(text);
        case ValueCheck::WholeNumber:
            return check_whole_number(text);
        case ValueCheck::FileNumbers:
            return check_file_numbers(text);
        case ValueCheck::OnOff:
            return check_on_off(text);
        case ValueCheck::Checksum: {
            auto hash = parse_checksum_arg(text);
            if (!hash) return std::unexpected(std::move(hash.error()));
            return ArgValue(std::move(*hash));
        }
        case ValueCheck::Dns: {
            auto dns = parse_dns_arg(text);
            if (!dns) return std::unexpected(std::move(dns.error()));
            return ArgValue(std::move(*dns));
        }
        case ValueCheck::None:
            // A switch carries no value, so the text is ignored and its presence is recorded as
            // true.
            return ArgValue(true);
    }
    return std::unexpected(std::string("no check for this value"));
}

}  // namespace harvel::cli
