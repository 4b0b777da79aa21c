/*
 * Builds the form's address from the front and gives the report whatever the budget has left after
 * the title and fields. A report that fits goes in whole; otherwise room for the note is set aside
 * first and lines_within fills the rest.
 */
#include "app/crashui/new_issue_link.h"

#include "engine/whatwg/form_urlencode.h"

namespace harvel::app {
namespace {

// The whole lines of `report` (CR LF read as LF) whose encoded length
// stays within `budget`, each followed by a line feed.
std::string lines_within(std::string_view report, std::size_t budget) {
    std::string taken;
    std::size_t total = 0;
    while (!report.empty()) {
        const std::size_t end = report.find('\n');
        std::string_view line = report.substr(0, end);
        report = end == std::string_view::npos ? std::string_view() : report.substr(end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        std::string with_end(line);
        with_end += '\n';
        // The budget counts encoded characters, line feed included: "a b" with its line feed
        // becomes "a+b%0A" and costs 6.
        total += engine::form_urlencode(with_end).size();
        // Stops at the first line that is too long, even if a later one would fit, so the kept
        // part is an unbroken beginning of the report.
        if (total > budget) break;
        taken += with_end;
    }
    return taken;
}

}  // namespace

std::string new_issue_link(const CodeHost& host, std::string_view title, const IssueFormFields& fields,
                           std::string_view report, std::string_view note) {
    std::string address = host.web + "/" + host.repository + "/issues/new?template=crash.yml&title=" +
                          engine::form_urlencode(title);
    for (const auto& [key, value] : fields) address += "&" + key + "=" + engine::form_urlencode(value);
    address += "&report=";
    // The sizes are unsigned, so the comparison keeps the subtraction from wrapping to a huge
    // budget. An address of 6400 characters leaves 600.
    const std::size_t budget =
        address.size() > new_issue_link_budget ? 0 : new_issue_link_budget - address.size();
    std::string encoded = engine::form_urlencode(report);
    if (encoded.size() <= budget) return address + encoded;

    const std::string note_block = "\n\n" + std::string(note) + "\n";
    const std::size_t note_size = engine::form_urlencode(note_block).size();
    // With 600 left and a note block of 200 encoded characters, the lines get 400. When the note
    // takes all the room, no line is kept and the note goes in alone.
    const std::size_t line_budget = budget > note_size ? budget - note_size : 0;
    return address + engine::form_urlencode(lines_within(report, line_budget) + note_block);
}

}  // namespace harvel::app
