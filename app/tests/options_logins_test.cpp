// The Sites Logins page's decisions without a window: the password shown
// as one "*" per character whatever its bytes, never itself; a selection
// counts only below the number of entries; "Remove" or Delete takes the
// entry out and clears the selection, and wins over an edit of the same
// frame; "New", "Edit" and an activated row put the login editor in the
// slot, replacing an open one unapplied.

#include <gtest/gtest.h>

#include "app/options/logins_choices.h"

namespace harvel::app::options {
namespace {

TEST(LoginRows, AnyPasswordIsTheSameRowOfStars) {
    for (const auto& [password, stars] : std::vector<std::pair<std::string, std::size_t>>{
             {"", 0}, {"abc", 8}, {"p\xC3\xA4ssw\xC3\xB6rd and more than eight", 8},
             {"\xE5\xAF\x86\xE7\xA0\x81!", 8}, {"\xF0\x9F\x94\x91", 8}}) {
        EXPECT_EQ(password_mask(password), std::string(stars, '*')) << password;
    }
    model::Settings working;
    working.site_logins = {{"127.0.0.1", "anna", "s3cret"}};
    const auto rows = login_rows(working);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"127.0.0.1", "anna", "********"}));
}

// A frame's input with the named clicks and keys.
LoginsInput with(std::initializer_list<bool LoginsInput::*> pressed) {
    LoginsInput input;
    for (bool LoginsInput::*member : pressed) input.*member = true;
    return input;
}

void expect_login(const OptionsSubWindow& window, const LoginEdit& expected) {
    const auto* edit = std::get_if<LoginEdit>(&window);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->index, expected.index);
    EXPECT_EQ(edit->site, expected.site);
    EXPECT_EQ(edit->user, expected.user);
    EXPECT_EQ(edit->password, expected.password);
}

class LoginActions : public ::testing::Test {
protected:
    OptionsState state = [] {
        model::Settings settings;
        settings.site_logins = {{"a.example", "ann", "one"}, {"b.example", "bob", "two"}};
        return open_options_state(settings);
    }();
};

TEST_F(LoginActions, RemovalWinsOverEditingAndClearsTheSelection) {
    for (const LoginsInput input : {with({&LoginsInput::edit_clicked, &LoginsInput::remove_clicked}),
                                    with({&LoginsInput::activated, &LoginsInput::delete_pressed})}) {
        state.working.site_logins = {{"a.example", "ann", "one"}, {"b.example", "bob", "two"}};
        state.logins_view.selected = 1;
        act_on_logins(state, input);
        ASSERT_EQ(state.working.site_logins.size(), 1U);
        EXPECT_EQ(state.working.site_logins[0].site, "a.example");
        EXPECT_FALSE(state.logins_view.selected);
        EXPECT_FALSE(state.sub_window) << "no editor opened on a removed entry";
    }
}

TEST_F(LoginActions, ASelectionPastTheListCountsAsNone) {
    state.logins_view.selected = 2;
    EXPECT_FALSE(valid_login_selection(state));
    act_on_logins(state, with({&LoginsInput::edit_clicked, &LoginsInput::remove_clicked}));
    EXPECT_EQ(state.working.site_logins.size(), 2U);
    EXPECT_FALSE(state.sub_window);
    state.logins_view.selected = 1;
    EXPECT_EQ(valid_login_selection(state), 1U);
}

TEST_F(LoginActions, NewAndEditOpenTheEditorInPlaceOfAnOpenOne) {
    state.sub_window = ExceptionEdit{std::nullopt, "mirror.example", "4"};
    act_on_logins(state, with({&LoginsInput::new_clicked}));
    ASSERT_TRUE(state.sub_window);
    expect_login(*state.sub_window, LoginEdit{std::nullopt, "", "", ""});
    EXPECT_TRUE(state.working.conn_exceptions.empty()) << "the replaced window is not applied";

    for (const LoginsInput input : {with({&LoginsInput::edit_clicked}), with({&LoginsInput::activated})}) {
        state.sub_window.reset();
        state.logins_view.selected = 1;
        act_on_logins(state, input);
        ASSERT_TRUE(state.sub_window);
        expect_login(*state.sub_window, LoginEdit{1, "b.example", "bob", "two"});
    }
}

}  // namespace
}  // namespace harvel::app::options
