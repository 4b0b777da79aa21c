// The Accounts page and the Add-an-account body without a display: the
// page draws the storage note only once the keychain is known; the editor
// shows Mega-Debrid's rows in place of the browser button, keeps OK greyed
// until the sign-in succeeded (Enter does nothing, Escape cancels), never
// draws the typed token or the signed-in secret, and a code message of
// five lines asks for 28 more points, moving everything below it down.

#include <gtest/gtest.h>

#include <chrono>

#include "app/options/accounts_choices.h"
#include "i18n/tr.h"
#include "memory_support.h"
#include "ui/memory/state/named_forms.h"
#include "ui/options/account_editor.h"
#include "ui/options/accounts_page.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::options {
namespace {

using namespace memory::testing;
using namespace std::chrono_literals;
namespace accounts = app::accounts;
namespace opt = app::options;

// Runs one page or editor body at a time and keeps what it painted as a list of items, so the
// tests look for texts and their places instead of pixels.
class AccountWindows : public MemoryTest {
protected:
    // The catalogue is shared by the whole program. Clearing it here also covers a test that a
    // failed ASSERT ends early.
    ~AccountWindows() override { i18n::set_catalogue(nullptr); }
    ui::testing::HeadlessWindow window{430, 506};
    // Must be set before run(): calling an empty std::function throws.
    std::function<PairAnswer(memory::WidgetUi&)> body;
    widgets::PaintRecord record;
    PairAnswer answer = PairAnswer::nothing;
    opt::AccountEditor editor = opt::new_account_editor();
    app::WakeFunction wake{app::WakeHandle::make_empty()};

