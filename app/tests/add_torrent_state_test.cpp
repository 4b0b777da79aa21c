// The add-torrent window's state without a display, over fixture torrents
// and a recording spawn: Empty, Looking up, Failed and Loaded; "Stop"
// stops the look-up's torrent; an answer after a newer look-up is never
// read; a torrent in the list is refused; padding files are never chosen
// or counted; every file chosen carries no list; a typed folder survives
// a look-up; the entry's kinds; the stage, the sources and the advice.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "app/dialogs/add_torrent_state.h"

namespace harvel::app {
namespace {

using namespace std::chrono_literals;

// Index 1 is padding. The other three files make 1000 + 2000 + 30 = 3030 bytes, and the tests
// below rely on these sizes and positions.
torrent::TorrentInfo fixture(std::string key = "aa") {
    torrent::TorrentInfo info;
    info.name = "show";
    info.info_hash = std::move(key);
    info.files = {{"a.mkv", 1000, false}, {".pad/24", 24, true}, {"b.mkv", 2000, false}, {"c.srt", 30, false}};
    return info;
}

// Drives the dialog's state functions without a runtime: the spawn function only records each
// start, so a look-up stays open until the test fills its slot.
class AddTorrentState : public ::testing::Test {
protected:
    AddTorrentState() {
        dialog.torrents_folder = "/home/user/Downloads/Torrents";
        dialog.folder = dialog.torrents_folder;
    }
    void look_up(std::string entry) {
        dialog.entry = std::move(entry);
        start_lookup(dialog, now, [this](LookupStart start) { started.push_back(std::move(start)); });
    }
    // Plays both sides: the task filling the newest look-up's slot, then the window reading it. A
    // look-up must have been started, since back() on an empty vector is undefined.
    void answer(AddTorrentAnswer answer) {
        started.back().slot->fill(std::move(answer));
        take_lookup_answer(dialog);
    }

