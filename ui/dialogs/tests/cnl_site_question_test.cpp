// The Click'n'Load prompt's question: the count's form, and a site of
// right-to-left letters isolated so that it cannot reorder the sentence
// (an all left-to-right sentence carries no isolates).

#include <gtest/gtest.h>

#include "ui/dialogs/cnl_site/cnl_site_window.h"

namespace harvel::ui::dialogs {
namespace {

TEST(click_n_load_prompt, TheQuestionTakesTheCountsFormAndIsolatesTheSite) {
    struct Case {
        app::ClickNLoadSite site;
        std::uint64_t links;
        std::string question;
    };
    const Case cases[] = {
        {"links.example", 7, "links.example wants to send 7 links to Link grabber."},
        {"links.example", 1, "links.example wants to send 1 link to Link grabber."},
        {"\u0645\u062B\u0627\u0644.example", 2,
         "\u2068\u0645\u062B\u0627\u0644.example\u2069 wants to send 2 links to Link grabber."},
        {std::nullopt, 2, "An unknown site wants to send 2 links to Link grabber."},
        {std::nullopt, 1, "An unknown site wants to send 1 link to Link grabber."},
        // Braces in a site are not read as a placeholder.
        {"{n}.example", 3, "{n}.example wants to send 3 links to Link grabber."},
    };
    for (const Case& c : cases) EXPECT_EQ(cnl_site_question(c.site, c.links), c.question) << c.links;
}

}  // namespace
}  // namespace harvel::ui::dialogs
