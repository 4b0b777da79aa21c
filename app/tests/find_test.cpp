// Finding downloads: one text against a search (case after full Unicode
// lower-casing, the whole text or a part), and the next match in the list
// (after the selected row, wrapping, then among all downloads).

#include <gtest/gtest.h>

#include "app/tests/app_rig.h"

namespace harvel::app {
namespace {

find::FindRequest search(std::string text, bool match_case = false, bool whole = false) {
    find::FindRequest request;
    request.text = std::move(text);
    request.match_case = match_case;
    request.whole_string = whole;
    return request;
}

TEST(FindText, MatchesByCaseAndWholeText) {
    struct Case {
        find::FindRequest search;
        std::string field;
        bool matches;
    };
    const Case cases[] = {
        {search("ZIP"), "Setup.zip", true},
        {search("ZIP", true), "Setup.zip", false},
        {search("setup.zip", false, true), "Setup.ZIP", true},
        {search("setup.zip", false, true), "Setup.zip.part", false},
        {search("ÄPFEL"), "äpfel.txt", true},
        // A capital sigma ending the word lower-cases to the final form.
        {search("\u039f\u0394\u039f\u03a3"), "\u03bf\u03b4\u03bf\u03c2.txt", true},
        {search("\u039f\u0394\u039f\u03a3"), "\u03bf\u03b4\u03bf\u03c3.txt", false},
        {search("long name"), "long", false},
        {search("a"), "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search.text + " in " + c.field);
        EXPECT_EQ(find::text_matches(c.search, c.field), c.matches);
    }
}

using FindNext = test::AppRig;

TEST_F(FindNext, WrapsFindsTheSelectedRowLastAndLooksInAllDownloads) {
    auto app = make_app({}, system_clock(), true);
    const std::uint64_t a = add_row(*app, "/file.bin", "report.zip").id;
    const std::uint64_t b = add_row(*app, "/file.bin", "notes.txt").id;
    const std::uint64_t c = add_row(*app, "/file.bin", "Report-2.ZIP").id;
    (void)b;

    EXPECT_EQ(app->find_next(search("zip"), {a}), c);
    EXPECT_EQ(app->find_next(search("zip"), {c}), a);  // wraps round
    EXPECT_EQ(app->find_next(search("report.zip"), {a}), a);  // the selected row comes last
    EXPECT_EQ(app->found_row, a);

    // The view hides the match: it switches to all downloads.
    app->find_item(c)->category = {model::CategoryKind::Music, 0};
    app->view = model::View::of_category({model::CategoryKind::Music, 0});
    EXPECT_EQ(app->find_next(search("notes"), {}), b);
    EXPECT_EQ(app->view, model::View{});
    EXPECT_FALSE(app->message);
}

TEST_F(FindNext, ABlankTextFindsNothingAndSaysSo) {
    auto app = make_app({}, system_clock(), true);
    add_row(*app, "/file.bin", "report.zip");
    EXPECT_EQ(app->find_next(search("   "), {}), std::nullopt);
    ASSERT_TRUE(app->message);
    EXPECT_EQ(app->message->title, "Find file");
    EXPECT_EQ(app->message->text, "Cannot find \"\"");
    app->message.reset();
    EXPECT_EQ(app->find_next(search(" pdf "), {}), std::nullopt);
    EXPECT_EQ(app->message->text, "Cannot find \"pdf\"");
    // FindNext repeats the last request.
    app->message.reset();
    app->execute_command(command_of(CommandKind::FindNext), {});
    ASSERT_TRUE(app->message);
    EXPECT_EQ(app->message->text, "Cannot find \"pdf\"");
}

}  // namespace
}  // namespace harvel::app