    AddTorrentDialog dialog;
    std::vector<LookupStart> started;
    // A fixed start time. Tests reach a later moment by adding to it, so none has to sleep.
    AddTorrentDialog::Instant now{};
};

TEST_F(AddTorrentState, ALookUpMovesFromEmptyToLookingUpToLoadedOrFailed) {
    EXPECT_FALSE(can_look_up(dialog)) << "Empty: nothing to look up";
    // Spaces alone count as no entry.
    dialog.entry = "  ";
    EXPECT_FALSE(can_look_up(dialog));
    look_up(" MAGNET:?xt=urn:btih:aa ");
    ASSERT_EQ(started.size(), 1U);
    EXPECT_TRUE(looking_up(dialog));
    EXPECT_TRUE(dialog.is_magnet);
    const auto* magnet = std::get_if<MagnetSource>(&started[0].source);
    ASSERT_TRUE(magnet);
    EXPECT_EQ(magnet->link, "magnet:?xt=urn:btih:aa") << "trimmed, the scheme as the engine reads it";
    EXPECT_FALSE(can_look_up(dialog)) << "not while one runs";
    // Whole seconds, cut off and not rounded: 2.9 s shows as 2.
    EXPECT_EQ(lookup_seconds(dialog, now + 2900ms), 2U);

    answer(std::string("no peer sent the torrent's file list in time"));
    EXPECT_FALSE(looking_up(dialog)) << "Failed";
    EXPECT_EQ(dialog.error, "no peer sent the torrent's file list in time");
    EXPECT_FALSE(dialog.info);

    look_up("/tmp/show.torrent");
    EXPECT_FALSE(dialog.error) << "a new look-up clears the error";
    EXPECT_FALSE(dialog.is_magnet);
    answer(fixture());
    ASSERT_TRUE(dialog.info) << "Loaded";
    EXPECT_TRUE(dialog.tree_due);
    EXPECT_EQ(dialog.selected, (std::vector<bool>{true, false, true, true})) << "padding is not chosen";
    EXPECT_EQ(chosen_files(dialog), 3U);
    EXPECT_EQ(chosen_size(dialog), 3030U);
}

TEST_F(AddTorrentState, StopEndsTheLookUpAndALateAnswerIsNeverRead) {
    look_up("magnet:?xt=urn:btih:aa");
    // The copy shares the slot and the stop flag with the dialog's look-up, so the test can still
    // reach both after the dialog has let go of them.
    const auto first = started.back();
    stop_lookup(dialog);
    EXPECT_TRUE(first.stop->stopped()) << "its torrent leaves the session";
    EXPECT_FALSE(looking_up(dialog));
    // A task may still write after the stop; the dialog must not pick that answer up.
    first.slot->fill(fixture());
    take_lookup_answer(dialog);
    EXPECT_FALSE(dialog.info) << "an aborted look-up leaves no info";
    EXPECT_FALSE(dialog.error);

    look_up("magnet:?xt=urn:btih:bb");
    // Copied and not referenced, because the next look-up adds to the vector and may move its
    // elements.
    const auto second = started.back();
    look_up("magnet:?xt=urn:btih:cc");
    EXPECT_TRUE(second.stop->stopped()) << "a newer look-up stops the older";
    second.slot->fill(fixture("bb"));
    take_lookup_answer(dialog);
    EXPECT_FALSE(dialog.info) << "the older answer is ignored";
    answer(fixture("cc"));
    ASSERT_TRUE(dialog.info);
    EXPECT_EQ(dialog.info->info_hash, "cc");
}

TEST_F(AddTorrentState, ATorrentInTheListIsRefusedWithoutItsFiles) {
    // Matched against the info hash in the answer, which the fixture sets to the same "aa".
    dialog.listed = {"aa"};
    look_up("magnet:?xt=urn:btih:aa");
    answer(fixture("aa"));
    EXPECT_EQ(dialog.error, "This torrent is already in the download list");
    EXPECT_FALSE(dialog.info);
    EXPECT_FALSE(dialog.tree_due);
}

TEST_F(AddTorrentState, TheChoiceCarriesNoListWithEveryFileAndTheOthersWithOneUnticked) {
    look_up("magnet:?xt=urn:btih:aa");
    answer(fixture());
    select_none(dialog);
    EXPECT_EQ(chosen_files(dialog), 0U);
    select_all(dialog);
    EXPECT_FALSE(dialog.selected[1]) << "Select all never selects padding";
    dialog.in_order = true;
    // Making the choice takes the info out of the dialog it is given, so the first choice uses a
    // copy and the second still finds a loaded dialog.
    auto all = dialog;
    const AddTorrentOutcome every = add_torrent_choice_of(all, std::nullopt);
    // No list means the whole torrent. The unticked padding at index 1 does not turn this into a
    // partial choice.
    EXPECT_FALSE(every.files);
    EXPECT_TRUE(every.from_magnet);
    EXPECT_TRUE(every.in_order);
    EXPECT_EQ(every.folder, "/home/user/Downloads/Torrents");
    EXPECT_EQ(every.category.kind, model::CategoryKind::Torrents);
    EXPECT_FALSE(all.info) << "the info is taken out";

    // Leaves a.mkv and c.srt. The numbers are positions in the torrent's full list with padding
    // counted, so c.srt is 3 and not 2.
    dialog.selected[2] = false;
    const AddTorrentOutcome some = add_torrent_choice_of(dialog, std::nullopt);
    EXPECT_EQ(some.files, (std::vector<std::uint64_t>{0, 3}));
}

TEST_F(AddTorrentState, DownloadingNeedsAFileAFolderNoLookUpAndNoRefusedName) {
    EXPECT_FALSE(can_download(dialog, false)) << "no info";
    look_up("magnet:?xt=urn:btih:aa");
    answer(fixture());
    // Here every condition holds. Each check below breaks a single one, and what an earlier check
    // broke is put right first, so a false has one cause.
    EXPECT_TRUE(can_download(dialog, false));
    EXPECT_FALSE(can_download(dialog, true)) << "a refused rename";
    select_none(dialog);
    EXPECT_FALSE(can_download(dialog, false)) << "no file";
    select_all(dialog);
    dialog.folder = "  ";
    EXPECT_FALSE(can_download(dialog, false)) << "no folder";
    dialog.folder = "/tmp";
    // An empty slot in this field is enough to make the dialog count as looking up.
    dialog.answer = AddTorrentSlot::make_empty();
    EXPECT_FALSE(can_download(dialog, false)) << "a look-up";
}

TEST_F(AddTorrentState, ATypedFolderSurvivesTheNextLookUpAndAnUntypedOneIsReset) {
    // Assigned directly, so it does not count as typed and the look-up resets it; only
    // choose_folder below marks a folder as the user's own.
    dialog.folder = "/elsewhere";
    look_up("magnet:?xt=urn:btih:aa");
    answer(fixture());
    EXPECT_EQ(dialog.folder, dialog.torrents_folder) << "reset without typing";
    choose_folder(dialog, "/mine");
    look_up("magnet:?xt=urn:btih:bb");
    answer(fixture("bb"));
    EXPECT_EQ(dialog.folder, "/mine");
}

TEST_F(AddTorrentState, TheEntryNamesAMagnetAQuotedFileOrAWebAddress) {
    // The entry's beginning decides its kind: magnet, then http or https, and what is left is
    // taken as a path, even an ftp address. The surrounding quotes are removed, the space inside
    // stays.
    look_up("\"/tmp/my show.torrent\"");
    const auto* file = std::get_if<TorrentFileSource>(&started.back().source);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path, "/tmp/my show.torrent");
    look_up("https://127.0.0.1:8/a.torrent");
    EXPECT_TRUE(std::holds_alternative<TorrentAddressSource>(started.back().source));
    EXPECT_TRUE(started.back().current_settings) << "not the request's own address";
    look_up("ftp://127.0.0.1/a.torrent");
    EXPECT_TRUE(std::holds_alternative<TorrentFileSource>(started.back().source)) << "http and https only";
}

TEST_F(AddTorrentState, TheClipboardFillsOnlyAnEmptyEntryWithAMagnetLink) {
    // Any number would do: a set value stands for a clipboard read under way, and it has to be
    // cleared even when the text is of no use.
    dialog.clipboard_request = 4;
    take_clipboard_text(dialog, std::string("https://example.org/"), now, [&](LookupStart s) { started.push_back(s); });
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(dialog.clipboard_request) << "the ticket is dropped";
    // The entry keeps the link as it was copied, only trimmed; the lower-case scheme appears just
    // in the look-up's source.
    take_clipboard_text(dialog, std::string("  MAGNET:?xt=urn:btih:aa&x.pe=127.0.0.1:6881 \n"), now,
                        [&](LookupStart s) { started.push_back(s); });
    EXPECT_EQ(dialog.entry, "MAGNET:?xt=urn:btih:aa&x.pe=127.0.0.1:6881");
    EXPECT_EQ(started.size(), 1U);
    take_clipboard_text(dialog, std::string("magnet:?xt=urn:btih:bb"), now, [&](LookupStart s) { started.push_back(s); });
    EXPECT_EQ(started.size(), 1U) << "an entry with text is left alone";
}

TEST(AddTorrentLookupTexts, TheStageTheSourcesAndTheAdviceAfterThirtySeconds) {
    // Starts with every count at zero and the DHT off, which the first two checks rely on.
    torrent::MetadataLookupProgress progress;
    EXPECT_EQ(lookup_stage(progress), "Looking for peers...");
    EXPECT_EQ(lookup_sources(progress), "No trackers   ·   DHT off");
    progress.found_peers = 1;
    EXPECT_EQ(lookup_stage(progress), "Found 1 peer, connecting...");
    // The connection outranks the find: found_peers is still 1, but the stage speaks of the 3
    // connected.
    progress.connected_peers = 3;
    EXPECT_EQ(lookup_stage(progress), "Connected to 3 peers, getting the file list...");
    // Each source reports its own peers. The DHT is listed even with 0 peers because it is on,
    // while the local network, absent from the line above where it had none, appears with its 2.
    progress = {.trackers = 2, .dht_nodes = 1, .tracker_peers = 1, .dht_peers = 0, .local_peers = 2,
                .found_peers = 0, .connected_peers = 0, .spare = 0, .dht_on = true};
    EXPECT_EQ(lookup_sources(progress), "2 trackers: 1 peer   ·   DHT, 1 node: 0 peers   ·   Local network: 2 peers");

    struct Case {
        torrent::MetadataLookupProgress progress;
        std::string_view starts;
    };
    // Found peers decide first. With none, a DHT that has nodes or a tracker gives the "Few
    // people" advice, a DHT without nodes gives its own sentence, and having neither gives the
    // last one.
    const Case cases[] = {
        {{.found_peers = 2}, "Peers were found, but none answered yet."},
        {{.dht_nodes = 5, .dht_on = true}, "No peers yet. Few people"},
        {{.dht_on = true}, "The DHT reached no one."},
        {{.trackers = 1}, "No peers yet. Few people"},
        {{}, "This magnet link names no trackers and the DHT is off"},
    };
    for (const Case& c : cases) {
        // 29 s is the last second without advice and 30 s the first with it.
        EXPECT_EQ(lookup_advice(c.progress, 29), "") << c.starts;
        EXPECT_EQ(lookup_advice(c.progress, std::nullopt), "") << "no time, no advice";
        EXPECT_TRUE(lookup_advice(c.progress, 30).starts_with(c.starts)) << c.starts;
    }
    // The same two found peers would bring advice at 60 s if none of them were connected.
    EXPECT_EQ(lookup_advice({.found_peers = 2, .connected_peers = 1}, 60), "") << "a peer is connected";
}

}  // namespace
}  // namespace harvel::app
