// How a start picks the file a row writes: fresh rows kept off each
// other's names, a name settled at the add (fresh over a sidecar, the
// replace choice), a name from the server, and the starts refused at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/tests/app_rig.h"
#include "app/tests/deletion_watch.h"
#include "engine/state/sidecar_paths.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using test::file_sha256;
using AppStartTest = test::AppRig;

// Reads the file whole, in binary mode, so the bytes compare exactly. A file that cannot be opened
// reads as an empty string, so a comparison with "old" or "other" fails when the file has gone
// missing.
std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Both rows aim at the same path and both are started before a single tick, so the second start
// has to avoid a name that so far only the first row has claimed.
TEST_F(AppStartTest, TwoFreshRowsOfOneAddressGetTwoFiles) {
    struct Case {
        std::string folder;
        std::vector<std::string> leftovers;  // files of other rows already in the folder
        std::string second_name;
    };
    // The first row takes "file.bin", so the second one tries "file (1).bin". With nothing in the
    // way it gets that name; a leftover ".part" or sidecar of "file (1).bin" moves it on to "file
    // (2).bin". The sidecar case is spelled "FILE" to show that names differing only in letter
    // case count as taken too.
    const Case cases[] = {
        {"plain", {}, "file (1).bin"},
        {"part", {"file (1).bin.part"}, "file (2).bin"},
        {"sidecar", {"FILE (1).bin.qrv.json"}, "file (2).bin"},
    };
    // One App serves all cases, so rows of earlier cases stay in its list; the folder per case
    // keeps their names from counting against each other.
    auto app = make_app();
    for (const Case& c : cases) {
        fs::create_directories(folder.path() / c.folder);
        for (const auto& name : c.leftovers) std::ofstream(folder.path() / c.folder / name) << "other";
        const std::uint64_t first = add_row(*app, "/file.bin", c.folder + "/file.bin").id;
        const std::uint64_t second = add_row(*app, "/file.bin", c.folder + "/file.bin").id;
        app->start_download(first, false);
        app->start_download(second, false);
        // Read before any tick: the number is settled inside `start_download`, not once the server
        // has answered.
        EXPECT_EQ(app->find_item(second)->dest, folder.path() / c.folder / c.second_name) << c.folder;
        EXPECT_EQ(app->find_item(second)->file_name, c.second_name) << c.folder;
        tick_until_idle(*app, first);
        tick_until_idle(*app, second);
        for (const std::uint64_t id : {first, second}) {
            const model::Item& row = *app->find_item(id);
            EXPECT_EQ(row.status, model::Status::Complete) << c.folder << row.error.value_or("");
            EXPECT_EQ(file_sha256(row.dest), engine::test::source_sha256()) << c.folder;
        }
        EXPECT_NE(app->find_item(first)->dest, app->find_item(second)->dest) << c.folder;
        for (const auto& name : c.leftovers) EXPECT_EQ(file_text(folder.path() / c.folder / name), "other");
    }
}

// A stopped row would normally go on from its sidecar. With `number_at_start` set, the start reads
// from zero instead, yet keeps the same `dest`, because no file stands there and the row's own
// sidecar does not push it to a numbered name.
TEST_F(AppStartTest, ANameSettledAtTheAddStartsFreshOverASidecar) {
    auto app = make_app();
    const std::uint64_t id = stopped_part_way(*app);
    const fs::path dest = app->find_item(id)->dest;
    ASSERT_TRUE(fs::exists(engine::state_path(dest)));

    // Set only after the stop, so that the first run leaves an ordinary sidecar behind.
    app->find_item(id)->number_at_start = true;
    app->start_download(id, false);
    // These three are checked ahead of the first tick, while the row still shows what the start
    // itself set.
    EXPECT_EQ(app->find_item(id)->downloaded, 0U);
    EXPECT_EQ(app->find_item(id)->log.back().text, "Started");
    EXPECT_EQ(app->find_item(id)->job->start_bytes, 0U);
    tick_until_idle(*app, id);
    const model::Item& row = *app->find_item(id);
    EXPECT_EQ(row.status, model::Status::Complete) << row.error.value_or("");
    EXPECT_EQ(row.dest, dest);
    EXPECT_EQ(file_sha256(dest), engine::test::source_sha256());
    // Both runs read the file from its first byte: the second took nothing
    // over from the first one's sidecar.
    const auto requests = server->requests();
    // A request counts if it has no range or a range beginning at byte 0, so segments further into
    // the file are left out. Two runs from the start give 2; a second run that resumed at a
    // quarter would leave 1.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& record) {
                                return record.raw_head.find("Range: bytes=") == std::string::npos ||
                                       record.raw_head.find("Range: bytes=0-") != std::string::npos;
                            }),
              2);
}

