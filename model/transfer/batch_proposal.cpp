// The clipboard's batch proposal. The number is the last run of digits in
// the file name (before its extension, unless the extension itself is a
// numbered volume such as ".001"); "%xx" escapes are skipped whole so an
// encoded space never counts as a number.

#include "model/transfer/batch_proposal.h"

#include <algorithm>
#include <cctype>

#include "engine/http/retry_rules.h"
#include "engine/url.h"
#include "model/transfer/links_in_text.h"

namespace harvel::model::clipbatch {
namespace {

// A longer run of digits makes one_link return the link as a plain list; the limit also keeps the
// value sum far from overflowing.
constexpr std::size_t longest_run = 6;

bool digit(char c) { return c >= '0' && c <= '9'; }

bool blank(std::string_view text) {
    return std::ranges::all_of(text, [](unsigned char c) { return std::isspace(c) != 0; });
}

struct Run {
    std::size_t at = 0;
    std::size_t length = 0;
};

std::optional<Run> last_run(std::string_view part) {
    std::optional<Run> last;
    for (std::size_t i = 0; i < part.size();) {
        // An escape needs both hex digits: in "a%20b7" the scan jumps from "%" to "b", so 7 is the
        // run found and 20 is never seen. A "%" without them is passed as an ordinary character.
        if (part[i] == '%' && i + 2 < part.size() && std::isxdigit(static_cast<unsigned char>(part[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(part[i + 2]))) {
            i += 3;
        } else if (digit(part[i])) {
            std::size_t end = i;
            while (end < part.size() && digit(part[end])) ++end;
            // Each later run replaces the one before, which leaves the last.
            last = Run{i, end - i};
            i = end;
        } else {
            ++i;
        }
    }
    return last;
}

// The part of the file name searched for the number.
std::string_view searched_part(std::string_view name) {
    const auto dot = name.rfind('.');
    // With no dot, only a leading one, or nothing after the last one, there is no extension to cut
    // off.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return name;
    const std::string_view extension = name.substr(dot + 1);
    // "disk.001" is searched whole and yields 001, while "clip2.mp4" is cut to "clip2", so the 4
    // of the extension is not taken for the number.
    if (std::ranges::all_of(extension, digit)) return name;
    return name.substr(0, dot);
}

BatchProposal one_link(const std::string& link) {
    const Links as_list{{link}};
    // A link that already has a "*" is kept as written, before any parsing, with the range 0 to 10
    // and no added zeros.
    if (link.find('*') != std::string::npos) return Pattern{link, 0, 10, 1};
    const auto url = engine::Url::parse(link);
    if (!url || !engine::is_supported_url(*url)) return as_list;
    const std::string& text = url->text();
    const std::string& path = url->path();
    const auto authority = text.find("://");
    // The search starts after "://", or a path of "/" would be found inside the scheme mark.
    const auto path_at = text.find(path, authority == std::string::npos ? 0 : authority + 3);
    if (path.empty() || path_at == std::string::npos) return as_list;
    const auto slash = path.rfind('/');
    const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view name = std::string_view(path).substr(name_at);
    if (name.empty()) return as_list;
    const auto run = last_run(searched_part(name));
    if (!run || run->length > longest_run) return as_list;
    const std::string_view digits = name.substr(run->at, run->length);
    std::uint64_t value = 0;
    for (const char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Only a leading zero in two or more digits fixes the width: "007" gives value 7 and width 3,
    // while "10" and "0" give width 1.
    const std::uint32_t width =
        digits.size() >= 2 && digits.front() == '0' ? static_cast<std::uint32_t>(digits.size()) : 1;
    // The searched part begins where the name does, so the three offsets add up. For the path
    // "/a/img07.jpg", name_at is 3 and the run is at 3, which puts the "*" 6 characters into the
    // path.
    const std::size_t at = path_at + name_at + run->at;
    std::string pattern = text.substr(0, at);
    pattern += '*';
    pattern += std::string_view(text).substr(at + run->length);
    // Both ends start at the number found, so the range at first covers that one link.
    return Pattern{std::move(pattern), value, value, width};
}

}  // namespace

BatchProposal from_clipboard(const std::optional<std::string>& text) {
    // A missing or blank text is Nothing; a text with content but no link is NoLinks.
    if (!text || blank(*text)) return Nothing{};
    const auto found = transfer::links_in_text(*text);
    if (found.empty()) return NoLinks{};
    if (found.size() == 1) return one_link(found.front().url);
    Links links;
    for (const auto& link : found) links.links.push_back(link.url);
    return links;
}

}  // namespace harvel::model::clipbatch
