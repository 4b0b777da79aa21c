#include "ui/memory/labels/elide.h"

#include <functional>

#include "engine/naming/unicode_text.h"
#include "i18n/bidi.h"

namespace harvel::ui::memory::winui {
namespace {

// The largest k in [0, n] for which `fits(k)`, when fits(0) may fail too
// (then 0). The middle is taken from above, hi − ⌊(hi − lo) / 2⌋, so the
// range shrinks at every step (hi − ⌊(lo + hi) / 2⌋ would stop moving once
// lo is past 0).
std::size_t largest_fitting(std::size_t n, const std::function<bool(std::size_t)>& fits) {
    std::size_t lo = 0;
    std::size_t hi = n;
    while (lo < hi) {
        const std::size_t mid = hi - (hi - lo) / 2;
        if (fits(mid)) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

}  // namespace

std::vector<std::size_t> character_starts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size(); at += engine::utf8_char_at(text, at).size) starts.push_back(at);
    starts.push_back(text.size());
    return starts;
}

std::size_t character_count(std::string_view text) { return character_starts(text).size() - 1; }

std::string elide(const MeasureText& measure, std::string_view text, float maximum) {
    if (measure(text) <= maximum) return std::string(text);
    // A text that is one isolate (a file name in a Persian list) is cut
    // inside it, the mark at the end of its own direction; a cut through an
    // isolate within the text (a number in a Persian sentence) closes it
    // first, so the mark stands at the sentence's end, not the number's.
    const bool whole = i18n::is_isolated(text);
    const std::string_view opener = whole ? text.substr(0, i18n::pdi.size()) : std::string_view();
    const std::string_view closer = whole ? i18n::pdi : std::string_view();
    const std::string_view body = whole ? i18n::strip_isolate(text) : text;
    const std::vector<std::size_t> starts = character_starts(body);
    const auto cut = [&](std::size_t k) {
        return std::string(opener) + i18n::closed(body.substr(0, starts[k])) + std::string(cut_mark) + std::string(closer);
    };
    const std::size_t k = largest_fitting(starts.size() - 1, [&](std::size_t mid) { return measure(cut(mid)) <= maximum; });
    return cut(k);
}

std::string one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace harvel::ui::memory::winui