TEST_F(AppStartTest, ASettledNameOverAFileAndASidecarStartsFreshByTheReplaceChoice) {
    struct Case {
        std::string folder;
        bool replace;
        std::string lands_as;
    };
    const Case cases[] = {
        {"kept", false, "file (1).bin"},
        {"replaced", true, "file.bin"},
    };
    auto app = make_app();
    for (const Case& c : cases) {
        const fs::path here = folder.path() / c.folder;
        fs::create_directories(here);
        const std::uint64_t id = stopped_part_way(*app, c.folder + "/file.bin");
        ASSERT_TRUE(fs::exists(engine::state_path(here / "file.bin"))) << c.folder;
        // Written after the stop, so a file and a sidecar now share the name. It is this file that
        // forces the choice between numbering and replacing.
        std::ofstream(here / "file.bin") << "old";
        // The server's record grows over both cases and the stopped run, so this count is the
        // index of the first request the coming run makes.
        const std::size_t asked_before = server->requests().size();

        model::Item& row = *app->find_item(id);
        row.number_at_start = true;
        // The leave to replace names one exact path, here the row's current `dest`.
        if (c.replace) row.replace_file = row.dest;
        app->start_download(id, false);
        EXPECT_EQ(app->find_item(id)->log.back().text, "Started") << c.folder;
        tick_until_idle(*app, id);
        const model::Item& done = *app->find_item(id);
        EXPECT_EQ(done.status, model::Status::Complete) << c.folder << done.error.value_or("");
        EXPECT_EQ(done.dest, here / c.lands_as) << c.folder;
        EXPECT_EQ(file_sha256(here / c.lands_as), engine::test::source_sha256()) << c.folder;
        // The sidecar may outlast the row's last tick, so its removal is waited for before it is
        // checked. The path is the one the row landed on: "file (1).bin" in the "kept" case.
        test::frames_until(*app, [&] { return !fs::exists(engine::state_path(done.dest)); });
        EXPECT_FALSE(fs::exists(engine::state_path(done.dest))) << c.folder;
        if (!c.replace) {
            EXPECT_EQ(file_text(here / "file.bin"), "old") << c.folder;
        }
        // The run's first request reads from the first byte: nothing was
        // taken over from the sidecar (the rest are its own segments).
        const auto requests = server->requests();
        // Stops the test before the index below could run past the end of the record.
        ASSERT_GT(requests.size(), asked_before) << c.folder;
        const std::string& head = requests[asked_before].raw_head;
        EXPECT_TRUE(head.find("Range: bytes=") == std::string::npos ||
                    head.find("Range: bytes=0-") != std::string::npos)
            << c.folder << head;
    }
}

TEST_F(AppStartTest, TheRowsNamingChoicesDecideWhereTheFileLands) {
    struct Case {
        std::string folder;
        std::string row_name;
        bool name_from_url;
        bool number_at_start;
        bool replace;
        std::string lands_as;
        bool old_file_kept;
    };
    // "file.bin" already exists in each folder. The "guess.dat" rows give up their provisional
    // name during the run, and the name they get instead is numbered against the old file whether
    // or not `number_at_start` is set. Only `replace_file` lets a row land on "file.bin" itself.
    const Case cases[] = {
        {"server", "guess.dat", true, false, false, "file (1).bin", true},
        {"server-settled", "guess.dat", true, true, false, "file (1).bin", true},
        {"settled", "file.bin", false, true, false, "file (1).bin", true},
        {"replaced", "file.bin", false, true, true, "file.bin", false},
        {"plain", "file.bin", false, false, false, "file (1).bin", true},
    };
    auto app = make_app();
    for (const Case& c : cases) {
        const fs::path here = folder.path() / c.folder;
        fs::create_directories(here);
        std::ofstream(here / "file.bin") << "old";
        model::Item& row = add_row(*app, "/file.bin", c.folder + "/" + c.row_name);
        row.name_from_url = c.name_from_url;
        row.number_at_start = c.number_at_start;
        if (c.replace) row.replace_file = row.dest;
        const std::uint64_t id = row.id;
        app->start_download(id, false);
        tick_until_idle(*app, id);
        const model::Item& done = *app->find_item(id);
        EXPECT_EQ(done.status, model::Status::Complete) << c.folder << done.error.value_or("");
        EXPECT_EQ(done.dest, here / c.lands_as) << c.folder;
        EXPECT_EQ(file_sha256(here / c.lands_as), engine::test::source_sha256()) << c.folder;
        // In the "replaced" case "file.bin" is the download, which the hash above has already
        // checked.
        if (c.old_file_kept) {
            EXPECT_EQ(file_text(here / "file.bin"), "old") << c.folder;
        }
    }
}

