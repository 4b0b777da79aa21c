// The "Torrent files" window's state and a new choice of files: the
// heading with the count and size, padding files left out with the
// torrent's own indexes kept, the selection rules that keep a file chosen,
// the list read from the kept .torrent when no session runs (the row's
// choice as stored, nothing done) or the reason in the row's log, and the
// choice stored on the row and logged.

#include <gtest/gtest.h>

#include "app/core/app.h"
#include "app/core/command.h"
#include "app/tests/app_rig.h"
#include "app/tests/torrent_control_rig.h"
#include "app/torrents/kept_torrents.h"
#include "app/torrents/torrent_control.h"
#include "app/torrents/torrent_files_view.h"

namespace harvel::app {
namespace {

using namespace std::chrono_literals;

// Sizes 1024, 2048 and 3072 add up to 6144, and the torrent indexes 0, 2 and 4 differ from the
// positions 0, 1 and 2, so a result shows which of the two it carries.
TorrentFilesView three_files() {
    TorrentFilesView view;
    for (std::uint64_t i = 0; i < 3; ++i) view.files.push_back({"f" + std::to_string(i), 1024 * (i + 1), 0, i * 2, true});
    return view;
}

// Flags go by position in the view, not by torrent index.
std::vector<bool> chosen(const TorrentFilesView& view) {
    std::vector<bool> on;
    for (const auto& file : view.files) on.push_back(file.selected);
    return on;
}

TEST(TorrentFilesState, HeadingCountsTheFilesAndTheirSize) {
    // 3 x 1024 = 3072 bytes reads as 3.00 KB, so a KB is 1024 bytes here. The second case covers
    // the singular "file" and a size below one KB.
    const struct {
        std::vector<std::uint64_t> sizes;
        std::string heading;
    } cases[] = {
        {{1024, 1024, 1024}, "a  (3 files, 3.00 KB)"},
        {{5}, "a  (1 file, 5 bytes)"},
    };
    for (const auto& c : cases) {
        std::vector<TorrentFilesEntry> files;
        for (const std::uint64_t size : c.sizes) files.push_back({"x", size, 0, 0, true});
        EXPECT_EQ(torrent_files_heading("a", files), c.heading);
    }
}

TEST(TorrentFilesState, PaddingIsLeftOutAndTheTorrentsIndexesKept) {
    torrent::TorrentInfo info;
    // The padding sits between the two real files, so b.bin lands in row 1 while its torrent index
    // stays 2. Renumbered rows would show here.
    info.files = {{"a.bin", 1000, false}, {".pad/24", 24, true}, {"b.bin", 2000, false}};
    // The stored choice names torrent indexes: 2 picks b.bin, which is row 1.
    const auto rows = kept_file_rows(info, std::vector<std::uint64_t>{2});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].index, 0u);
    EXPECT_FALSE(rows[0].selected);
    EXPECT_EQ(rows[1].index, 2u);
    EXPECT_TRUE(rows[1].selected);
    EXPECT_EQ(rows[1].done, 0u);

    model::Item row = model::Item::create(4, *engine::Url::parse("magnet:?xt=urn:btih:00"), "/tmp/t", {});
    row.file_name = "t";
    row.torrent = model::TorrentSpec{};
    row.torrent->hash = "00";
    // This differs from the row's dest, "/tmp/t", so the view's folder below shows which of the
    // two it is taken from.
    row.torrent->folder = "/tmp/dl";
    const TorrentFilesView view = torrent_files_view(row, rows);
    // 1000 + 2000 = 3000 bytes, and 3000 / 1024 = 2.93. The 24 padding bytes would make it 2.95,
    // and a.bin counts although it is not chosen.
    EXPECT_EQ(view.heading, "t  (2 files, 2.93 KB)");
    EXPECT_EQ(view.folder, "/tmp/t") << "the torrent's own folder";
    // The number is a position in the view: 1 is b.bin, whose torrent index is 2.
    EXPECT_EQ(torrent_file_path(view, 1), "/tmp/t/b.bin");
    EXPECT_FALSE(view.finished);
    EXPECT_EQ(view.files[1].done, 0u);

    // Finished, its kept rows (nothing done) read whole for the chosen file.
    row.status = model::Status::Complete;
    // The rows passed are the same as before and still say 0 done. The row's status is what
    // changed, so the 2000 below comes from Complete together with the file being selected.
    const TorrentFilesView finished = torrent_files_view(row, rows);
    EXPECT_TRUE(finished.finished);
    EXPECT_EQ(finished.files[0].done, 0u) << "a file left out was never downloaded";
    EXPECT_EQ(finished.files[1].done, 2000u);
}

TEST(TorrentFilesState, AtLeastOneFileStaysChosen) {
    TorrentFilesView view = three_files();
    select_all_files(view, false);
    EXPECT_EQ(chosen(view), (std::vector<bool>{false, false, true})) << "the last one stays";
    // The change carries torrent indexes, so the last file is 4 and not 2, then whether every file
    // is chosen, then the chosen bytes, here 3072 for that one file.
    EXPECT_EQ(selection_of(view), (TorrentFilesChange{{4}, false, 3072}));
    select_all_files(view, true);
    EXPECT_EQ(selection_of(view), (TorrentFilesChange{{0, 2, 4}, true, 6144}));
}