    void run() {
        text::TextEngine* text_engine = &engine();
        window.advance(100ms);
        window.frame([&](host::Ui& ui) {
            text_engine->set_pixels_per_point(ui.window().pixels_per_point);
            text_engine->begin_frame();
            // The record holds the last frame only, so every search below speaks of that frame.
            record.clear();
            memory::WidgetUi widget_ui(ui, text_engine, &record);
            answer = body(widget_ui);
        });
    }
    // The editor lives in the fixture and the body only refers to it, so changes a test makes
    // between frames show in the next one.
    void edit() {
        body = [this](memory::WidgetUi& ui) { return account_editor(ui, 420, editor, wake, {0, 0}); };
    }
    // The first frame draws the body before any key arrives, and the second receives the press and
    // the release together. Its answer is saved because the third frame overwrites it; that last
    // frame is also the one left in the record.
    PairAnswer after_key(Key key) {
        run();
        window.push(press(key));
        window.push(release(key));
        run();
        const PairAnswer seen = answer;
        run();
        return seen;
    }
    // Matches the whole text of an item, so a cut or joined label is not found. The first match
    // wins.
    std::optional<widgets::Rect> text_at(std::string_view text) const {
        for (const auto& item : record)
            if (item.kind == "text" && item.text == text) return item.rect;
        return std::nullopt;
    }
    // Matches any part of an item, which the checks for secrets need: a token inside a longer line
    // would escape text_at.
    bool drawn_anywhere(std::string_view piece) const {
        for (const auto& item : record)
            if (item.kind == "text" && item.text.find(piece) != std::string::npos) return true;
        return false;
    }
};

TEST_F(AccountWindows, TheStorageNoteWaitsForTheKeychain) {
    app::options::OptionsState state;
    app::KeychainView keychain{platform::secrets::KeychainState::Checking, nullptr};
    body = [&](memory::WidgetUi& ui) {
        accounts_page(ui, state, {0, 0}, keychain);
        return PairAnswer::nothing;
    };
    const std::string note = "Sign-ins and passwords are kept in the system keyring.";
    run();
    EXPECT_FALSE(drawn_anywhere("Sign-ins and passwords"));
    // The heading shows that the page was drawn, so the missing note is not just an empty frame.
    EXPECT_TRUE(text_at("Debrid service accounts"));
    keychain.state = platform::secrets::KeychainState::InKeychain;
    run();
    EXPECT_TRUE(text_at(note));
}

TEST_F(AccountWindows, MegaDebridSignsInWithAUserNameAndPassword) {
    edit();
    run();
    // A new editor starts with a service that signs in through the browser; the same texts are
    // checked again after the switch.
    EXPECT_TRUE(text_at("Sign in in the browser"));
    EXPECT_FALSE(text_at("User name:"));
    opt::choose_service(editor, model::ServiceKind::MegaDebrid);
    run();
    EXPECT_FALSE(text_at("Sign in in the browser"));
    EXPECT_TRUE(text_at("User name:"));
    EXPECT_TRUE(text_at("Password:"));
    EXPECT_TRUE(text_at("Sign in"));
    EXPECT_TRUE(text_at("Or paste an application's API key:"));
}

TEST_F(AccountWindows, OkWaitsForASignInAndEscapeCancels) {
    const std::string secret = R"({"kind":"token","token":"secret-of-the-test"})";
    const accounts::SignInState states[] = {
        accounts::Idle{}, accounts::RequestingCode{}, accounts::Checking{},
        accounts::WaitingForUser{"ABCD-1234", "https://tb.test/device", editor.sign_in.setup().clock->now() + 600s},
        accounts::Failed{"refused"}};
    edit();
    // The answer is only reported and nothing closes the editor, so one editor can go through all
    // the states, even after a cancel.
    for (const auto& state : states) {
        SCOPED_TRACE(state.index());
        // Puts the state in place directly, with no sign-in job run.
        accounts::publish_job_result(editor.sign_in, state, wake);
        EXPECT_EQ(after_key(Key::Enter), PairAnswer::nothing);
        EXPECT_EQ(after_key(Key::Escape), PairAnswer::cancel);
    }
    editor.token = "typed-token-of-the-test";
    accounts::publish_job_result(editor.sign_in, accounts::SignedIn{"anna", "premium", secret}, wake);
    EXPECT_EQ(after_key(Key::Enter), PairAnswer::ok);
    EXPECT_FALSE(drawn_anywhere("secret-of-the-test"));
    EXPECT_FALSE(drawn_anywhere("typed-token-of-the-test"));
    // Proves that the signed-in state was on screen when the two secrets were not found.
    EXPECT_TRUE(drawn_anywhere("premium"));
}

TEST_F(AccountWindows, AFiveLineCodeMessageMovesTheLowerRowsDown) {
    edit();
    run();
    const auto label_before = text_at("Or paste your API token:");
    const auto ok_before = text_at("OK");
    ASSERT_TRUE(label_before && ok_before);
    const std::string message = "Type this code at {page} and allow Harvel; waiting for you (the code expires in {time}).";
    // The message is captured by value because the catalogue stays installed until the fixture's
    // destructor, after the test's locals are gone. Other texts get nullopt.
    i18n::set_catalogue([message](std::string_view english) -> std::optional<std::string> {
        if (english == message) return "{page}\none\ntwo\nthree\n{time}";
        return std::nullopt;
    });
    accounts::publish_job_result(
        editor.sign_in,
        accounts::WaitingForUser{"ABCD-1234", "https://tb.test/device", editor.sign_in.setup().clock->now() + 545s},
        wake);
    // The extra height is checked after a second frame, so that the layout has settled before the
    // places are compared.
    run();
    run();
    EXPECT_EQ(memory::ui_state::get_grow(account_window_id), 28);
    EXPECT_TRUE(text_at("ABCD-1234"));
    EXPECT_TRUE(text_at("Copy code"));
    EXPECT_TRUE(text_at("Open the page"));
    const auto label_after = text_at("Or paste your API token:");
    const auto ok_after = text_at("OK");
    ASSERT_TRUE(label_after && ok_after);
    EXPECT_EQ(label_after->y0 - label_before->y0, 28);
    // OK moves by the same 28 points as the label, so the distance between them is kept.
    EXPECT_EQ(ok_after->y0 - ok_before->y0, 28);

    accounts::publish_job_result(editor.sign_in, accounts::Failed{"the code expired: sign in again"}, wake);
    run();
    run();
    // The extra height follows the current message and goes back to 0; it is not the largest value
    // seen so far.
    EXPECT_EQ(memory::ui_state::get_grow(account_window_id), 0);
    EXPECT_TRUE(text_at("the code expired: sign in again"));
}

}  // namespace
}  // namespace harvel::ui::options
