// The new-issue address: what is encoded how, and where a report that does
// not fit within 7000 characters is cut.

#include "app/crashui/new_issue_link.h"

#include <gtest/gtest.h>

#include "engine/whatwg/form_urlencode.h"

namespace harvel::app {
namespace {

// Builds new-issue addresses from one fixed host and compares them whole with the expected text.
// With the fields below, a link is the front, the title, the encoded fields and the encoded
// report, so the length of the title decides how much room the report has. The cases use this to
// place reports exactly at the limit, one character over it and far beyond it.
const CodeHost host{"https://api.h", "https://h", "o/r"};
const IssueFormFields fields{{"version", "0.5.3"}, {"signature", "crash in a::b"}};
constexpr std::string_view note = "(cut: see the file)";
const std::string front = "https://h/o/r/issues/new?template=crash.yml&title=";
const std::string after_title = "&version=0.5.3&signature=crash+in+a%3A%3Ab&report=";

// A title of plain letters that leaves `budget` characters for the report.
std::string title_leaving(std::size_t budget) {
    // A plain letter encodes to itself, so each one uses up exactly one character of the limit.
    return std::string(new_issue_link_budget - front.size() - after_title.size() - budget, 't');
}

std::string note_block() { return "\n\n" + std::string(note) + "\n"; }

TEST(NewIssueLinkTest, TitleAndValuesAreFormEncodedAndKeysStayAsTheyAre) {
    const std::string link =
        new_issue_link(host, "a b&=+\xC3\xA9", {{"what", "x y&z"}, {"os", "Debian 12"}}, "r s\n", note);
    // A space becomes a plus, a real plus becomes %2B, and the accented letter is encoded as its
    // two UTF-8 bytes.
    EXPECT_EQ(link, front + "a+b%26%3D%2B%C3%A9&what=x+y%26z&os=Debian+12&report=r+s%0A");
}

TEST(NewIssueLinkTest, AReportThatDoesNotFitKeepsItsFirstWholeLinesAndTheNote) {
    const std::size_t budget = 600;
    // The note has to fit as well. Encoded it takes 34 characters, which leaves 566 of the 600 for
    // whole lines: 94 lines of 6.
    const std::size_t line_budget = budget - engine::form_urlencode(note_block()).size();
    // Lines of "abc\n" (6 characters encoded) with a short last line that
    // brings the report one character over the budget.
    const std::size_t lines = budget / 6;
    std::string one_over;
    for (std::size_t i = 0; i < lines; ++i) one_over += "abc\n";
    // 100 lines fill the 600 exactly, so a single "z" brings the report to 601.
    one_over += std::string(budget + 1 - 6 * lines, 'z');
    std::string kept;
    for (std::size_t i = 0; i < line_budget / 6; ++i) kept += "abc\n";

    struct Case {
        std::string name;
        std::string title;
        std::string report;
        std::string report_field;  // encoded
    };
    // A first line that doesn't fit leaves only the note, and CRLF line ends come out as plain LF
    // in the cut report. An empty report gets no note, even when the title alone is over the
    // limit.
    const Case cases[] = {
        {"fits-exactly", title_leaving(budget), std::string(budget, 'a'), std::string(budget, 'a')},
        {"one-over", title_leaving(budget), one_over, engine::form_urlencode(kept + note_block())},
        {"first-line-over", title_leaving(budget), std::string(budget + 5, 'a') + "\nshort\n",
         engine::form_urlencode(note_block())},
        {"crlf-lines", title_leaving(60), "one\r\ntwo\r\n" + std::string(100, 'y'),
         engine::form_urlencode("one\ntwo\n" + note_block())},
        {"empty", title_leaving(budget), "", ""},
        {"over-before-report", std::string(7100, 't'), "abc\n", engine::form_urlencode(note_block())},
        {"over-before-empty-report", std::string(7100, 't'), "", ""},
    };
    for (const Case& c : cases) {
        const std::string link = new_issue_link(host, c.title, fields, c.report, note);
        EXPECT_EQ(link, front + c.title + after_title + c.report_field) << c.name;
        // A title of 7100 letters is over the limit by itself and isn't shortened, so the length
        // is checked only for the others.
        if (c.title.size() < new_issue_link_budget) {
            EXPECT_LE(link.size(), new_issue_link_budget) << c.name;
        }
    }
    EXPECT_EQ(new_issue_link(host, title_leaving(budget), fields, std::string(budget, 'a'), note).size(),
              new_issue_link_budget);
}

}  // namespace
}  // namespace harvel::app