class TorrentFilesApp : public test::AppRig {
protected:
    std::unique_ptr<App> app = make_app();

    // The row is put straight into the list without the steps of a real add, so each test decides
    // for itself whether a kept .torrent exists for the hash.
    std::uint64_t add_row(std::string hash) {
        model::Item row = model::Item::create(app->next_id++, *engine::Url::parse(magnet_link_for(hash, "disk.bin")),
                                              folder.path() / "disk.bin", {});
        row.file_name = "disk.bin";
        row.torrent = model::TorrentSpec{};
        row.torrent->hash = std::move(hash);
        row.torrent->folder = folder.path();
        app->items.push_back(std::move(row));
        return app->items.back().id;
    }
    // The list read for the window, taken as the frame takes it.
    void read_list(std::uint64_t id) {
        // An ASSERT in this helper ends the helper and not the test, so a caller checks
        // torrent_files itself before it reads the view.
        app->open_torrent_files(id);
        ASSERT_TRUE(app->torrent_files_loading);
        const auto slot = app->torrent_files_loading->slot;
        // The slot is peeked at and not emptied, so the answer is still there for
        // take_torrent_files_read.
        ASSERT_TRUE(control_rig::eventually([&] { return slot->peek().has_value(); }, 10s));
        app->take_torrent_files_read();
    }
};

TEST_F(TorrentFilesApp, WithoutASessionTheKeptTorrentGivesTheListAsStored) {
    ASSERT_TRUE(app->torrent_control() && app->torrent_control()->torrents_folder());
    const torrent::ops_rig::OnDisk disk({1024, 2048, 4096});
    // Written before the list is asked for and under the same key as the row's hash, which is how
    // the read finds it.
    control_rig::write_file(kept_torrent_path(*app->torrent_control()->torrents_folder(), disk.key), disk.metainfo);
    const std::uint64_t id = add_row(disk.key);
    app->find_item(id)->torrent->files = std::vector<std::uint64_t>{0, 2};

    read_list(id);
    ASSERT_TRUE(app->torrent_files);
    const TorrentFilesView& view = *app->torrent_files;
    EXPECT_EQ(view.id, id);
    // 1024 + 2048 + 4096 = 7168 bytes, 7.00 KB: the heading counts the file left out of the choice
    // too.
    EXPECT_EQ(view.heading, "disk.bin  (3 files, 7.00 KB)");
    ASSERT_EQ(view.files.size(), 3u);
    EXPECT_EQ(chosen(view), (std::vector<bool>{true, false, true}));
    for (const auto& file : view.files) EXPECT_EQ(file.done, 0u) << file.path;
    EXPECT_EQ(torrent_file_path(view, 1), folder.path() / "disk.bin" / "part1.bin");
}

TEST_F(TorrentFilesApp, AListThatCannotBeReadIsSaidInTheRowsLog) {
    const std::uint64_t id = add_row(std::string(40, 'a'));
    read_list(id);
    EXPECT_FALSE(app->torrent_files);
    // No .torrent was kept for this hash, so the reason is the file system's own message.
    EXPECT_TRUE(test::log_has(*app->find_item(id), "The torrent's files could not be read: No such file or directory"));
}

TEST_F(TorrentFilesApp, TheCommandOnARowThatIsNoTorrentClosesTheWindow) {
    const std::uint64_t torrent_row = add_row(std::string(40, 'b'));
    // A window open on another row is set up by hand, so that there is something for the command
    // to close.
    app->torrent_files = TorrentFilesView{};
    app->torrent_files->id = torrent_row;
    model::Item plain = model::Item::create(app->next_id++, *engine::Url::parse("http://127.0.0.1:1/x"), folder.path() / "x", {});
    app->items.push_back(plain);
    app->execute_command(command_of(CommandKind::TorrentFiles), command_targets({}, true, plain.id));
    EXPECT_FALSE(app->torrent_files);
    EXPECT_FALSE(app->torrent_files_loading);
}

TEST_F(TorrentFilesApp, AChoiceIsStoredOnTheRowAndLogged) {
    const std::uint64_t id = add_row(std::string(40, 'c'));
    app->choose_torrent_files(id, {0, 2}, false, 5120);
    const model::Item& row = *app->find_item(id);
    EXPECT_EQ(row.torrent->files, (std::vector<std::uint64_t>{0, 2}));
    // The size passed with the choice replaces the row's size, so the row measures itself against
    // the chosen files.
    EXPECT_EQ(row.size, 5120u);
    EXPECT_TRUE(test::log_has(row, "2 files chosen to download"));
    EXPECT_TRUE(app->list_changed);

    app->choose_torrent_files(id, {0, 1, 2}, true, 7168);
    // A full choice is stored as no list at all rather than as {0, 1, 2}, so an empty optional has
    // to be read as every file and not as none.
    EXPECT_EQ(app->find_item(id)->torrent->files, std::nullopt) << "every file";
    EXPECT_TRUE(test::log_has(*app->find_item(id), "3 files chosen to download"));
}

}  // namespace
}  // namespace harvel::app
