// The EF2 pass, then the scan: a lower-cased copy is searched for "://"
// and "magnet:?" (each search keeps its last answer, so no byte is
// searched twice), the address is cut out of the text as written, trimmed
// of the punctuation prose puts after it, and kept in its browser form
// when a browser would take it.

#include "model/transfer/links_in_text.h"

#include <array>
#include <unordered_set>

#include "engine/http/retry_rules.h"
#include "engine/naming/unicode_text.h"
#include "engine/whatwg/whatwg_url.h"
#include "model/transfer/detail/ef2_lines.h"
#include "model/transfer/detail/scan_candidates.h"
#include "model/transfer/detail/stop_chars.h"
#include "model/transfer/link_keys.h"

namespace harvel::model::transfer {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view scheme_mark = "://"sv;
constexpr std::string_view magnet_mark = "magnet:?"sv;
// Tried in this order against letters glued in front of a scheme.
constexpr std::array known_schemes{"https"sv, "http"sv, "ftps"sv, "ftp"sv};

// An EF2 record's address counts when a browser reads it and the engine
// downloads its scheme; it stays as written.
bool is_record_address(const std::string& address) {
    auto parsed = engine::parse_whatwg_url(address);
    return parsed && engine::is_supported_scheme(parsed->scheme);
}

std::vector<FoundLink> ef2_records(std::string_view text) {
    std::vector<FoundLink> records;
    detail::Ef2Lines lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (auto record = lines.line(text.substr(start, end - start))) records.push_back(std::move(*record));
        start = end + 1;
    }
    return records;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Where an address whose "://" stands at `mark` begins: the letters before
// it, cut to a known scheme they end with when there are more of them.
std::size_t scheme_start(std::string_view lower, std::size_t mark) {
    std::size_t start = mark;
    while (start > 0 && is_ascii_letter(lower[start - 1])) --start;
    const std::string_view run = lower.substr(start, mark - start);
    for (std::string_view scheme : known_schemes)
        if (run.size() > scheme.size() && run.ends_with(scheme)) return mark - scheme.size();
    return start;
}

bool is_trailing_mark(char c) { return std::string_view(".,;:!?").find(c) != std::string_view::npos; }

// Trailing sentence marks go, and so do closing copies of the chat markup
// ("*", "_", "~") that stands right before the address, until neither is
// left.
std::string_view trimmed_candidate(std::string_view candidate, char before) {
    const bool wrapped = before == '*' || before == '_' || before == '~';
    for (std::size_t size = 0; size != candidate.size();) {
        size = candidate.size();
        while (!candidate.empty() && is_trailing_mark(candidate.back())) candidate.remove_suffix(1);
        while (wrapped && !candidate.empty() && candidate.back() == before) candidate.remove_suffix(1);
    }
    return candidate;
}

std::string without_amp_entities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0;;) {
        const std::size_t entity = text.find("&amp;", at);
        out.append(text.substr(at, entity == std::string_view::npos ? entity : entity + 1 - at));
        if (entity == std::string_view::npos) return out;
        at = entity + 5;
    }
}

std::optional<detail::Accepted> accepted_magnet(std::string text) {
    if (!engine::equals_ascii_nocase(engine::trim_white_space(text).substr(0, magnet_mark.size()), magnet_mark))
        return std::nullopt;
    auto hash = magnet_hash(text);
    if (!hash) return std::nullopt;
    return detail::Accepted{std::move(text), "magnet:" + *hash};
}

std::optional<detail::Accepted> accepted_address(const std::string& text) {
    auto address = engine::parse_whatwg_url(text);
    if (!address || !engine::is_supported_scheme(address->scheme) || !address->host || address->host->empty())
        return std::nullopt;
    return detail::Accepted{address->href(), address->href_without_fragment()};
}

// The next match of `mark` at or after a position, remembered: an answer
// still ahead of the position is reused, and "none" is final.
class NextMatch {
public:
    NextMatch(std::string_view lower, std::string_view mark) : lower_(lower), mark_(mark) {}
    std::size_t at_or_after(std::size_t position) {
        if (!known_ || (found_ != std::string_view::npos && found_ < position)) {
            found_ = lower_.find(mark_, position);
            known_ = true;
        }
        return found_;
    }

private:
    std::string_view lower_;
    std::string_view mark_;
    std::size_t found_ = std::string_view::npos;
    bool known_ = false;
};

}  // namespace

std::string_view detail::without_byte_order_mark(std::string_view text) {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF"sv;
    return text.starts_with(byte_order_mark) ? text.substr(byte_order_mark.size()) : text;
}

std::optional<FoundLink> detail::Ef2Lines::line(std::string_view text) {
    const std::string_view line = engine::trim_white_space(text);
    if (line == "<") {
        open_.emplace();
        has_address_ = false;
        return std::nullopt;
    }
    if (!open_) return std::nullopt;
    if (line == ">") {
        std::optional<FoundLink> record;
        if (has_address_ && is_record_address(open_->url)) record = std::move(*open_);
        open_.reset();
        return record;
    }
    if (!has_address_) {
        open_->url = std::string(line);
        has_address_ = !line.empty();
        return std::nullopt;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string key = engine::ascii_lower(engine::trim_white_space(line.substr(0, colon)));
    std::string value(engine::trim_white_space(line.substr(colon + 1)));
    if (key == "referer") open_->referer = std::move(value);
    else if (key == "cookie") open_->cookies = std::move(value);
    else if (key == "user-agent") open_->user_agent = std::move(value);
    return std::nullopt;
}

std::optional<detail::Accepted> detail::accepted_candidate(std::string candidate, bool magnet) {
    return magnet ? accepted_magnet(std::move(candidate)) : accepted_address(candidate);
}

void detail::scan_candidates(std::string_view text, const CandidateSink& take) {
    const std::string lower = engine::ascii_lower(text);
    NextMatch next_scheme(lower, scheme_mark);
    NextMatch next_magnet(lower, magnet_mark);
    for (std::size_t position = 0;;) {
        const std::size_t scheme_at = next_scheme.at_or_after(position);
        const std::size_t magnet_at = next_magnet.at_or_after(position);
        if (scheme_at == std::string_view::npos && magnet_at == std::string_view::npos) break;
        const bool magnet = magnet_at < scheme_at;
        const std::size_t anchor = magnet ? magnet_at : scheme_at;
        const std::size_t start = magnet ? magnet_at : scheme_start(lower, scheme_at);
        const std::size_t end = address_end(text, start);
        const char before = start > 0 ? text[start - 1] : '\0';
        take(without_amp_entities(trimmed_candidate(text.substr(start, end - start), before)), magnet);
        position = std::max(anchor + 3, end);
    }
}

namespace {

// Accepted links in order of first appearance, each key once.
std::vector<FoundLink> scanned_links(std::string_view text) {
    std::vector<FoundLink> links;
    std::unordered_set<std::string> seen;
    detail::scan_candidates(text, [&](std::string candidate, bool magnet) {
        auto accepted = detail::accepted_candidate(std::move(candidate), magnet);
        if (!accepted || !seen.insert(std::move(accepted->key)).second) return;
        FoundLink found;
        found.url = std::move(accepted->text);
        links.push_back(std::move(found));
    });
    return links;
}

}  // namespace

std::vector<FoundLink> links_in_text(std::string_view text) {
    text = detail::without_byte_order_mark(text);
    if (auto records = ef2_records(text); !records.empty()) return records;
    return scanned_links(text);
}

}  // namespace harvel::model::transfer
