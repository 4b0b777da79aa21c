// The rename row: a single-file torrent's name splits at its last dot
// unless that dot starts or ends it, other torrents rename their folder;
// an empty name keeps the old one, a refused character frames the name
// box in red and an applied change keeps the old name, a valid one goes
// to the torrent's entry and its file.

#include <gtest/gtest.h>

#include "edit_support.h"
#include "ui/edit/rename/rename_row.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::edit::testing {
namespace {

using winui::RenameRow;

// Each case starts from a fresh row and checks that the old values equal the new ones, as nothing
// has been edited yet. "archive.tar.gz" gives "archive.tar" and "gz"; in "Films/movie.part1.mkv"
// the folder is taken off first. Two files switch the row to folder mode, where the name is the
// torrent's own.
TEST(RenameBegin, SplitsASingleFilesNameAtItsLastDotUnlessItStartsOrEndsIt) {
    struct Case {
        std::vector<std::string> files;
        std::string name, extension;
        std::optional<std::string> parent;
        bool folder;
    };
    const Case cases[] = {
        {{"archive.tar.gz"}, "archive.tar", "gz", std::nullopt, false},
        {{"a.tar.gz."}, "a.tar.gz.", "", std::nullopt, false},
        {{".profile"}, ".profile", "", std::nullopt, false},
        {{"notes."}, "notes.", "", std::nullopt, false},
        {{"Films/movie.part1.mkv"}, "movie.part1", "mkv", "Films", false},
        {{"a.txt", "b.txt"}, "Torrent", "", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.front());
        RenameRow row;
        winui::rename_begin(row, "Torrent", c.files);
        EXPECT_EQ(row.name, c.name);
        EXPECT_EQ(row.old_name, c.name);
        EXPECT_EQ(row.extension, c.extension);
        EXPECT_EQ(row.old_extension, c.extension);
        EXPECT_EQ(row.parent_folder, c.parent);
        EXPECT_EQ(row.folder, c.folder);
        EXPECT_EQ(row.file_mode, !c.folder);
    }
}

// One row serves every case, so the old name and extension stay those of "movie.part1.mkv" while
// the edited ones change. A refused value gives the whole old path back, extension included. An
// empty extension is no error and is not replaced: with an empty name it gives
// "Films/movie.part1", the old name without "mkv".
TEST(RenameCompose, EmptyKeepsTheOldNameAndErrorsKeepItToo) {
    RenameRow row;
    winui::rename_begin(row, "Torrent", {"Films/movie.part1.mkv"});
    struct Case {
        std::string name, extension, result;
        bool error;
    };
    const Case cases[] = {
        {"  clip ", "mkv", "Films/clip.mkv", false},
        {"", "", "Films/movie.part1", false},
        {"bad:name", "mkv", "Films/movie.part1.mkv", true},
        {"name", "mk?", "Films/movie.part1.mkv", true},
        {"trailing.", "", "Films/movie.part1.mkv", true},
        {"a/b", "mkv", "Films/movie.part1.mkv", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "|" + c.extension);
        row.name = c.name;
        row.extension = c.extension;
        EXPECT_EQ(winui::rename_result(row), c.result);
        EXPECT_EQ(winui::rename_error(row).has_value(), c.error);
        EXPECT_EQ(winui::rename_error_text(row).has_value(), c.error);
    }
    // The extension is still "mkv" from the last case, so the name alone is at fault here, and the
    // message has to quote it.
    row.name = "bad|name";
    const auto said = winui::rename_error_text(row);
    ASSERT_TRUE(said);
    EXPECT_NE(said->find("bad|name"), std::string::npos);
}

class RenameBox : public EditTest {};

TEST_F(RenameBox, ARefusedNameIsFramedAndTheOldNameApplied) {
    HeadlessWindow window(700, 100);
    RenameRow row;
    winui::rename_begin(row, "Torrent", {"movie.part1.mkv"});
    torrent::TorrentInfo entry{.name = "movie.part1.mkv", .info_hash = {}, .files = {{"movie.part1.mkv", 1, false}},
                               .metainfo = {}, .peers = {}, .piece_length = 0};
    bool applied = false;
    const auto run = [&] {
        frame_of(window, [&](memory::WidgetUi& ui) {
            applied = winui::rename_box(row, ui, 0, 10, 80, 0, true, false, &entry);
        });
    };
    // Reads the record of the latest frame, so a frame drawn in red earlier does not count.
    const auto error_frames = [&] {
        std::vector<widgets::Rect> frames;
        for (const auto& item : record)
            if (item.kind == "stroke" && item.colour == theme::active_palette().error) frames.push_back(item.rect);
        return frames;
    };
    run();
    EXPECT_TRUE(error_frames().empty());
    click(window, 100, 20);
    run();
    run();
    // End moves the caret behind the name, so the "?" is appended wherever the click at x 100 had
    // put the caret.
    window.push(press(Key::End));
    type(window, U"?");
    run();
    // True means that the row handled an edit, not that the name was accepted: the entry keeps its
    // old name here.
    EXPECT_TRUE(applied);
    EXPECT_EQ(row.name, "movie.part1?");
    EXPECT_EQ(entry.name, "movie.part1.mkv");
    run();
    ASSERT_EQ(error_frames().size(), 1u);
    // The red stroke follows the name box, which starts at the x of 80 and the y of 10 given to
    // the row.
    EXPECT_EQ(error_frames().front(), (widgets::Rect{80, 10, 468, 31}));

    // Removing the "?" and adding "s" makes the name valid again: "movie.part1s" plus the
    // untouched extension "mkv". Both the entry's name and its file's path must follow.
    window.push(press(Key::Backspace));
    type(window, U"s");
    run();
    EXPECT_TRUE(applied);
    EXPECT_EQ(entry.name, "movie.part1s.mkv");
    EXPECT_EQ(entry.files.front().path, "movie.part1s.mkv");
}

}  // namespace
}  // namespace harvel::ui::edit::testing
