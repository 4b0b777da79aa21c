// The Accounts page's and the Add-an-account window's decisions without a
// window: the state cell (the service's words while the secret reads,
// else the locked keyring or signed out), the buttons a selection allows
// and what Remove, Up and Down do to the list, the storage note of each
// keychain state, what each service offers, when a sign-in may start and
// OK be pressed, the status line and countdown, and the host's rules: OK
// appends only a signed-in account with the next id, a closed window
// stops its sign-in.

#include <gtest/gtest.h>

#include <chrono>

#include "app/options/account_sign_in.h"
#include "app/options/accounts_choices.h"
#include "app/options/open_at.h"
#include "app/options/sub_window_slot.h"
#include "model/settings/credential.h"

namespace harvel::app::options {
namespace {

using platform::secrets::KeychainState;
using namespace std::chrono_literals;

// Written by the model's own credential writer, so it is a secret that reads back. The state cell
// cases rely on that for their "premium" rows, and the status line test searches the shown text
// for this same string.
const std::string token_secret = model::credential_text(model::TokenCredential{"tb-token"});

// The defaults describe an account in good order: enabled, with a secret that reads, and "premium"
// as the service's words. A test about a lost or unreadable secret passes its own text as the last
// argument.
model::DebridAccount account(std::uint64_t id, ServiceKind service, std::string user, std::string secret = token_secret) {
    return {.id = id, .service = service, .enabled = true, .user = std::move(user), .state = "premium", .secret = std::move(secret)};
}

// Publishing takes a wake function to tell the window of a change. There is no window here, so it
// wraps an empty handle.
WakeFunction no_wake() { return WakeFunction(WakeHandle::make_empty()); }

// Puts a state where a sign-in job would leave its result, so no thread or service is needed. The
// editor can be const because the state is held behind the sign-in object, which copies of an
// editor share.
void publish(const AccountEditor& editor, accounts::SignInState state) {
    accounts::publish_job_result(editor.sign_in, std::move(state), no_wake());
}

// Three inputs decide the cell, in this order: whether the secret reads, whether the keyring is
// locked, and whether the keyring has an entry for the account.
TEST(AccountRows, TheStateCellTellsWhyAnAccountCantBeUsed) {
    struct Case {
        std::string secret;
        KeychainState keychain;
        bool entry;
        std::string cell;
    };
    // A secret that reads shows the service's words even while the keyring is locked. Without one,
    // "locked" needs both a locked keyring and an entry in it: the same entry with
    // KeychainState::InKeychain still says signed out, as unlocking would bring nothing back. The
    // last row holds text that is not empty but names a kind without a token, so it counts as no
    // secret.
    const Case cases[] = {
        {token_secret, KeychainState::Locked, true, "premium"},
        {token_secret, KeychainState::InKeychain, false, "premium"},
        {"", KeychainState::Locked, true, "in the locked keyring"},
        {"", KeychainState::Locked, false, "signed out: sign in again"},
        {"", KeychainState::InKeychain, true, "signed out: sign in again"},
        {"", KeychainState::NoKeychain, true, "signed out: sign in again"},
        {"{\"kind\":\"token\"}", KeychainState::Locked, false, "signed out: sign in again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell + " " + c.secret);
        model::Settings working;
        working.debrid_accounts = {account(7, ServiceKind::MegaDebrid, "anna", c.secret)};
        std::vector<std::string> asked;
        // Captures the case and the list of asked names by reference, so the view must not outlive
        // this turn of the loop.
        const KeychainView keychain{c.keychain, [&](std::string_view name) {
                                        asked.emplace_back(name);
                                        return c.entry;
                                    }};
        const auto rows = accounts_rows(working, keychain);
        ASSERT_EQ(rows.size(), 1U);
        EXPECT_EQ(rows[0], (std::vector<std::string>{"Mega-Debrid", "anna", c.cell}));
        // Passes as well when nothing was asked, so a row that needs no lookup is free to skip it.
        // If a name is asked for, it must be "debrid/" and the account's id, here 7, and not its
        // place in the list.
        for (const std::string& name : asked) EXPECT_EQ(name, "debrid/7");
    }
}

// Ids and user names count from 1 while the selection is an index from 0, so selecting 1 means
// "user2" with id 2. The selection is not checked against the count, which lets cases pass one
// beyond the end.
OptionsState with_accounts(std::size_t count, std::optional<std::uint64_t> selected) {
    OptionsState state;
    for (std::size_t i = 0; i < count; ++i)
        state.working.debrid_accounts.push_back(account(i + 1, ServiceKind::RealDebrid, "user" + std::to_string(i + 1)));
    state.accounts_view.selected = selected;
    return state;
}

// The user names in list order, enough to see a move or a removal in one comparison.
std::vector<std::string> users(const OptionsState& state) {
    std::vector<std::string> names;
    for (const auto& entry : state.working.debrid_accounts) names.push_back(entry.user);
    return names;
}

TEST(AccountButtons, FollowTheSelectionsPlace) {
    struct Case {
        std::size_t count;
        std::optional<std::uint64_t> selected;
        bool remove, up, down;
    };
    // With three accounts the valid places are 0 to 2. The first has nothing above it, so Up is
    // off; the last has nothing below it, so Down is off; a sole account can just be removed.
    // Place 3 is one past the end and must act like no selection at all.
    const Case cases[] = {
        {1, 0, true, false, false}, {3, 0, true, false, true}, {3, 1, true, true, true},
        {3, 2, true, true, false},  {3, 3, false, false, false}, {3, std::nullopt, false, false, false},
    };
    for (const Case& c : cases) {
        // The 99 stands for "nothing selected" in a failure's trace; no case uses it as a real
        // place.
        SCOPED_TRACE(testing::Message() << c.count << " " << c.selected.value_or(99));
        const AccountButtons buttons = account_buttons(with_accounts(c.count, c.selected));
        EXPECT_EQ(buttons.remove, c.remove);
        EXPECT_EQ(buttons.up, c.up);
        EXPECT_EQ(buttons.down, c.down);
    }
}

// A moved account takes the selection with it, so pressing Up or Down again goes on moving the
// same one. Removing clears the selection, so a second press can't take the next account along.
TEST(AccountList, RemoveUpAndDownMoveTheSelectedAccount) {
    struct Case {
        AccountsInput input;
        std::uint64_t selected;
        std::vector<std::string> after;
        std::optional<std::uint64_t> selected_after;
    };
    // Down on place 1 swaps user2 with user3, and the selection follows to 2. At either end a move
    // changes nothing. When several inputs arrive together one wins: Remove before Up, so user2
    // goes and nothing is moved, and Up before Down. Place 5 doesn't exist in a list of three, so
    // both the list and the stale selection stay as they were.
    const Case cases[] = {
        {{.down_clicked = true}, 1, {"user1", "user3", "user2"}, 2},
        {{.up_clicked = true}, 1, {"user2", "user1", "user3"}, 0},
        {{.up_clicked = true}, 0, {"user1", "user2", "user3"}, 0},
        {{.down_clicked = true}, 2, {"user1", "user2", "user3"}, 2},
        {{.remove_clicked = true, .up_clicked = true}, 1, {"user1", "user3"}, std::nullopt},
        {{.delete_pressed = true}, 2, {"user1", "user2"}, std::nullopt},
        {{.up_clicked = true, .down_clicked = true}, 1, {"user2", "user1", "user3"}, 0},
        {{.remove_clicked = true}, 5, {"user1", "user2", "user3"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        OptionsState state = with_accounts(3, c.selected);
        act_on_accounts(state, c.input);
        EXPECT_EQ(users(state), c.after);
        EXPECT_EQ(state.accounts_view.selected, c.selected_after);
        EXPECT_FALSE(state.sub_window);
    }
}

TEST(AccountList, AddOpensAFreshEditorInPlaceOfAnother) {
    OptionsState state = with_accounts(1, 0);
    // Fills the slot with a window of another kind first, so the check below can tell that Add
    // replaced it and didn't just fill an empty slot.
    state.sub_window = new_login();
    act_on_accounts(state, {.add_clicked = true});
    ASSERT_TRUE(state.sub_window);
    // Gives a null pointer if the slot holds another kind of window, so the assertion must come
    // before the editor is used.
    const auto* editor = std::get_if<AccountEditor>(&*state.sub_window);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->service, ServiceKind::TorBox);
    EXPECT_EQ(editor->sign_in.snapshot(), accounts::SignInState(accounts::Idle{}));
    EXPECT_FALSE(editor->sign_in.stop_requested());

    // Opening the page's window by name must lead to the same editor as the button, even with no
    // account in the list and nothing selected.
    OptionsState opened = with_accounts(0, std::nullopt);
    open_named(opened, "account");
    ASSERT_TRUE(opened.sub_window);
    EXPECT_TRUE(std::holds_alternative<AccountEditor>(*opened.sub_window));
    const SubWindowFrame frame = sub_window_frame(*opened.sub_window);
    EXPECT_EQ(frame.id, "opt-account");
    EXPECT_EQ(frame.title, "Add an account");
    EXPECT_EQ(frame.width, 420);
    EXPECT_EQ(frame.height, 300);
    EXPECT_TRUE(frame.grows);
}

TEST(StorageNote, NamesWhereSecretsAreKeptOnceKnown) {
    // While the keychain is still being checked there is no note, so the page doesn't name a place
    // that may turn out wrong.
    EXPECT_FALSE(storage_note(KeychainState::Checking));
    EXPECT_EQ(storage_note(KeychainState::InKeychain), "Sign-ins and passwords are kept in the system keyring.");
    // Both states fall back to the same encrypted storage and share the end of the sentence; the
    // checks below tell them apart by how it begins, which gives the reason.
    for (const KeychainState state : {KeychainState::NotUsed, KeychainState::NoKeychain})
        EXPECT_TRUE(storage_note(state)->ends_with("encrypted with a key only your user can read."));
    EXPECT_TRUE(storage_note(KeychainState::Locked)->starts_with("The system keyring is locked"));
    EXPECT_TRUE(storage_note(KeychainState::NotUsed)->starts_with("This portable copy"));
    EXPECT_TRUE(storage_note(KeychainState::NoKeychain)->starts_with("The system keyring didn't answer"));
}

TEST(AccountEditorOffers, FollowTheService) {
    // Compares the order too. TorBox comes first and is also the service a fresh editor starts on.
    EXPECT_EQ(editor_services, (std::array{ServiceKind::TorBox, ServiceKind::RealDebrid, ServiceKind::AllDebrid,
                                           ServiceKind::Premiumize, ServiceKind::MegaDebrid}));
    struct Case {
        ServiceKind service;
        bool shown, enabled, login;
        std::string_view label;
    };
    // Premiumize shows the browser button but keeps it disabled, while Mega-Debrid has no such
    // button and takes a user name and password instead. A pasted key is offered for all five;
    // just the label differs.
    const Case cases[] = {
        {ServiceKind::TorBox, true, true, false, "Or paste your API token:"},
        {ServiceKind::RealDebrid, true, true, false, "Or paste your API token:"},
        {ServiceKind::AllDebrid, true, true, false, "Or paste your API token:"},
        {ServiceKind::Premiumize, true, false, false, "Paste your API key (from the service's Account page):"},
        {ServiceKind::MegaDebrid, false, false, true, "Or paste an application's API key:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(model::service_display_name(c.service));
        const ServiceOffer offer = service_offer(c.service);
        EXPECT_EQ(offer.browser_shown, c.shown);
        EXPECT_EQ(offer.browser_enabled, c.enabled);
        EXPECT_EQ(offer.login, c.login);
        EXPECT_EQ(offer.token_label, c.label);
    }
}

// The state is handed to editor_controls beside the editor, so each case can set it without
// publishing anything.
TEST(AccountEditorControls, NeedTextAndAnIdleJobAndOkNeedsASignIn) {
    struct Case {
        ServiceKind service;
        std::string token, user, password;
        accounts::SignInState state;
        EditorControls controls;  // busy, browser, login, token, ok
    };
    const accounts::SignedIn signed_in{"anna", "premium", token_secret};
    // A token of blanks counts as empty, and so does a user name of blanks, but a password of one
    // space counts as typed, since a space can be part of a password. The three busy states turn
    // everything off even with a key in the box. A failure leaves the key ready for another try,
    // and a finished sign-in enables OK while still allowing a new one.
    const Case cases[] = {
        {ServiceKind::TorBox, "", "", "", accounts::Idle{}, {false, true, false, false, false}},
        {ServiceKind::TorBox, " \t ", "", "", accounts::Idle{}, {false, true, false, false, false}},
        {ServiceKind::TorBox, " key ", "", "", accounts::Idle{}, {false, true, false, true, false}},
        {ServiceKind::TorBox, "key", "", "", accounts::Checking{}, {true, false, false, false, false}},
        {ServiceKind::TorBox, "key", "", "", accounts::RequestingCode{}, {true, false, false, false, false}},
        {ServiceKind::TorBox, "key", "", "", accounts::WaitingForUser{}, {true, false, false, false, false}},
        {ServiceKind::TorBox, "key", "", "", accounts::Failed{"no"}, {false, true, false, true, false}},
        {ServiceKind::TorBox, "key", "", "", signed_in, {false, true, false, true, true}},
        {ServiceKind::Premiumize, "", "", "", accounts::Idle{}, {false, false, false, false, false}},
        {ServiceKind::MegaDebrid, "", "   ", "secret", accounts::Idle{}, {false, false, false, false, false}},
        {ServiceKind::MegaDebrid, "", " anna ", "", accounts::Idle{}, {false, false, false, false, false}},
        {ServiceKind::MegaDebrid, "", " anna ", " ", accounts::Idle{}, {false, false, true, false, false}},
        {ServiceKind::MegaDebrid, "", "anna", "secret", accounts::Checking{}, {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        // The state is traced by its position among the variant's alternatives, which is enough to
        // tell the rows apart.
        SCOPED_TRACE(testing::Message() << model::service_display_name(c.service) << " [" << c.token << "] ["
                                        << c.user << "] " << c.state.index());
        AccountEditor editor = new_account_editor();
        editor.service = c.service;
        editor.token = c.token;
        editor.user = c.user;
        editor.password = c.password;
        const EditorControls controls = editor_controls(editor, c.state);
        EXPECT_EQ(controls.busy, c.controls.busy);
        EXPECT_EQ(controls.browser, c.controls.browser);
        EXPECT_EQ(controls.login, c.controls.login);
        EXPECT_EQ(controls.token, c.controls.token);
        EXPECT_EQ(controls.ok, c.controls.ok);
    }
}

TEST(AccountEditorService, AnotherServiceEmptiesTheBoxesAndForgetsTheSignIn) {
    for (const accounts::SignInState& state :
         {accounts::SignInState(accounts::SignedIn{"anna", "premium", token_secret}),
          accounts::SignInState(accounts::Failed{"refused"})}) {
        AccountEditor editor = new_account_editor();
        editor.token = "t";
        editor.user = "u";
        editor.password = "p";
        publish(editor, state);
        // A fresh editor is already on TorBox, so this picks the service it has. That must not
        // count as a change: the typed token and the finished sign-in both stay.
        choose_service(editor, ServiceKind::TorBox);
        EXPECT_EQ(editor.token, "t");
        EXPECT_EQ(editor.sign_in.snapshot(), state);
        choose_service(editor, ServiceKind::MegaDebrid);
        EXPECT_EQ(editor.service, ServiceKind::MegaDebrid);
        // The joined text is empty just when all three boxes are.
        EXPECT_EQ(editor.token + editor.user + editor.password, "");
        // A sign-in left over from the old service would keep OK enabled and append its secret
        // under the new service's name.
        EXPECT_EQ(editor.sign_in.snapshot(), accounts::SignInState(accounts::Idle{}));
    }
}

TEST(AccountEditorStatus, SaysWhatTheJobIsAt) {
    struct Case {
        accounts::SignInState state;
        std::string text;
        bool warning;
    };
    // Waiting for the user gives an empty line, as the code and address have a message of their
    // own. Without a user name the "as" goes too, giving "Signed in (premium)". A failure shows
    // the job's own words and is the one state marked as a warning.
    const Case cases[] = {
        {accounts::Idle{}, "", false},
        {accounts::RequestingCode{}, "Asking the service...", false},
        {accounts::Checking{}, "Asking the service...", false},
        {accounts::WaitingForUser{"ABCD", "https://tb.test/device", {}}, "", false},
        {accounts::SignedIn{"anna", "premium, 12 days left", token_secret},
         "Signed in as anna (premium, 12 days left)", false},
        {accounts::SignedIn{"", "premium", token_secret}, "Signed in (premium)", false},
        {accounts::Failed{"TorBox refused the token"}, "TorBox refused the token", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const StatusLine line = status_line(c.state);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.warning, c.warning);
        // The whole credential must not turn up in what the window shows, whichever state the job
        // is in.
        EXPECT_EQ(line.text.find(token_secret), std::string::npos);
    }
}

TEST(AccountEditorCode, CountsDownAndGrowsBeyondThreeLines) {
    // Part seconds round up: 59.1 s counts as 60 and shows "1:00", so "0:00" appears once the time
    // is really over. Seconds take two digits, so 545 s is 9 minutes and 5 seconds, "9:05". A
    // deadline already passed stays at "0:00" and doesn't go negative.
    const std::pair<std::chrono::steady_clock::duration, std::string_view> times[] = {
        {545s, "9:05"}, {600s, "10:00"}, {59s + 100ms, "1:00"}, {0s, "0:00"}, {-30s, "0:00"}};
    for (const auto& [left, text] : times) EXPECT_EQ(time_left_text(left), text);
    EXPECT_NE(code_message("https://tb.test/device", 65s).find("1:05"), std::string::npos);
    EXPECT_EQ(code_extra_height(1), 0);
    EXPECT_EQ(code_extra_height(3), 0);
    // Three lines fit in the window as it is. Five are two more, at 14 each, which makes 28.
    EXPECT_EQ(code_extra_height(5), 28);
}

TEST(AccountHost, OkAppendsOnlyASignedInAccountWithTheNextId) {
    OptionsState state = with_accounts(0, std::nullopt);
    // The ids leave gaps, so a new id taken from the count would be 3; the expected one is 10, one
    // above the 9 in use.
    state.working.debrid_accounts = {account(4, ServiceKind::RealDebrid, "first"), account(9, ServiceKind::AllDebrid, "second")};
    AccountEditor failed = new_account_editor();
    publish(failed, accounts::Failed{"refused"});
    settle_sub_window(state, failed, SubWindowAnswer::ok);
    EXPECT_EQ(state.working.debrid_accounts.size(), 2U);

    AccountEditor editor = new_account_editor();
    // The service has to be chosen before the result is published, because changing it puts the
    // sign-in back to idle and OK would then append nothing.
    choose_service(editor, ServiceKind::MegaDebrid);
    publish(editor, accounts::SignedIn{"anna", "premium", token_secret});
    settle_sub_window(state, editor, SubWindowAnswer::ok);
    ASSERT_EQ(state.working.debrid_accounts.size(), 3U);
    // The service comes from the editor; the user, the state and the secret come from the
    // sign-in's result.
    EXPECT_EQ(state.working.debrid_accounts.back(),
              (model::DebridAccount{.id = 10, .service = ServiceKind::MegaDebrid, .enabled = true, .user = "anna",
                                    .state = "premium", .secret = token_secret}));
    EXPECT_FALSE(editor.sign_in.stop_requested());
}

// A job whose window is gone has nobody to take its result, so it is asked to stop. The tests look
// at their own copy of each editor, which shares its stop flag with the copy in the slot.
TEST(AccountHost, AWindowClosedOrReplacedWithoutOkStopsItsSignIn) {
    OptionsState state;
    AccountEditor cancelled = new_account_editor();
    settle_sub_window(state, cancelled, SubWindowAnswer::cancel);
    EXPECT_TRUE(cancelled.sign_in.stop_requested());
    EXPECT_FALSE(state.sub_window);

    AccountEditor kept = new_account_editor();
    // The slot is empty at this point, so the window goes back into it and its sign-in runs on.
    settle_sub_window(state, kept, SubWindowAnswer::keep_open);
    EXPECT_FALSE(kept.sign_in.stop_requested());
    // A page put another window in the slot meanwhile.
    AccountEditor replaced = new_account_editor();
    // The slot now holds the window kept above, so this one can't go back even though it asked to
    // stay open. The one in the slot wins, and the other's sign-in is stopped.
    settle_sub_window(state, replaced, SubWindowAnswer::keep_open);
    EXPECT_TRUE(replaced.sign_in.stop_requested());

    // Stops whatever sits in the slot. That the flag of "kept" rises shows that the slot still
    // held that editor and that "replaced" didn't push it out.
    stop_sub_window_sign_in(state);
    EXPECT_TRUE(kept.sign_in.stop_requested());
}

}  // namespace
}  // namespace harvel::app::options
