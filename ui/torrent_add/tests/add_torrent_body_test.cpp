// "Add torrent" over the headless harness with a manual clock and a
// recording spawn: the placeholder while empty, Escape cancels even during
// a look-up, the seconds and the stage of a magnet look-up with no advice
// at 29 s and the advice at 30 s, a single-file torrent as one tree row
// whose file is where "Files go to" points, the buttons held back by an
// empty folder and a refused rename, and Enter confirming; the name line's
// icon mirrored right to left.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "i18n/ui_locale.h"
#include "memory_support.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/torrent_add/add_torrent_window.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::torrent_add {
namespace {

using namespace memory::testing;
using namespace std::chrono_literals;
using ui::testing::HeadlessWindow;

// A drawn text without its direction isolates (U+2066 to U+2069).
std::string plain(std::string text) {
    for (const std::string_view mark : {"\u2066", "\u2067", "\u2068", "\u2069"}) {
        // Each search starts again from the front of the shortened text, so repeated marks all go.
        // Erasing `mark.size()` bytes removes the mark's whole UTF-8 sequence and leaves no stray
        // bytes that would break the comparison.
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.erase(at, mark.size());
    }
    return text;
}

bool drew(const widgets::PaintRecord& record, std::string_view text) {
    return std::any_of(record.begin(), record.end(), [&](const widgets::PaintedItem& item) {
        return item.kind == "text" && plain(item.text) == text;
    });
}

// For texts whose opening words are enough to identify them, such as the advice and the rename
// refusal; the rest of the wording can change without touching the tests.
bool drew_start(const widgets::PaintRecord& record, std::string_view text) {
    return std::any_of(record.begin(), record.end(), [&](const widgets::PaintedItem& item) {
        return item.kind == "text" && plain(item.text).starts_with(text);
    });
}

// "Download Now" with narrow English captions: right-aligned before
// "Later" and "Cancel".
constexpr memory::Point download_now{340, 466};
// Both points work as window coordinates because `draw()` puts the body at {0, 0}. If the layout
// moves, they must move with it, or the clicks land elsewhere.
constexpr memory::Point rename_box{200, 399};

// Runs the body frame by frame on a dialog state the tests edit directly. Look-ups are only
// recorded in `started`, so none runs by itself: a test answers one by filling its slot and then
// calling `take_lookup_answer`.
class AddTorrentBody : public MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        theme::set_dark_mode(false);
        memory::ui_store().clear_for_test();
        dialog.torrents_folder = "/home/user/Downloads";
        dialog.folder = dialog.torrents_folder;
        // Counts the entry's first focus as already given. The clipboard test sets it back to
        // false, since its typed letter has to reach the entry.
        dialog.focus_given = true;
    }
    // Draws one frame at the current `now` and returns what was painted. `result` is overwritten
    // each time, so it holds the answer of the latest frame only.
    widgets::PaintRecord draw() {
        return recorded_frame(window, [&](memory::WidgetUi& ui) {
            result = add_torrent_body(ui, dialog, {0, 0}, {now, [this](app::LookupStart s) { started.push_back(s); }});
        });
    }
    // Takes the same path as a real look-up: start it, fill the recorded slot, take the answer.
    // The order matters, because `started.back()` needs the entry that `start_lookup` has just
    // recorded through the spawn.
    void loaded(torrent::TorrentInfo info) {
        dialog.entry = "magnet:?xt=urn:btih:aa";
        app::start_lookup(dialog, now, [this](app::LookupStart s) { started.push_back(s); });
        started.back().slot->fill(std::move(info));
        app::take_lookup_answer(dialog);
    }

    HeadlessWindow window{620, 500};
    app::AddTorrentDialog dialog;
    std::vector<app::LookupStart> started;
    app::AddTorrentDialog::Instant now{};
    // Starts as none of the body's answers (0, 1, 2), so a check cannot pass before a frame has
    // been drawn.
    std::uint8_t result = 9;
};

torrent::TorrentInfo single_file() {
    return {.name = "film.mkv", .info_hash = "aa", .files = {{"film.mkv", 2048, false}}, .metainfo = {}, .peers = {},
            .piece_length = 16384};
}

TEST_F(AddTorrentBody, EmptyShowsThePlaceholderAndEscapeCancelsEvenWhileLookingUp) {
    EXPECT_TRUE(drew(draw(), "Paste a magnet link or choose a .torrent file, then Look up."));
    EXPECT_EQ(result, 0);
    tap(window, host::Key::Escape, [&] { draw(); });
    EXPECT_EQ(result, 2);

    dialog.entry = "magnet:?xt=urn:btih:aa";
    app::start_lookup(dialog, now, [this](app::LookupStart s) { started.push_back(s); });
    draw();
    tap(window, host::Key::Escape, [&] { draw(); });
    EXPECT_EQ(result, 2) << "during a look-up";
}

