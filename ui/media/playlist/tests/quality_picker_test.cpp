// The playlist page over the headless harness: a stored choice past the
// shorter quality list (no ffmpeg) shows and uses the last preset and
// keeps its index until the user picks; a pick by the keyboard sets the
// preset, its extension and its sound test in the same frame; the status
// and note lines are read out under their ids.

#include <gtest/gtest.h>

#include "app/media/playlist/playlist_dialog.h"
#include "memory_support.h"
#include "ui/media/playlist/playlist_page.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/widget_ui.h"
#include "ui/text_widgets/widget_key.h"

namespace harvel::ui::media {
namespace {

using host::Key;
using memory::testing::MemoryTest;

class PlaylistQuality : public MemoryTest {
protected:
    app::media::PlaylistDialog page = app::media::PlaylistDialog::example(std::nullopt);
    ui::testing::HeadlessWindow window{400, 100};
    bool ffmpeg = false;

    void run() {
        frame(window, [this](memory::WidgetUi& ui) {
            playlist_quality_picker(page, ui, {0, 0}, {11, 20, 261, 41}, ffmpeg);
        });
    }
    void tap(Key key) {
        memory::testing::tap(window, key, [this] { run(); });
    }
};

TEST_F(PlaylistQuality, AChoicePastTheShortListShowsTheLastUntilAPick) {
    page.pick_preset(12, true);  // "Audio only MP3 128 kbps", chosen with ffmpeg
    run();
    EXPECT_EQ(page.preset, 12u);
    EXPECT_EQ(page.extension, "m4a");  // the short list's last: "Audio only, original"
    EXPECT_TRUE(page.audio_only);
    tap(Key::Tab);
    tap(Key::Home);
    EXPECT_EQ(page.preset, 0u);
    EXPECT_EQ(page.extension, "mp4");
    EXPECT_FALSE(page.audio_only);
}

TEST_F(PlaylistQuality, PickingTheOriginalSoundSetsItsExtensionAtOnce) {
    ffmpeg = true;
    run();
    EXPECT_EQ(page.preset, 3u);
    tap(Key::Tab);
    for (int step = 0; step < 4; ++step) tap(Key::ArrowDown);
    EXPECT_EQ(page.preset, 7u);
    EXPECT_EQ(page.extension, "m4a");
    EXPECT_TRUE(page.audio_only);
    EXPECT_FALSE(page.audio_choice());
}

TEST_F(PlaylistQuality, TheStatusAndNoteLinesAreReadUnderTheirIds) {
    page.message = "Listing stopped after 6 videos: the page went away";
    table::RowListState table;
    std::uint64_t key = 0;
    memory::UiId status = 0, note = 0;
    ui::testing::HeadlessWindow page_window{500, 260};
    const auto draw = [&] {
        for (int pass = 0; pass < 2; ++pass) {
            frame(page_window, [&](memory::WidgetUi& ui) {
                key = ui.window_key();
                status = text_widgets::widget_id(ui, "readable", {"playlist-status"});
                note = text_widgets::widget_id(ui, "readable", {"playlist-note"});
                show_playlist_page(ui, page, table, {0, 0}, true, playlist_status_right);
            });
        }
    };
    memory::ui_access::set_bridge_active(true);
    draw();
    memory::AccessTree tree = memory::ui_access::last_tree(key);
    memory::ui_access::set_bridge_active(false);
    const memory::AccessNode* read_status = tree.find(status);
    const memory::AccessNode* read_note = tree.find(note);
    ASSERT_TRUE(read_status) << tree.dump();
    ASSERT_TRUE(read_note) << tree.dump();
    EXPECT_EQ(read_status->name, app::media::playlist_status_text(page));
    EXPECT_EQ(read_note->name, *page.message);
}

}  // namespace
}  // namespace harvel::ui::media
