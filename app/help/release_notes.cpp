// Release notes from Markdown to plain lines, for the update window.

#include "app/help/release_notes.h"

#include <algorithm>
#include <vector>

namespace harvel::app::help {
namespace {

// Turns Markdown notes into plain text in one pass over the lines. Each line is trimmed, then
// starts an entry or is added to the last one, and the entries are finally joined with newlines.
// Marks are stripped from one source line at a time, so a link or a bold mark is matched only
// within its line.
constexpr std::string_view blanks = " \t\r\f\v";

std::string_view trimmed(std::string_view line) {
    const auto first = line.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

void erase_all(std::string& text, std::string_view mark) {
    // The search resumes at the same index because the erase has moved the following text there.
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) text.erase(at, mark.size());
}

std::string cleaned(std::string_view text) {
    // When nothing but '#' is left the search gives npos, and the cap at size() empties the view
    // instead of cutting past its end.
    text.remove_prefix(std::min(text.find_first_not_of('#'), text.size()));
    text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
    std::string out = drop_markdown_links(text);
    erase_all(out, "**");
    erase_all(out, "`");
    return out;
}

}  // namespace

std::string drop_markdown_links(std::string_view text) {
    std::string out;
    while (true) {
        const auto open = text.find('[');
        // A failed search hands npos down the chain, so the one test of `close` covers all three.
        const auto middle = open == std::string_view::npos ? open : text.find("](", open + 1);
        const auto close = middle == std::string_view::npos ? middle : text.find(')', middle + 2);
        if (close == std::string_view::npos) {
            out += text;
            return out;
        }
        out += text.substr(0, open);
        out += text.substr(open + 1, middle - open - 1);
        text.remove_prefix(close + 1);
    }
}

std::string release_notes_text(std::string_view notes) {
    std::vector<std::string> entries;
    bool new_entry = true;  // the first line, or after an empty line or a heading
    // A last line without a newline sets `start` to size() + 1, which ends the loop.
    for (std::size_t start = 0; start <= notes.size();) {
        auto end = notes.find('\n', start);
        if (end == std::string_view::npos) end = notes.size();
        const std::string_view line = trimmed(notes.substr(start, end - start));
        start = end + 1;
        if (line.empty()) {
            entries.emplace_back();
            new_entry = true;
            continue;
        }
        const bool heading = line.starts_with('#');
        if (line.starts_with("- ") || line.starts_with("* ")) {
            entries.push_back("• " + cleaned(line.substr(2)));
        } else if (new_entry || heading) {
            entries.push_back(cleaned(line));
        } else {
            // An entry exists here, since `new_entry` starts true and the first line therefore
            // pushes one.
            entries.back() += ' ';
            entries.back() += cleaned(line);
        }
        new_entry = heading;
    }
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i) text += '\n';
        text += entries[i];
    }
    return text;
}

}  // namespace harvel::app::help
