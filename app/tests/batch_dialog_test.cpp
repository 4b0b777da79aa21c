// "Batch download" without its window: the check of a pattern against its
// range (numbers with a width, letters, the 100,000 limit, the errors), its
// cache, the mode switch and the letter box's rules, the preview, OK's
// result; and the App's side: opening, the clipboard's pattern, the rows a
// result adds with their group, log, sign-in and queue.

#include <gtest/gtest.h>

#include "app/batch/batch_dialog.h"
#include "app/batch/batch_outcome.h"
#include "app/dialogs/batch_clipboard_answer.h"
#include "app/tests/app_rig.h"
#include "model/categories/category_folders.h"
#include "model/categories/category_tables.h"

namespace harvel::app {
namespace {

// Gives the addresses back as strings in their order, so a case can compare a whole expansion with
// one literal list.
std::vector<std::string> texts(const std::vector<engine::Url>& addresses) {
    std::vector<std::string> out;
    for (const engine::Url& address : addresses) out.push_back(address.text());
    return out;
}

// From, To and the size stay text because check_batch_inputs parses them itself, which lets a case
// pass blanks, a sign or an empty box. The bool is the letters switch.
BatchInputs numbers(std::string address, std::string from, std::string to, std::string size = "1") {
    return {std::move(address), false, std::move(from), std::move(to), std::move(size)};
}

BatchInputs letters(std::string address, std::string from, std::string to) {
    return {std::move(address), true, std::move(from), std::move(to), "1"};
}

// The width pads with zeros: 8 to 12 at width 2 starts 08, 09, 10, and at width 1 it starts 8, 9,
// 10. Width 0 and an empty width act like 1, and 25 is cut to ten digits, giving 0000000008. For
// letters the case of From rules the whole range, so A to e gives A to E and x to Z gives x to z.
TEST(batch_check, PiecesFollowTheRangeTheWidthAndTheLetterCase) {
    struct Case {
        BatchInputs inputs;
        std::vector<std::string> addresses;
    };
    const std::string base = "http://h.example/img";
    const Case cases[] = {
        {numbers(base + "*.jpg", "8", "12", "2"),
         {base + "08.jpg", base + "09.jpg", base + "10.jpg", base + "11.jpg", base + "12.jpg"}},
        {numbers(base + "*.jpg", "8", "12", "1"),
         {base + "8.jpg", base + "9.jpg", base + "10.jpg", base + "11.jpg", base + "12.jpg"}},
        {numbers(base + "*.jpg", "8", "9", "0"), {base + "8.jpg", base + "9.jpg"}},
        {numbers(base + "*.jpg", "8", "9", ""), {base + "8.jpg", base + "9.jpg"}},
        {numbers(base + "*.jpg", "8", "8", "25"), {base + "0000000008.jpg"}},
        {numbers(base + "*.jpg", "+7", "7", "3"), {base + "007.jpg"}},
        // A number longer than the width keeps its digits.
        {numbers(base + "*.jpg", "1234", "1234", "3"), {base + "1234.jpg"}},
        {letters(base + "*.jpg", "A", "e"), {base + "A.jpg", base + "B.jpg", base + "C.jpg", base + "D.jpg", base + "E.jpg"}},
        {letters(base + "*.jpg", "x", "Z"), {base + "x.jpg", base + "y.jpg", base + "z.jpg"}},
        // Blanks around the address do not count; a host without a scheme is https.
        {numbers("  " + base + "*.jpg \n", "1", "1"), {base + "1.jpg"}},
        {numbers("h.example/a*.zip", "1", "2"), {"https://h.example/a1.zip", "https://h.example/a2.zip"}},
        {numbers("ftp://h.example/a*.zip", "3", "3"), {"ftp://h.example/a3.zip"}},
        // The "*" may stand in the host too; an address that does not read is skipped.
        {numbers("http://h*.example/a.zip", "1", "1"), {"http://h1.example/a.zip"}},
    };
    for (const Case& c : cases) {
        // The rows share the same two assertions, so the trace is what tells which row failed.
        SCOPED_TRACE(c.inputs.address + " " + c.inputs.from + "-" + c.inputs.to + " w" + c.inputs.size);
        const BatchCheck check = check_batch_inputs(c.inputs);
        EXPECT_EQ(check.error, "");
        EXPECT_EQ(texts(check.addresses), c.addresses);
    }
}

// Blanks around the address are forgiven, but not in From and To: " 1", "2 " and "1 0" are refused
// as numbers, and so is a minus sign. 18446744073709551616 is 2^64, one past the largest unsigned
// 64-bit value, so it counts as no number rather than wrapping round to 0.
TEST(batch_check, EachFaultNamesWhatToFix) {
    struct Case {
        BatchInputs inputs;
        std::string error;
    };
    const std::string no_star = "Put a * in the address where the numbers or letters go";
    const std::string no_number = "Type a number in From and in To";
    const std::string order = "From must come before To";
    // The row from 0 to 18446744073709551615 does parse, yet it spans 2^64 numbers, a count that
    // wraps to 0 in 64 bits. The size of a range must be judged in a way that survives this, or
    // the limit would let the largest range through.
    const Case cases[] = {
        {numbers("http://h.example/a*b*.zip", "1", "2"), "Use one * only"},
        {numbers("http://h.example/a.zip", "1", "2"), no_star},
        {numbers("", "1", "2"), no_star},
        {numbers("   ", "1", "2"), no_star},
        {numbers("http://h.example/*", " 1", "2"), no_number},
        {numbers("http://h.example/*", "1", "2 "), no_number},
        {numbers("http://h.example/*", "1 0", "20"), no_number},
        {numbers("http://h.example/*", "-1", "2"), no_number},
        {numbers("http://h.example/*", "", "2"), no_number},
        {numbers("http://h.example/*", "1", "18446744073709551616"), no_number},
        {numbers("http://h.example/*", "5", "4"), order},
        {numbers("http://h.example/*", "1", "100001"), "That is more than 100,000 files: make the range smaller"},
        {numbers("http://h.example/*", "0", "18446744073709551615"),
         "That is more than 100,000 files: make the range smaller"},
        {letters("http://h.example/*", "c", "a"), order},
        {letters("http://h.example/*", "", "a"), "Type a letter in From and in To"},
        {letters("http://h.example/*", "1", "2"), "Type a letter in From and in To"},
        {numbers("mailto:a*@h.example", "1", "2"), "The address must start with http://, https:// or ftp://"},
        {numbers("file:///tmp/a*.txt", "1", "2"), "The address must start with http://, https:// or ftp://"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputs.address + " [" + c.inputs.from + "]-[" + c.inputs.to + "]");
        const BatchCheck check = check_batch_inputs(c.inputs);
        EXPECT_EQ(check.error, c.error);
        // An error comes with an empty list, so no part of a range is handed out beside a message.
        EXPECT_TRUE(check.addresses.empty());
    }
}

// The limit is inclusive: 1 to 100000 makes exactly 100,000 files and passes, while 1 to 100001 in
// the table above is refused. Width 6 turns 1 into 000001 and leaves 100000 as it is.
TEST(batch_check, AHundredThousandFilesPassAndTheFirstAndLastAreInPlace) {
    const BatchCheck check = check_batch_inputs(numbers("http://h.example/f*.bin", "1", "100000", "6"));
    EXPECT_EQ(check.error, "");
    ASSERT_EQ(check.addresses.size(), 100'000U);
    EXPECT_EQ(check.addresses.front().text(), "http://h.example/f000001.bin");
    EXPECT_EQ(check.addresses.back().text(), "http://h.example/f100000.bin");
}

TEST(batch_check, TheCheckIsMadeAgainOnlyWhenAnInputChanged) {
    BatchDialog dialog;
    dialog.address = "http://h.example/f*.bin";
    // The place of the first element is noted, not its text: a rebuilt list would have equal text,
    // so the same pointer is what shows that the cached one was handed out again. The pointer is
    // not used after the size changes below, since the list is then made anew.
    const engine::Url* first = &batch_check(dialog).addresses.front();
    dialog.login = "anna";  // not an input of the check
    dialog.use_auth = true;
    EXPECT_EQ(&batch_check(dialog).addresses.front(), first) << "the cached list";
    // A new dialog runs from 0 to 10 with both ends counted, hence 11.
    EXPECT_EQ(batch_check(dialog).addresses.size(), 11U);
    dialog.size = "2";
    EXPECT_EQ(batch_check(dialog).addresses.front().text(), "http://h.example/f00.bin");
    // The flag is set directly and not through choose_batch_mode, so From and To still hold 0 and
    // 10 and the letter check refuses them.
    dialog.letters = true;
    EXPECT_EQ(batch_check(dialog).error, "Type a letter in From and in To") << "0 and 10 are no letters";
}

TEST(batch_check, SwitchingModeResetsTheRangeAndTheLetterBoxKeepsOneLetter) {
    BatchDialog dialog;
    dialog.from = "5";
    dialog.to = "7";
    // Choosing the mode that is already set must leave the range alone; a reset here would wipe
    // the 5 and 7.
    choose_batch_mode(dialog, false);
    EXPECT_EQ(dialog.from, "5") << "the mode already set";
    choose_batch_mode(dialog, true);
    EXPECT_EQ(dialog.from, "a");
    EXPECT_EQ(dialog.to, "z");
    // No range is remembered per mode: the q is dropped, and number mode comes back with its
    // defaults 0 and 10, not with the earlier 5 and 7.
    dialog.from = "q";
    choose_batch_mode(dialog, false);
    EXPECT_EQ(dialog.from, "0");
    EXPECT_EQ(dialog.to, "10");

    struct Typed {
        std::string text;
        std::string kept;
    };
    // The string is edited in place down to its first ASCII letter, wherever that stands and in
    // the case it has: "9Bc" becomes "B". Without one the box ends up empty, also for "é", whose
    // UTF-8 bytes are no ASCII letters.
    for (const Typed& t : {Typed{"ab", "a"}, Typed{"9Bc", "B"}, Typed{"", ""}, Typed{"12", ""}, Typed{"é", ""}}) {
        std::string text = t.text;
        keep_first_letter(text);
        EXPECT_EQ(text, t.kept) << t.text;
    }
    struct Step {
        std::string text;
        int by;
        std::string shown;
    };
    // A step stays within the letter's own case and stops at the ends instead of wrapping, so "z"
    // plus 1 is still "z" and "A" minus 1 is still "A". An empty box becomes "a" in either
    // direction.
    for (const Step& s : {Step{"c", 1, "d"}, Step{"c", -1, "b"}, Step{"z", 1, "z"}, Step{"a", -1, "a"},
                          Step{"Z", 1, "Z"}, Step{"A", -1, "A"}, Step{"", 1, "a"}, Step{"", -1, "a"}}) {
        EXPECT_EQ(step_letter(s.text, s.by), s.shown) << s.text << " " << s.by;
    }
}

// A clipboard width is brought into 1 to 10 before it becomes the text of the size box: 0 turns
// into "1", 25 into "10", and 4 stays. The dialog opens in number mode with focus_to set, which a
// default dialog leaves unset.
TEST(batch_check, TheClipboardPatternFillsTheBoxesWithItsWidthKeptInRange) {
    struct Case {
        std::uint32_t width;
        std::string size;
    };
    for (const Case& c : {Case{0, "1"}, Case{4, "4"}, Case{25, "10"}}) {
        const BatchDialog dialog = BatchDialog::from_pattern({"http://h.example/p_*.jpg", 42, 44, c.width});
        EXPECT_EQ(dialog.address, "http://h.example/p_*.jpg");
        EXPECT_EQ(dialog.from, "42");
        EXPECT_EQ(dialog.to, "44");
        EXPECT_EQ(dialog.size, c.size);
        EXPECT_FALSE(dialog.letters);
        EXPECT_TRUE(dialog.focus_to);
    }
    const BatchDialog empty;
    EXPECT_EQ(std::tie(empty.address, empty.from, empty.to, empty.size), std::make_tuple("", "0", "10", "1"));
    EXPECT_FALSE(empty.focus_to);
}

// The preview holds file names, not whole addresses. With one file, second and last stay empty;
// with two, both name the second file, img2.jpg.
TEST(batch_check, ThePreviewShowsSecondAndLastFromTwoOn) {
    // The list is returned by value, so it outlives the temporary check it is taken from.
    const auto check = [](const std::string& to) {
        return check_batch_inputs(numbers("http://h.example/img*.jpg", "1", to)).addresses;
    };
    const BatchPreview one = batch_preview(check("1"));
    EXPECT_EQ(one.first, "img1.jpg");
    EXPECT_FALSE(one.second);
    EXPECT_FALSE(one.last);
    const BatchPreview two = batch_preview(check("2"));
    EXPECT_EQ(two.second, "img2.jpg");
    EXPECT_EQ(two.last, "img2.jpg");
    const BatchPreview many = batch_preview(check("100"));
    EXPECT_EQ(std::tie(*many.first, *many.second, *many.last), std::make_tuple("img1.jpg", "img2.jpg", "img100.jpg"));
    EXPECT_EQ(many.count, 100U);
    // An empty list must be accepted too, as there is no first address to read a name from.
    EXPECT_EQ(batch_preview({}).count, 0U);
}

// A typed login and password alone do not count: without use_auth the result has no sign_in, and
// ticking it is enough to pass on the values already there.
TEST(batch_check, OkCarriesTheSignInOnlyWhenAuthorizationIsTicked) {
    BatchDialog dialog;
    dialog.address = "http://h.example/*";
    dialog.login = "anna";
    dialog.password = "secret";
    auto result = batch_result(dialog);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->addresses.size(), 11U);
    EXPECT_FALSE(result->sign_in);
    dialog.use_auth = true;
    EXPECT_EQ(batch_result(dialog)->sign_in, (model::RowLogin{"anna", "secret"}));
    // Without a "*" the check fails, and a failed check yields no result at all instead of one
    // with an empty list.
    dialog.address = "http://h.example/";
    EXPECT_FALSE(batch_result(dialog)) << "no address: nothing to hand over";
}

using batch_outcome = test::AppRig;

// Goes through the real check, so the rows are made from addresses just as the dialog would
// produce them. No sign-in is attached; a test that wants one sets it afterwards.
BatchResult result_of(std::string pattern, std::string from, std::string to) {
    return {check_batch_inputs(numbers(std::move(pattern), std::move(from), std::move(to))).addresses, std::nullopt};
}

TEST_F(batch_outcome, AddedRowsShareTheFirstIdAsGroupAndJoinTheFirstQueue) {
    auto app = make_app();
    // With this setting off the new rows go straight into the first queue; with it on they wait in
    // queue_pick, as the next test shows.
    app->settings.queue_panel_batch = false;
    app->downloads_folder = folder.path() / "Downloads";
    BatchResult result = result_of("http://h.example/img*.jpg", "1", "3");
    result.sign_in = model::RowLogin{"anna", "secret"};
    const std::vector<std::uint64_t> ids = add_batch_downloads(*app, result);
    ASSERT_EQ(ids.size(), 3U);
    ASSERT_EQ(app->items.size(), 3U);
    // One category is worked out from the first name and expected for the three rows, since they
    // share the extension.
    const model::Category pictures = model::category_for_file_name("img1.jpg");
    const auto pictures_folder =
        model::category_folder(pictures, app->downloads_folder, app->settings.category_dirs);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const model::Item& row = app->items[i];
        SCOPED_TRACE(row.url.text());
        EXPECT_EQ(row.id, ids[i]);
        // The first row carries its own id as the group as well, so the group can be told from any
        // of its rows.
        EXPECT_EQ(row.group, ids.front());
        EXPECT_TRUE(row.name_from_url);
        EXPECT_EQ(row.category, pictures);
        // The range starts at 1 while the index starts at 0, so row 0 must be saved as img1.jpg.
        EXPECT_EQ(row.dest, pictures_folder / ("img" + std::to_string(i + 1) + ".jpg"));
        EXPECT_TRUE(test::log_has(row, "Added by batch download"));
        EXPECT_EQ(row.own_login, (model::RowLogin{"anna", "secret"}));
    }
    // The queue must hold the ids in the order they were added, as the vectors are compared
    // element by element.
    EXPECT_EQ(app->queues.front().items, ids);
    EXPECT_FALSE(app->queue_pick);
    EXPECT_TRUE(app->list_changed);
}

TEST_F(batch_outcome, OneRowStaysUngroupedAndTheQueuePanelOpensWhenAsked) {
    auto app = make_app();
    app->settings.queue_panel_batch = false;
    add_batch_downloads(*app, result_of("http://h.example/a*.zip", "1", "1"));
    ASSERT_EQ(app->items.size(), 1U);
    // A batch of one gets no group, though it comes through the same call as a larger one.
    EXPECT_FALSE(app->items.front().group);
    EXPECT_FALSE(app->items.front().own_login);

    app->settings.queue_panel_batch = true;
    const auto ids = add_batch_downloads(*app, result_of("http://h.example/b*.zip", "1", "2"));
    ASSERT_TRUE(app->queue_pick);
    EXPECT_EQ(app->queue_pick->ids, ids);
    // The one entry is the row of the first call; the two new ids are held in queue_pick and must
    // not be in a queue yet.
    EXPECT_EQ(app->queues.front().items.size(), 1U) << "the panel's choice files them";
}

TEST_F(batch_outcome, AnOpenWindowKeepsItsContentsAndOnlyTheClipboardBringsItForward) {
    auto app = make_app();
    app->execute_command(command_of(CommandKind::Batch), {});
    ASSERT_TRUE(app->batch);
    EXPECT_EQ(app->batch->address, "");
    EXPECT_FALSE(app->message) << "no \"not in this build\" notice";
    // Stands for what a user has typed; neither of the two ways of opening below may overwrite it.
    app->batch->address = "http://typed.example/*";
    app->open_batch_window(std::nullopt);
    EXPECT_FALSE(app->batch->to_front);
    // With the window open the clipboard's pattern is dropped, but to_front is set, unlike after
    // the plain opening above.
    apply_batch_clipboard_text(*app, "http://h.example/photo_0042.jpg");
    EXPECT_EQ(app->batch->address, "http://typed.example/*");
    EXPECT_TRUE(app->batch->to_front);

    // Once the window is gone the same text builds a new one: the digits 0042 become the "*",
    // their count gives width 4, and From and To both start at 42.
    app->batch.reset();
    apply_batch_clipboard_text(*app, "http://h.example/photo_0042.jpg");
    ASSERT_TRUE(app->batch);
    EXPECT_EQ(std::tie(app->batch->address, app->batch->from, app->batch->to, app->batch->size),
              std::make_tuple("http://h.example/photo_*.jpg", "42", "42", "4"));
    EXPECT_TRUE(app->batch->focus_to);
}

}  // namespace
}  // namespace harvel::app