TEST_F(AddTorrentBody, TheClipboardsMagnetIsSelectedSoTypingReplacesIt) {
    dialog.focus_given = false;
    draw();
    const auto spawn = [this](app::LookupStart s) { started.push_back(s); };
    app::take_clipboard_text(dialog, std::string("magnet:?xt=urn:btih:ZZZ"), now, spawn);
    draw();
    ASSERT_EQ(started.size(), 1U) << "looked up at once";
    // The slot takes either a torrent's info or an error text. This text is lower case without a
    // full stop, and the body shows it as a sentence.
    started.back().slot->fill(std::string("the magnet link's hash is not valid"));
    app::take_lookup_answer(dialog);
    EXPECT_TRUE(drew(draw(), "The magnet link's hash is not valid."));
    draw();
    // Without the selection the letter would join the pasted link; an entry of exactly "x" shows
    // that the selection outlasted the failed look-up.
    window.push(host::TextEvent{U'x'});
    draw();
    EXPECT_EQ(dialog.entry, "x") << "the typed letter replaced the pasted link";
}

TEST_F(AddTorrentBody, AMagnetLookUpCountsItsSecondsAndAdvisesFromThirty) {
    dialog.entry = "magnet:?xt=urn:btih:aa";
    app::start_lookup(dialog, now, [this](app::LookupStart s) { started.push_back(s); });
    dialog.progress->dht_on = true;
    now += 3s;
    auto record = draw();
    EXPECT_TRUE(drew(record, "Getting the file list from peers...  3 s"));
    EXPECT_TRUE(drew(record, "Looking for peers..."));
    EXPECT_TRUE(drew(record, "No trackers   ·   DHT, 0 nodes: 0 peers"));
    // 3 s + 26 s = 29 s, the last whole second without advice; one more reaches 30 s, so the limit
    // itself counts.
    now += 26s;
    EXPECT_FALSE(drew_start(draw(), "The DHT reached no one.")) << "29 s";
    now += 1s;
    EXPECT_TRUE(drew_start(draw(), "The DHT reached no one.")) << "30 s";
}

TEST_F(AddTorrentBody, ASingleFileTorrentIsOneRowAndGoesToItsFullPath) {
    loaded(single_file());
    const auto record = draw();
    EXPECT_TRUE(drew(record, "film.mkv  (1 file, 2.00 KB)"));
    EXPECT_TRUE(drew(record, "Files go to: /home/user/Downloads/film.mkv"));
    EXPECT_EQ(dialog.nodes.size(), 1U) << "one row";
    // The node points straight at `files[0]`, with no folder row above it.
    EXPECT_EQ(dialog.nodes[0].file, 0U);
}

TEST_F(AddTorrentBody, RightToLeftTheNameLinesIconStandsAtTheRightEdge) {
    i18n::set_ui_language("fa");
    loaded(single_file());
    const auto record = draw();
    // The language is shared by the whole process, so it is set back before the assertions: a
    // failed `ASSERT_NE` returns early and would leave later tests in "fa".
    i18n::set_ui_language("en");
    const auto icon = std::ranges::find_if(record, [](const widgets::PaintedItem& item) {
        return item.kind == "image" && item.rect.y0 == 38;
    });
    ASSERT_NE(icon, record.end());
    // The 16-wide icon spans x 573 to 589, 11 from the right edge of the 600-wide body. Mirrored
    // twice, it would be back at 11 to 27.
    EXPECT_EQ(icon->rect, (widgets::Rect{600 - 11 - 16, 38, 600 - 11, 54})) << "mirrored once, at (11, 38)";
}

TEST_F(AddTorrentBody, TheButtonsWaitForAFolderAndAnAcceptedNameAndEnterConfirms) {
    loaded(single_file());
    dialog.folder.clear();
    draw();
    click_at(window, download_now.x, download_now.y, [&] { draw(); });
    EXPECT_EQ(result, 0) << "no folder";
    dialog.folder = "/home/user/Downloads";

    click_at(window, rename_box.x, rename_box.y, [&] { draw(); });
    // End puts the cursor after the name, so the next letter makes it "film.mkv?", which is
    // refused.
    window.push(press(host::Key::End));
    window.push(host::TextEvent{U'?'});
    draw();
    // The frame before took in the queued key and letter; this one is recorded once the refusal is
    // in the state.
    const auto record = draw();
    EXPECT_TRUE(drew_start(record, "This torrent has a file name")) << "the refusal in the status line, a sentence";
    click_at(window, download_now.x, download_now.y, [&] { draw(); });
    EXPECT_EQ(result, 0) << "a refused name";
    EXPECT_EQ(dialog.info->files[0].path, "film.mkv") << "the info keeps the old name";

    // Backspace still reaches the rename box after the click on the held-back button. The name is
    // "film.mkv" again, and the same click now confirms.
    tap(window, host::Key::Backspace, [&] { draw(); });
    click_at(window, download_now.x, download_now.y, [&] { draw(); });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(dialog.start_now);
    tap(window, host::Key::Enter, [&] { draw(); });
    EXPECT_EQ(result, 1) << "Enter";
}

}  // namespace
}  // namespace harvel::ui::torrent_add
