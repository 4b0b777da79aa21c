// Which finished downloads keep their names, over real folders: folders
// shared with save folders or other downloads, folders holding foreign
// files, split archive volumes, single-file torrents.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/moves/rename_blocker.h"
#include "model/records/item.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using harvel::testing::write_file;

// The cases build their rows and files through the fixture itself.
class RenameRulesTest : public ::testing::Test {
public:
    // The reference points into the rows vector, so the next call can reallocate and leave it
    // dangling. That is why the cases hand back an index and use the reference at once.
    model::Item& row(const fs::path& dest) {
        rows.push_back(model::Item::create(next_id++, *engine::Url::parse("http://127.0.0.1/x"), dest, {}));
        rows.back().file_name = dest.filename().string();
        return rows.back();
    }
    harvel::testing::TempFolder folder;
    // Built from folder, which has to stay declared above it because members are initialised in
    // declaration order.
    fs::path downloads = folder.path() / "downloads";
    model::Settings settings;
    std::vector<model::Item> rows;
    std::uint64_t next_id = 1;
};

TEST_F(RenameRulesTest, EachReasonHoldsForItsCase) {
    struct Case {
        std::string name;
        // Makes the rows and files; gives the index of the row asked about.
        std::function<std::size_t(RenameRulesTest&)> set_up;
        // Empty means the row may be renamed. Otherwise it is the exact text rename_blocker must
        // give.
        std::optional<std::string_view> reason;
    };
    // The allowed baseline: the row's destination is the folder itself and written_files names the
    // one file in it. Several cases below call it first and then change one thing, so the reason
    // they expect comes from that change alone.
    const auto album = [](RenameRulesTest& t) {
        const fs::path own = t.downloads / "album";
        fs::create_directories(own);
        write_file(own / "1.jpg", "one");
        model::Item& gallery = t.row(own);
        gallery.gallery = model::GallerySpec{};
        gallery.written_files = std::vector<fs::path>{own / "1.jpg"};
        return t.rows.size() - 1;
    };
    const Case cases[] = {
        {"a folder of its own files", album, std::nullopt},
        {"a foreign file beside them",
         [&](RenameRulesTest& t) {
             const std::size_t at = album(t);
             write_file(t.downloads / "album" / "notes.txt", "mine");
             return at;
         },
         folder_holds_outside_files},
        {"a foreign folder inside",
         [&](RenameRulesTest& t) {
             const std::size_t at = album(t);
             fs::create_directories(t.downloads / "album" / "old");
             return at;
         },
         folder_holds_outside_files},
        {"a folder that was there before",
         [&](RenameRulesTest& t) {
             const std::size_t at = album(t);
             // The folder still holds nothing but the row's own file, so the flag alone has to
             // bring the reason.
             t.rows[at].preexisting_folder = true;
             return at;
         },
         folder_holds_outside_files},
        {"another download inside",
         [&](RenameRulesTest& t) {
             // The index is taken before the second row is added. It stays 0, the gallery, while
             // rows.size() - 1 would by then be 1, the other download.
             const std::size_t at = album(t);
             t.row(t.downloads / "album" / "other.bin");
             return at;
         },
         folder_is_shared},
        {"a gallery saved into the downloads folder",
         [](RenameRulesTest& t) {
             fs::create_directories(t.downloads);
             t.row(t.downloads).gallery = model::GallerySpec{};
             return t.rows.size() - 1;
         },
         folder_is_shared},
        {"a folder of the history, written with another case",
         [&](RenameRulesTest& t) {
             const std::size_t at = album(t);
             t.settings.folder_history.push_back((t.downloads / "ALBUM").string());
             return at;
         },
         folder_is_shared},
        {"one volume beside another of its set",
         [](RenameRulesTest& t) {
             t.row(t.downloads / "Movie.part2.rar");
             // The asked row is the second one, part1. The set names differ in case and no file is
             // written, so the neighbour must be found from the rows, ignoring case.
             t.row(t.downloads / "movie.part1.rar");
             return t.rows.size() - 1;
         },
         volumes_keep_names},
        {"a volume alone", [](RenameRulesTest& t) { t.row(t.downloads / "Movie.part1.rar"); return t.rows.size() - 1; },
         std::nullopt},
        {"a volume of the same set in another folder",
         [](RenameRulesTest& t) {
             // The same set name in a different folder does not count as a neighbour.
             t.row(t.folder.path() / "elsewhere" / "Movie.part2.rar");
             t.row(t.downloads / "Movie.part1.rar");
             return t.rows.size() - 1;
         },
         std::nullopt},
        {"an old-style first volume with its .r00 on the disk",
         [](RenameRulesTest& t) {
             fs::create_directories(t.downloads);
             // There is no second row here: the volume on the disk is enough, and its name must
             // match Movie.rar without regard to case.
             write_file(t.downloads / "MOVIE.R00", "second");
             t.row(t.downloads / "Movie.rar");
             return t.rows.size() - 1;
         },
         volumes_keep_names},
        {"a single-file torrent",
         [](RenameRulesTest& t) {
             model::TorrentSpec torrent;
             torrent.hash = "ab";
             torrent.folder = t.downloads;
             t.row(t.downloads / "film.mkv").torrent = torrent;
             return t.rows.size() - 1;
         },
         single_torrent_keeps_name},
        {"a plain file", [](RenameRulesTest& t) { t.row(t.downloads / "film.mkv"); return t.rows.size() - 1; },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run on one fixture, so rows, settings and the downloads folder are emptied
        // before each. Without this, an earlier album or history entry would block a later case.
        // Only next_id runs on.
        rows.clear();
        settings = {};
        fs::remove_all(downloads);
        const std::size_t asked = c.set_up(*this);
        // The list passed in includes the asked row itself, which must not count as its own
        // neighbour: the lone volume expects no reason.
        EXPECT_EQ(rename_blocker(rows[asked], downloads, settings, rows), c.reason);
    }
}

}  // namespace
}  // namespace harvel::app
