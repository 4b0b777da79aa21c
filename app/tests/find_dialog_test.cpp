// "Find file" on a fixture list: the dialog's opening state and when it
// can find, Ctrl+F and F3, and the search from the selected row selecting
// what it finds (case, whole string, a site, the wrap, a single match,
// a match the category hides, blanks at the ends).

#include "app/dialogs/find_dialog.h"

#include <gtest/gtest.h>

#include "app/core/app.h"
#include "app/core/command.h"
#include "app/tests/app_rig.h"

namespace harvel::app {
namespace {

using find::FindRequest;
using find::FindState;

TEST(FindDialogState, OpensFromTheLastSearchAndFindsOnlyWithTextAndAPlace) {
    EXPECT_EQ(find::state_from_last(std::nullopt), FindState{});
    EXPECT_TRUE(FindState{}.in_name);
    // The name box is off here although it is on by default, so a state that ignored the last
    // search would show. The blank before zip has to survive too.
    const FindRequest last{.text = " zip",
                           .in_file_name = false,
                           .in_description = true,
                           .in_addresses = true,
                           .match_case = true,
                           .whole_string = true};
    const FindState opened = find::state_from_last(last);
    EXPECT_FALSE(opened.focused);
    // State and request name the places differently, in_name against in_file_name and in_sites
    // against in_addresses. The round trip shows that they are paired correctly and that the text
    // is not trimmed on the way.
    EXPECT_EQ(find::request_of(opened), last);

    struct Case {
        std::string text;
        bool name, description, sites;
        bool can;
    };
    // Finding needs a text with something besides blanks and at least one place. The second row
    // has all the places but a blank text, the third has a text but no place, and the last shows
    // that blanks around a text do no harm.
    const Case cases[] = {
        {"zip", true, false, false, true},    {"  \t ", true, true, true, false},
        {"zip", false, false, false, false},  {"zip", false, false, true, true},
        {" a b ", false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FindState state;
        state.text = c.text;
        state.in_name = c.name;
        state.in_description = c.description;
        state.in_sites = c.sites;
        EXPECT_EQ(find::can_find(state), c.can);
    }
}

class FindDialog : public test::AppRig {
protected:
    // Can call make_app because the base class is built before the members. The last argument
    // gives the app a window.
    std::unique_ptr<App> app = make_app({}, system_clock(), true);
    // In the order the rows were added, so an index in the cases below is a place in the list.
    std::vector<std::uint64_t> ids;

    void SetUp() override {
        // zip occurs in rows 0 and 2 with different case, which serves the case, next and wrap
        // checks.
        for (const char* name : {"archive.zip", "notes.txt", "Report.ZIP", "a b.txt"}) {
            ids.push_back(add_row(*app, "/file.bin", name).id);
        }
        app->find_item(ids[1])->description = "holiday photos";
        // Puts the row outside the General view that the searches start from.
        app->find_item(ids[3])->category = {model::CategoryKind::Music, 0};
    }
};

TEST_F(FindDialog, SearchSelectsTheNextMatch) {
    struct Case {
        std::string what;
        FindRequest request;
        std::optional<std::size_t> from;   // the selected row before
        std::optional<std::size_t> found;  // none: "Cannot find"
    };
    // Searches the file name alone, ignoring case and accepting a part unless told otherwise.
    const auto name = [](std::string text, bool match_case = false, bool whole = false) {
        return FindRequest{.text = std::move(text),
                           .in_file_name = true,
                           .in_description = false,
                           .in_addresses = false,
                           .match_case = match_case,
                           .whole_string = whole};
    };
    // The search starts below the selected row and reaches that row last. For zip, from row 0 it
    // finds row 2, from row 2 it goes round to row 0, and notes from row 1 comes back to row 1.
    // The rows share one server, so the site search from row 0 stops at the next one, row 1.
    const Case cases[] = {
        {"ZIP finds archive.zip", name("ZIP"), std::nullopt, 0},
        {"match case leaves archive.zip", name("ZIP", true), std::nullopt, 2},
        {"whole string: part", name("archive", false, true), std::nullopt, std::nullopt},
        {"whole string: all", name("archive.zip", false, true), std::nullopt, 0},
        {"next below the selected", name("zip"), 0, 2},
        {"wraps to the top", name("zip"), 2, 0},
        {"a single match is found again", name("notes"), 1, 1},
        {"the description",
         FindRequest{.text = "PHOTOS", .in_file_name = true, .in_description = true, .in_addresses = false,
                     .match_case = false, .whole_string = false},
         std::nullopt, 1},
        {"the site alone",
         FindRequest{.text = "127.0.0.1", .in_file_name = false, .in_description = false, .in_addresses = true,
                     .match_case = false, .whole_string = false},
         0, 1},
        {"blanks at the ends go, inner ones count", name("  a b "), std::nullopt, 3},
        {"not there", name("pdf"), 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one app, so message, view and selection are set afresh; a find in an
        // earlier case may have changed them.
        app->message.reset();
        app->view = model::View::of_category({model::CategoryKind::General, 0});
        if (c.from) {
            selection::select_only(app->selection, ids[*c.from]);
        } else {
            app->selection = {};
        }
        // Opened first so that the check after the answer shows it being closed.
        app->find_dialog = find::state_from_last(c.request);
        apply_find_answer(*app, c.request);
        EXPECT_FALSE(app->find_dialog);
        // Holds for a search without a match too, so F3 can repeat it later.
        EXPECT_EQ(app->last_find, c.request) << "kept for F3";
        if (c.found) {
            // Comparing the whole list also shows that the former selection was replaced and not
            // added to.
            EXPECT_EQ(app->selection.selected, std::vector<std::uint64_t>{ids[*c.found]});
            EXPECT_EQ(app->reveal_row, ids[*c.found]);
            EXPECT_FALSE(app->message);
        } else {
            ASSERT_TRUE(app->message);
            // The message quotes the text without its outer blanks, the same form that was
            // searched for.
            EXPECT_EQ(app->message->text, "Cannot find \"" + std::string(find::trimmed_text(c.request)) + "\"");
            if (c.from) {
                // A search that finds nothing leaves the selected row as it was.
                EXPECT_EQ(app->selection.selected, std::vector<std::uint64_t>{ids[*c.from]});
            }
        }
        // Otherwise the next case could pass on the row found in this one.
        app->reveal_row.reset();
    }
    // The Music row was found after the list switched to all downloads.
    apply_find_answer(*app, name("a b"));
    EXPECT_EQ(app->view, model::View{});
}

TEST_F(FindDialog, CtrlFAndF3OpenTheDialogOrSearchAgain) {
    app->execute_command(command_of(CommandKind::FindNext), {});
    ASSERT_TRUE(app->find_dialog) << "F3 before any search opens the empty dialog";
    EXPECT_EQ(*app->find_dialog, FindState{});
    // Marks this very dialog: one opened anew from the last search would not contain the text.
    app->find_dialog->text = "typed";
    app->execute_command(command_of(CommandKind::Find), {});
    EXPECT_EQ(app->find_dialog->text, "typed") << "an open dialog stays";
    EXPECT_TRUE(app->find_to_front);
    // An answer without a request is Cancel.
    apply_find_answer(*app, std::nullopt);
    EXPECT_FALSE(app->find_dialog);
    EXPECT_FALSE(app->last_find) << "Cancel keeps no search";

    apply_find_answer(*app, FindRequest{.text = "zip", .in_file_name = true, .in_description = false,
                                        .in_addresses = false, .match_case = false, .whole_string = false});
    // With nothing selected the search begins at the top, so row 0 is found; F3 then goes on from
    // it to row 2 without opening the dialog.
    EXPECT_EQ(app->selection.selected, std::vector<std::uint64_t>{ids[0]});
    app->execute_command(command_of(CommandKind::FindNext), {});
    EXPECT_EQ(app->selection.selected, std::vector<std::uint64_t>{ids[2]});
    EXPECT_FALSE(app->find_dialog);
    app->execute_command(command_of(CommandKind::Find), {});
    ASSERT_TRUE(app->find_dialog);
    EXPECT_EQ(app->find_dialog->text, "zip") << "Ctrl+F opens with the last search";
}

}  // namespace
}  // namespace harvel::app