TEST_F(AppStartTest, StartingAQueueFillsItsPlacesInQueueOrder) {
    struct Case {
        std::string name;
        std::optional<std::uint32_t> retries;
        std::vector<bool> started;  // per member, in queue order
    };
    // Members: finished, waiting, failed, waiting; two at once.
    const Case cases[] = {
        {"retried", std::nullopt, {false, true, true, false}},
        {"no-retries", 0U, {false, true, false, true}},
    };
    const model::Status statuses[] = {model::Status::Complete, model::Status::Queued, model::Status::Error,
                                      model::Status::Queued};
    for (const Case& c : cases) {
        auto app = make_app();
        model::Queue& queue = app->queues.front();
        queue.files_at_once = 2;
        queue.schedule.retries = c.retries;
        std::vector<std::uint64_t> ids;
        for (std::size_t at = 0; at < std::size(statuses); ++at) {
            // The throttled address keeps the started rows running while they are checked, so no
            // place frees up for a later member.
            model::Item& row = add_row(*app, "/file.bin?rate=100000", c.name + std::to_string(at) + ".bin");
            row.status = statuses[at];
            queue.items.push_back(row.id);
            ids.push_back(row.id);
        }
        // Member 1 counts as stopped by hand, yet both cases expect it to run: starting the queue
        // overrides that.
        app->stopped_by_hand.insert(ids[1]);
        app->start_queue(0);
        EXPECT_TRUE(app->queues.front().running);
        for (std::size_t at = 0; at < ids.size(); ++at) {
            EXPECT_EQ(app->is_running(ids[at]), c.started[at]) << c.name << " member " << at;
        }
        app->stop_queue(0);
        // Lets the stopped rows wind down before this case's App is destroyed.
        for (std::uint64_t id : ids) tick_until_idle(*app, id);
    }
}

TEST_F(AppStartTest, StartsThatCannotRunEndWithTheReasonInTheRow) {
    struct Case {
        std::string name;
        // A plain function pointer, so a case's lambda cannot capture anything; it gets the App
        // and the row as arguments.
        void (*set_up)(App&, model::Item&);
        std::string error;
    };
    const Case cases[] = {
        {"proxy",
         [](App& app, model::Item& row) {
             // It takes both: the setting that follows the browser's proxy, and a row whose origin
             // says that proxy wants a login.
             app.settings.proxy_from_browser = true;
             row.origin.edit().proxy_login = true;
         },
         "the browser's proxy (a VPN or proxy extension) asks for a login only that extension has: use the VPN's "
         "own app, or choose its network adapter in Options → Proxy / Socks"},
    };
    for (const Case& c : cases) {
        auto app = make_app();
        model::Item& row = add_row(*app, "/file.bin", c.name + ".bin");
        c.set_up(*app, row);
        const std::uint64_t id = row.id;
        app->start_download(id, false);
        // No tick comes before these checks: the refusal happens within `start_download`, which
        // leaves the reason in the row, creates no job and flags the list as changed.
        const model::Item& refused = *app->find_item(id);
        EXPECT_EQ(refused.status, model::Status::Error) << c.name;
        EXPECT_EQ(refused.error, c.error) << c.name;
        EXPECT_FALSE(refused.job) << c.name;
        EXPECT_TRUE(app->list_changed) << c.name;
    }
    // Checked after the loop, so it covers each case: a refused start never reaches the server.
    EXPECT_TRUE(server->requests().empty());
}

}  // namespace
}  // namespace harvel::app
