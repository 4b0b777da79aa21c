// The "Verify checksum" window without a display: its status line, colour
// and buttons over real files hashed by the check job and compared with the
// system's checksum tools; a window closed while checking; and the App's
// side, from the list's entry to a download the engine then checks.

#include "app/checksum/checksum_view.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/checksum/checksum_windows.h"
#include "app/core/app.h"
#include "app/dialogs/property_outcomes.h"
#include "app/tests/app_rig.h"
#include "engine/error.h"
#include "model/notices/notice_list.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

using checksum::ChecksumAnswer;
using checksum::Tone;

std::string tool_digest(const char* tool, const std::filesystem::path& file) {
    const auto run = testing::program_output({tool, file.string()});
    // The && stops before exit_code when the tool could not be started. The digest is then empty.
    EXPECT_TRUE(run && run->exit_code == 0);
    return run ? run->output.substr(0, run->output.find(' ')) : std::string();
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Runs each started check on the caller's thread, so its result is there
// when the press returns.
checksum::CheckStarter run_here() {
    // Nothing needs waking here, so the handle stays empty. The starter returns only after the
    // check has filled its slot, and the next checksum_view already shows the result.
    return [](launch::ChecksumCheck check) { launch::run_checksum_check(check, WakeFunction(WakeHandle::make_empty())); };
}

// Gives each test a small real file and an emptied notice list. Tests work on plain window state,
// calling the press and view functions directly in place of a drawn window.
class ChecksumWindowView : public ::testing::Test {
protected:
    ChecksumWindowView() {
        testing::write_file(file, "the bytes a download page publishes a checksum of\n");
        model::take_notices();
    }
    // State of a window for a download whose file is complete, with nothing stored as its
    // checksum. The text is set directly, as if typed before any check, and no result is carried
    // over between calls.
    ChecksumWindowState finished(std::string text) {
        auto window = checksum_window_state(7, std::nullopt, file);
        window.text = std::move(text);
        return window;
    }

    testing::TempFolder folder;
    // Built from folder, so it must be declared after it.
    std::filesystem::path file = folder.path() / "file.bin";
};

TEST_F(ChecksumWindowView, AFinishedFileIsCheckedAgainstTheTypedValueInAnyOfItsForms) {
    const std::string sha256 = tool_digest("sha256sum", file);
    // Sixty-four hex digits have the length of a SHA-256 value, so this is read as a proper
    // checksum and ends in a mismatch, not in "Not a checksum".
    const std::string wrong(64, '0');
    struct Case {
        std::string text;
        bool verify;  // press "Verify" first
        std::string status;
        Tone tone;
        bool first_enabled;
        bool own_shown;
    };
    // The bare digests have nothing but their length to tell the algorithm: 32 digits for MD5, 40
    // for SHA-1, 64 for SHA-256 and 128 for SHA-512. Six digits fit none and give an error, while
    // blanks alone count as nothing typed and show no status.
    const Case cases[] = {
        {sha256, false, "SHA-256 checksum", Tone::text, true, false},
        {sha256, true, "The file matches (SHA-256)", Tone::success, true, false},
        {upper(sha256), true, "The file matches (SHA-256)", Tone::success, true, false},
        {"sha256:" + sha256, true, "The file matches (SHA-256)", Tone::success, true, false},
        {tool_digest("md5sum", file), true, "The file matches (MD5)", Tone::success, true, false},
        {tool_digest("sha1sum", file), true, "The file matches (SHA-1)", Tone::success, true, false},
        {tool_digest("sha512sum", file), true, "The file matches (SHA-512)", Tone::success, true, false},
        {wrong, true, "The file does NOT match (SHA-256)", Tone::error, true, true},
        {"abc123", false, "Not a checksum this can read", Tone::error, false, false},
        {"   ", false, "", Tone::text, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto window = finished(c.text);
        if (c.verify) {
            // An answer equal to the default neither closes the window nor hands over a checksum;
            // the result stays in the window's state.
            EXPECT_EQ(checksum::press_first(window, run_here()), ChecksumAnswer{}) << "the window stays";
        }
        const auto view = checksum::checksum_view(window);
        EXPECT_EQ(view.status, c.status);
        EXPECT_EQ(view.tone, c.tone);
        EXPECT_EQ(view.first_enabled, c.first_enabled);
        EXPECT_TRUE(view.with_file);
        // The file's own digest is offered only after a mismatch. Before a check, or after a
        // match, it would add nothing.
        EXPECT_EQ(view.own_checksum.has_value(), c.own_shown);
        if (!c.first_enabled) {
            EXPECT_EQ(view.first_tip, "Paste the checksum the download's page gives");
        }
        if (c.own_shown) {
            EXPECT_EQ(*view.own_checksum, "sha256:" + sha256) << "the file's own, as sha256sum says";
        }
    }
}

TEST_F(ChecksumWindowView, CorrectingAMismatchRemovesTheFilesOwnChecksum) {
    auto window = finished(std::string(64, 'a'));
    checksum::press_first(window, run_here());
    ASSERT_TRUE(checksum::checksum_view(window).own_checksum);
    window.text = tool_digest("sha256sum", file);
    // Assigning the text does not tell the window about it, so the test makes the call that drops
    // the old result. The new text would match, yet the status goes back to naming the algorithm
    // until "Verify" is pressed again.
    checksum::text_changed(window);
    const auto view = checksum::checksum_view(window);
    EXPECT_FALSE(view.own_checksum);
    EXPECT_EQ(view.status, "SHA-256 checksum") << "the old result is forgotten";
}

TEST_F(ChecksumWindowView, AFileThatCannotBeReadSaysWhy) {
    // The digest has to be taken before the file is removed, since the tool needs the file too.
    auto window = finished(tool_digest("sha256sum", file));
    std::filesystem::remove(file);
    checksum::press_first(window, run_here());
    const auto view = checksum::checksum_view(window);
    // Only the fixed beginning is compared; the reason after it is free to vary.
    EXPECT_TRUE(view.status.starts_with("Cannot read the file: ")) << view.status;
    EXPECT_EQ(view.tone, Tone::error);
}

TEST_F(ChecksumWindowView, ClosedWhileCheckingTheChecksumIsKeptAndTheResultBecomesANotice) {
    const std::string sha256 = tool_digest("sha256sum", file);
    auto window = finished(sha256);
    std::optional<launch::ChecksumCheck> started;
    // This starter keeps the check without running it, which holds the window in its checking
    // state until the test runs the check itself.
    checksum::press_first(window, [&](launch::ChecksumCheck check) { started = std::move(check); });
    ASSERT_TRUE(started);
    const auto view = checksum::checksum_view(window);
    EXPECT_EQ(view.status, "Checking...");
    EXPECT_EQ(view.tone, Tone::muted);
    EXPECT_FALSE(view.first_enabled) << "no second check while one runs";
    EXPECT_EQ(view.first_tip, "Checking the file...");

    // The second button's answer passes through end_of_frame, and what comes out is what the App
    // acts on. Closing a window with a finished file still hands over the typed checksum.
    const ChecksumAnswer answer = checksum::end_of_frame(window, checksum::press_second(window));
    EXPECT_TRUE(answer.close);
    ASSERT_TRUE(answer.checksum);
    EXPECT_EQ(*answer.checksum, *engine::Hash::parse(sha256));
    // The check runs only now, after the close. It shares its notice flag with the window, so it
    // learns that nobody is looking and leaves a notice.
    launch::run_checksum_check(*started, WakeFunction(WakeHandle::make_empty()));
    const auto notices = model::take_notices();
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_EQ(notices[0].kind, "Verify checksum");
    EXPECT_EQ(notices[0].message, "file.bin: the file matches its checksum (SHA-256)");
}

TEST_F(ChecksumWindowView, AnUnfinishedDownloadKeepsTheChecksumWithOkAndNothingWithCancel) {
    const std::string sha256 = tool_digest("sha256sum", file);
    // No file is given, as for a download still under way, so the first button means OK and has
    // nothing to hash.
    auto window = checksum_window_state(7, std::nullopt, std::nullopt);
    window.text = sha256;
    const auto view = checksum::checksum_view(window);
    EXPECT_FALSE(view.with_file) << "OK and Cancel";
    EXPECT_EQ(view.status, "SHA-256: checked when the download finishes");
    // OK closes at once and passes the checksum on, to be compared when the download ends.
    const ChecksumAnswer ok = checksum::press_first(window, run_here());
    EXPECT_EQ(ok, (ChecksumAnswer{.close = true, .checksum = engine::Hash::parse(sha256)}));
    // The box still holds the same valid text, yet Cancel hands over no checksum. This differs
    // from closing the window of a finished file, which keeps it.
    EXPECT_EQ(checksum::end_of_frame(window, checksum::press_second(window)),
              (ChecksumAnswer{.close = true, .checksum = std::nullopt}));
    EXPECT_EQ(checksum::checksum_view(checksum_window_state(7, engine::Hash::parse(sha256), std::nullopt)).status,
              "SHA-256: checked when the download finishes")
        << "a download's checksum fills the box";
}

using ChecksumWindows = test::AppRig;

TEST_F(ChecksumWindows, TheListEntryOpensOneWindowPerDownloadAndAnOkThenFailsAWrongFile) {
    auto app = make_app();
    const std::uint64_t id = add_row(*app, "/file.bin").id;
    // The second round must find the window already open for this id instead of adding another.
    for (int i = 0; i < 2; ++i)
        app->execute_command(command_of(CommandKind::VerifyChecksum), command_targets({id}, false, 0));
    ASSERT_EQ(app->checksum_windows.size(), 1U) << "no second window for the same download";
    ChecksumWindowState& window = app->checksum_windows.front();
    EXPECT_FALSE(window.file) << "not finished: checked when it finishes";

    // Well formed as SHA-256 but not the digest of the served file, so it is accepted here and can
    // only fail once the download has finished.
    window.text = std::string(64, 'e');
    const ChecksumAnswer ok = checksum::press_first(window, run_here());
    ASSERT_TRUE(ok.checksum);
    app->checksum_results->put(id, *ok.checksum);
    // No row has the id 999, so applying the results has to pass over it and still handle the real
    // one.
    app->checksum_results->put(999, *ok.checksum);  // a download removed meanwhile
    // Cleared so that the check further down proves apply_checksum_results itself marked the list
    // as changed.
    app->list_changed = false;
    apply_checksum_results(*app);
    const model::Item& item = *app->find_item(id);
    EXPECT_EQ(item.checksum, ok.checksum);
    EXPECT_EQ(item.log.back().text, "Expected checksum set (SHA-256)");
    EXPECT_TRUE(app->list_changed);

    app->start_download(id, false);
    tick_until_idle(*app, id);
    EXPECT_EQ(app->find_item(id)->status, model::Status::Error) << "the engine checks the finished file";
    // Looking for "checksum" in the error tells this failure from a network or server error, which
    // would give the same status.
    ASSERT_TRUE(app->find_item(id)->error);
    EXPECT_NE(app->find_item(id)->error->find("checksum"), std::string::npos) << *app->find_item(id)->error;
}

}  // namespace
}  // namespace harvel::app
