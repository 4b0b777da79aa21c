// The Help windows' texts: release notes from Markdown to plain lines, the
// mail link's encoding, and the problem report's five fields with the
// address that reaches a stand-in xdg-open.

#include <gtest/gtest.h>

#include <string>

#include "app/headless/build_info.h"
#include "app/help/guides.h"
#include "app/help/mail_link.h"
#include "app/help/problem_report.h"
#include "app/help/release_notes.h"
#include "app/tests/stand_in_opener.h"
#include "engine/whatwg/form_urlencode.h"
#include "i18n/ui_locale.h"
#include "platform/os_version.h"

namespace harvel::app::help {
namespace {

// An input and its expected output, shared by the release notes and mail link tests. The views
// point at string literals, which live as long as the program.
struct TextCase {
    std::string_view in;
    std::string_view out;
};

// A link counts only when "](" stands unbroken and both brackets close. In "x ] ( [y] (z)" a space
// parts the label from the target, so the text stays as it is. A broken link after a good one does
// not undo the good one: "[first](one) then [second" becomes "first then [second".
TEST(ReleaseNotes, LinksBecomeTheirLabelsAndBrokenOnesStay) {
    const TextCase cases[] = {
        {"see [the page](https://x.test/a) now", "see the page now"},
        {"[a](1) and [b](2)", "a and b"},
        {"a [bracket but no link", "a [bracket but no link"},
        {"[label](no close", "[label](no close"},
        {"x ] ( [y] (z)", "x ] ( [y] (z)"},
        {"[first](one) then [second", "first then [second"},
        {"", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(drop_markdown_links(c.in), c.out) << c.in;
}

TEST(ReleaseNotes, HeadingsParagraphsAndItemsBecomeOneLineEach) {
    // In the first row the paragraph's two source lines join with one space, the indentation is
    // dropped, the bold marks go and the link shrinks to its label. The wrapped list item joins
    // its own line in the same way. The padded row loses its outer blanks and carriage return but
    // keeps the final newline.
    const TextCase cases[] = {
        // A heading, a paragraph wrapped with a link and bold, a wrapped item.
        {"## What's new\n"
         "The **list** is faster, see\n"
         "  [the notes](https://x.test/n) for more.\n"
         "- Torrents resume `quicker`\n"
         "  after a restart",
         "What's new\n"
         "The list is faster, see the notes for more.\n"
         "• Torrents resume quicker after a restart"},
        // An empty line is kept and starts a new entry.
        {"one\ntwo\n\nthree", "one two\n\nthree"},
        // Each item and each heading starts its own line.
        {"* a\n* b\n# H\ntext", "• a\n• b\nH\ntext"},
        {"#   Spaced heading", "Spaced heading"},
        {"  padded  \r\n", "padded\n"},
        {"", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(release_notes_text(c.in), c.out) << c.in;
}

// Mail programs read a plus in a mailto link as a plain plus, so a space has to be %20 here.
// Letters beyond ASCII are encoded byte by byte: "é" is two bytes in UTF-8 and gives %C3%A9.
TEST(MailLink, SpacesArePercentTwentyAndAPlusIsEncoded) {
    const TextCase cases[] = {
        {"a b+c", "a%20b%2Bc"},
        {"Harvel", "Harvel"},
        {"x*-._y", "x*-._y"},
        {"https://h.test/a?b=c&d", "https%3A%2F%2Fh.test%2Fa%3Fb%3Dc%26d"},
        {"é", "%C3%A9"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(mail_link_encode(c.in), c.out) << c.in;
    // The part before the question mark is empty, so the link names no recipient and the user
    // chooses one.
    EXPECT_EQ(mail_link("Harvel", "hi there"), "mailto:?subject=Harvel&body=hi%20there");
}

TEST(ProblemReport, FiveFieldsInOrderWithLinuxAsTheSystem) {
    // The version and commit go in apart and come out as one field, "0.5.3 (abc1234)".
    const Diagnostics facts = diagnostics_of({.os_version = "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64",
                                              .version = "0.5.3",
                                              .commit = "abc1234",
                                              .language = "fa",
                                              .install = "Built from source"});
    const Diagnostics expected = {{"os", "Linux"},
                                  {"os-version", "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64"},
                                  {"version", "0.5.3 (abc1234)"},
                                  {"language", "fa"},
                                  {"install", "Built from source"}};
    EXPECT_EQ(facts, expected);
    // This query uses form encoding, where a space is a plus, unlike the mail link's %20. The
    // parentheses, the comma and the slash in the facts are percent-encoded.
    EXPECT_EQ(problem_report_address("https://h.test/p", facts),
              "https://h.test/p/issues/new?template=bug.yml&os=Linux"
              "&os-version=Debian+GNU%2FLinux+12+%28bookworm%29%2C+kernel+6.1.0-18-amd64"
              "&version=0.5.3+%28abc1234%29&language=fa&install=Built+from+source");
}

TEST(ProblemReport, TheFormWithThisSystemsFactsReachesTheOpener) {
    launch::StandInOpener opener;
    start_problem_report();
    const auto calls = opener.calls(1);
    ASSERT_EQ(calls.size(), 1u);
    // The whole address must arrive as a single argument, not split at its ampersands.
    ASSERT_EQ(calls[0].size(), 1u);
    const std::string& address = calls[0][0];
    const std::string version = std::string(program_version) + " (" + std::string(build_commit()) + ")";
    // Built from the running system's own facts, so the test holds on any machine. It stops at
    // "&install=" because that value is not compared here.
    const std::string head = std::string(project_address()) + "/issues/new?template=bug.yml&os=Linux&os-version=" +
                             engine::form_urlencode(platform::os_version()) +
                             "&version=" + engine::form_urlencode(version) +
                             "&language=" + engine::form_urlencode(i18n::ui_language()) + "&install=";
    ASSERT_TRUE(address.starts_with(head)) << address;
    // No further ampersand may follow, which shows that the install field is last and that its
    // value brings no raw ampersand of its own.
    EXPECT_EQ(address.find('&', head.size()), std::string::npos) << address;
}

}  // namespace
}  // namespace harvel::app::help
