/*
 * Breaks text into lines using a caller's measuring function, so the same rules work with any
 * font. wrap_lines feeds the words of each input line to a LineBreaker, which fills a current
 * line, emits it when the next word does not fit and cuts it between grapheme clusters when it is
 * too wide by itself. two_line_split instead tries each allowed break and keeps the most balanced
 * one, while unwrap_paragraphs goes the other way and joins hard-wrapped lines. The winui
 * overloads only supply the measuring function.
 */
#include "ui/paragraphs/breaking/wrap_lines.h"

#include <algorithm>
#include <optional>

#include "engine/naming/unicode_text.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/breaking/break_sets.h"
#include "ui/paragraphs/breaking/clusters.h"

namespace harvel::ui::paragraphs {
namespace {

using engine::trim_end_white_space;

// An accented letter has bytes outside these ranges, so a cut beside one is not treated as falling
// inside a word.
bool ascii_alphanumeric(std::string_view cluster) {
    return !cluster.empty() && std::ranges::all_of(cluster, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

std::string joined(std::span<const std::string_view> clusters) {
    std::string text;
    for (std::string_view cluster : clusters) text += cluster;
    return text;
}

std::string_view trim_start_white_space(std::string_view text) {
    while (!text.empty()) {
        const engine::Utf8Char c = engine::utf8_char_at(text, 0);
        if (!engine::is_white_space(c.value)) break;
        text.remove_prefix(c.size);
    }
    return text;
}

// Each word with the one space after it; a run of spaces gives words of a
// single space, the last word has none.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        const std::size_t end = space == std::string_view::npos ? line.size() : space + 1;
        words.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return words;
}

// Holds the line being filled for one input line. The measuring function and the output vector are
// kept by reference and must outlive it; end_line() has to follow the last word, or the unfinished
// line is lost.
class LineBreaker {
public:
    LineBreaker(const text::MeasureText& measure, float width, std::vector<std::string>& lines)
        : measure_(measure), width_(width), lines_(lines) {}

    void add_word(std::string_view word) {
        std::string candidate = current_ + std::string(word);
        // Without the check for an empty line, an over-long first word would emit a blank line
        // before itself. A word starting with a CJK character is appended even when too wide, so
        // that the cluster cut below can fill the rest of the line with it.
        if (!current_.empty() && too_wide(candidate) && !winui::is_cjk(first_char(word))) {
            emit(current_);
            current_ = std::string(word);
        } else {
            current_ = std::move(candidate);
        }
        // Ends because each successful cut removes at least one cluster from current_.
        while (too_wide(current_) && cut_by_clusters()) {
        }
    }

    void end_line() {
        emit(current_);
        current_.clear();
    }

private:
    // The space after the last word does not count: at one unit per character, "hello world " fits
    // a width of 11.
    bool too_wide(std::string_view text) const { return measure_(trim_end_white_space(text)) > width_; }

    void emit(std::string_view line) { lines_.emplace_back(trim_end_white_space(line)); }

    // One cut of the current line between clusters; false when not even
    // its first cluster fits (the line stays too wide).
    bool cut_by_clusters() {
        // The clusters are views into this copy, so they stay valid when current_ is replaced
        // below.
        const std::string text = current_;
        const std::vector<std::string_view> clusters = grapheme_clusters(text);
        std::size_t fit = 0;
        std::string prefix;
        while (fit < clusters.size()) {
            // The prefix is measured as a whole rather than by adding up cluster widths, so
            // shaping between neighbours is included.
            prefix += clusters[fit];
            if (measure_(prefix) > width_) break;
            ++fit;
        }
        if (fit == 0 || fit >= clusters.size()) return false;
        if (ascii_alphanumeric(clusters[fit - 1]) && ascii_alphanumeric(clusters[fit])) {
            // The cut would fall inside a word: after the line's last space instead.
            for (std::size_t k = fit - 1; k-- > 0;) {
                // At width 7 and one unit per character, "see 中abcdef" first fits up to "b"; the
                // cut moves back to the space, giving "see" and "中abcdef". With no space found,
                // the cut stays inside the word.
                if (clusters[k] == " ") {
                    fit = k + 1;
                    break;
                }
            }
        }
        // A mark that may not begin a line takes the character before it along.
        if (fit >= 2 && winui::no_line_start(clusters[fit])) --fit;
        // At width 3, "中文字。" fits three clusters, but the full stop may not start a line, so fit
        // drops to 2 and the lines are "中文" and "字。".
        const std::span<const std::string_view> all(clusters);
        emit(joined(all.first(fit)));
        // White space at the cut is dropped, or the continuation would start indented.
        current_ = std::string(trim_start_white_space(joined(all.subspan(fit))));
        return true;
    }

    const text::MeasureText& measure_;
    float width_;
    std::vector<std::string>& lines_;
    std::string current_;
};

}  // namespace

std::vector<std::string> wrap_lines(const text::MeasureText& measure, std::string_view text, float width) {
    std::vector<std::string> lines;
    for (;;) {
        const std::size_t feed = text.find('\n');
        std::string_view raw = text.substr(0, feed);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        LineBreaker breaker(measure, width, lines);
        for (std::string_view word : words_of(raw)) breaker.add_word(word);
        // Runs even when there were no words, which is how a blank input line gets its own empty
        // entry.
        breaker.end_line();
        if (feed == std::string_view::npos) break;
        text.remove_prefix(feed + 1);
    }
    return lines;
}

// The width only decides whether to split at all; either part of the chosen split may still be
// wider than it.
std::vector<std::string> two_line_split(const text::MeasureText& measure, std::string_view text, float width) {
    if (measure(text) <= width) return {std::string(text)};
    const std::vector<std::string_view> clusters = grapheme_clusters(text);
    struct Split {
        std::string first, second;
        float wider = 0;
    };
    std::optional<Split> best;
    std::size_t before = 0;  // bytes up to the boundary's cluster P
    for (std::size_t i = 0; i + 1 < clusters.size(); ++i) {
        const std::string_view p = clusters[i];
        const std::string_view q = clusters[i + 1];
        const std::size_t after = before + p.size();  // bytes up to Q
        // Stays unset where no break is allowed, including just before a space: the break is then
        // taken at the space itself in the next step.
        std::optional<std::size_t> first_end;
        if (p == " ") {
            first_end = before;  // the space is dropped
        } else if (q == " ") {
        } else if (p == "-" || p == "/") {
            first_end = after;
        } else if (winui::is_cjk(first_char(p)) || winui::is_cjk(first_char(q))) {
            // CJK on either side is enough for a break, unless the second cluster may not begin a
            // line.
            if (!winui::no_line_start(q)) first_end = after;
        }
        if (first_end) {
            // The second part starts at after, not at first_end, so a space at the break belongs
            // to neither part.
            Split split{.first = std::string(trim_end_white_space(text.substr(0, *first_end))),
                        .second = std::string(trim_start_white_space(text.substr(after))),
                        .wider = 0};
            // A break at a leading or trailing space would leave one part empty, so it is passed
            // over.
            if (!split.first.empty() && !split.second.empty()) {
                split.wider = std::max(measure(split.first), measure(split.second));
                // The strict comparison keeps the earlier break on ties: "Save as copy" has a
                // wider part of 7 characters at both spaces, and "Save" / "as copy" wins.
                if (!best || split.wider < best->wider) best = std::move(split);
            }
        }
        before = after;
    }
    if (!best) return {std::string(text)};
    return {std::move(best->first), std::move(best->second)};
}

std::string unwrap_paragraphs(std::string_view text) {
    std::string out;
    bool first_paragraph = true;
    for (;;) {
        // With three line feeds in a row, the third opens the next paragraph as an empty line,
        // which is skipped below.
        const std::size_t gap = text.find("\n\n");
        std::string_view paragraph = text.substr(0, gap);
        if (!first_paragraph) out += "\n\n";
        first_paragraph = false;
        std::string joined_lines;
        for (;;) {
            const std::size_t feed = paragraph.find('\n');
            const std::string_view line = engine::trim_white_space(paragraph.substr(0, feed));
            if (!line.empty()) {
                // Both neighbours must be of such a script: "中文" and "文字" join directly, while
                // "中文" and "PDF" get a space.
                if (!joined_lines.empty() &&
                    !(joins_without_space(last_char(joined_lines)) && joins_without_space(first_char(line)))) {
                    joined_lines += ' ';
                }
                joined_lines += line;
            }
            if (feed == std::string_view::npos) break;
            paragraph.remove_prefix(feed + 1);
        }
        out += joined_lines;
        if (gap == std::string_view::npos) break;
        text.remove_prefix(gap + 2);
    }
    return out;
}

namespace winui {

std::vector<std::string> wrap_lines(memory::WidgetUi& ui, std::string_view text, float width) {
    const text::Font font = memory::winui::body_font();
    // The lambda captures ui and font by reference, which is fine because it is used only during
    // this call.
    return paragraphs::wrap_lines([&](std::string_view piece) { return ui.text_width(font, piece); }, text, width);
}

std::vector<std::string> two_line_split(memory::WidgetUi& ui, const text::Font& font, std::string_view text,
                                        float width) {
    return paragraphs::two_line_split([&](std::string_view piece) { return ui.text_width(font, piece); }, text,
                                      width);
}

}  // namespace winui

}  // namespace harvel::ui::paragraphs
