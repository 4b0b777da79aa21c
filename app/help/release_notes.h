#pragma once
// A release's notes, written in Markdown, as the plain lines the update
// window shows: headings without their marks, links as their labels, bold
// and code marks gone, and a paragraph or list item that the notes wrap
// over several lines joined into one line.

#include <string>
#include <string_view>

namespace harvel::app::help {

// Each "[label](address)" as its label; a "[" without its "](" and ")"
// after it leaves the rest as it stands.
std::string drop_markdown_links(std::string_view text);

// The notes as lines: one per heading, paragraph or list item ("• " and
// its text), an empty line kept where the notes have one.
std::string release_notes_text(std::string_view notes);

}  // namespace harvel::app::help
