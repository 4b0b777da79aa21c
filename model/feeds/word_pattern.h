#pragma once
// A download rule's "must" and "must not" texts when they are not regular
// expressions: alternatives separated by "|", each a list of words that
// must all occur in an article's title. A word holding "*" (any run of
// characters, none included) or "?" (exactly one character) occurs when it
// matches the title from some character position on, the end included;
// any other word occurs as a plain substring. Titles come from outside, so
// the wildcard test takes time proportional to title × word whatever the
// pattern is.

#include <string_view>

namespace harvel::model::rss {

// The word list is lowered (full Unicode) here; the title is passed
// lowered already. An alternative without words never matches.
bool words_match(std::string_view words, std::string_view lowered_title);


}  // namespace harvel::model::rss
