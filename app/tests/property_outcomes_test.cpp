// The properties and checksum windows' results on real rows: a route or
// address change rewrites only the sidecar's addresses (jq compares the
// rest) and the download then resumes from the new address to the
// source's bytes; the log lines; a folder change moving a finished file to
// a free name; an expected checksum set once.

#include "app/dialogs/property_outcomes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/core/app.h"
#include "app/tests/app_rig.h"
#include "engine/state/resume_state.h"
#include "engine/state/sidecar_paths.h"

namespace harvel::app {
namespace {

// jq's view of a sidecar: sorted keys, with or without its two addresses.
std::string jq(const std::filesystem::path& file, std::string_view filter) {
    // Sorted keys make two outputs comparable as plain text, whatever order the sidecar was
    // written in. The quotes keep the shell from reading the filter's brackets and bars.
    const std::string command = "jq -S '" + std::string(filter) + "' '" + file.string() + "'";
    std::string out;
    // When the pipe cannot be opened, or jq prints nothing, the result is empty. Two empty results
    // would compare equal, so a caller has to check its first one.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

class PropertyOutcomes : public test::AppRig {
protected:
    std::unique_ptr<App> app = make_app();

    // A change set that keeps the row's texts. An empty referer clears the row's, so it has to be
    // copied over. The login is left unset, which takes a row's login away: this fits only rows
    // without one.
    PropertyChanges kept(const model::Item& row) {
        PropertyChanges changes;
        changes.description = row.description;
        changes.referer = row.referer.value_or("");
        return changes;
    }
    // Takes the way a window's answer takes: the set is stored under the download's id, then
    // applied to the App in a separate step. The id may belong to no row.
    void put(std::uint64_t id, PropertyChanges changes) {
        app->property_results->put(id, std::move(changes));
        apply_property_results(*app);
    }
};

TEST_F(PropertyOutcomes, RouteAndAddressChangeOnlyTheSidecarsAddressesAndTheDownloadResumes) {
    const std::uint64_t id = stopped_part_way(*app);
    const auto sidecar = engine::state_path(app->find_item(id)->dest);
    ASSERT_TRUE(std::filesystem::exists(sidecar));
    // The baseline for everything except the two addresses, compared again after each change: a
    // difference would mean that progress data was touched too.
    const std::string rest_before = jq(sidecar, "del(.url, .final_url)");
    // Without this an absent jq would let the comparisons below pass on two empty texts.
    ASSERT_FALSE(rest_before.empty());

    PropertyChanges route = kept(*app->find_item(id));
    route.route = RouteChoice::direct;
    put(id, route);
    EXPECT_TRUE(app->find_item(id)->direct);
    EXPECT_TRUE(test::log_has(*app->find_item(id), "Set to download directly, not through the debrid account"));
    EXPECT_EQ(jq(sidecar, "del(.url, .final_url)"), rest_before);
    // The route change leaves the sidecar's two addresses equal, not just the first one rewritten.
    EXPECT_EQ(jq(sidecar, ".final_url"), jq(sidecar, ".url"));
    route.route = RouteChoice::premium_account;
    put(id, route);
    EXPECT_FALSE(app->find_item(id)->direct);
    EXPECT_TRUE(test::log_has(*app->find_item(id), "Set to download through the debrid account"));

    // Puts the row into a failed state by hand. A new address has to bring it back to Stopped and
    // clear the error, so that it can be started again.
    app->find_item(id)->status = model::Status::Error;
    app->find_item(id)->error = "gone";
    PropertyChanges moved = kept(*app->find_item(id));
    // The same file under another query: the bytes are the same, but the server's records tell the
    // requests to the new address from the earlier ones.
    const std::string address = server->url("/file.bin?mirror=2");
    moved.address = address;
    put(id, moved);
    const model::Item& row = *app->find_item(id);
    EXPECT_EQ(row.status, model::Status::Stopped);
    EXPECT_FALSE(row.error);
    EXPECT_EQ(row.url.text(), engine::test::url_of(address).text());
    EXPECT_TRUE(test::log_has(row, "Address changed to 127.0.0.1"));
    EXPECT_EQ(jq(sidecar, "del(.url, .final_url)"), rest_before) << "segments and validators stay";
    // jq prints a string with its quotes and a line end, so the expected text has both.
    EXPECT_EQ(jq(sidecar, ".url"), "\"" + row.url.text() + "\"\n");
    EXPECT_EQ(jq(sidecar, ".final_url"), jq(sidecar, ".url"));

    app->start_download(id, false);
    tick_until_idle(*app, id);
    EXPECT_EQ(app->find_item(id)->status, model::Status::Complete);
    // The hash covers the whole file, so the part fetched before the change and the rest fetched
    // after it have to fit together.
    EXPECT_EQ(test::file_sha256(app->find_item(id)->dest), engine::test::source_sha256());
    EXPECT_FALSE(heads_for("mirror=2").empty()) << "the rest came from the new address";
}

TEST_F(PropertyOutcomes, TextsLoginAndAnAddressWithoutAHostLeftAlone) {
    model::Item& row = add_row(*app, "/file.bin", "a.bin");
    const std::uint64_t id = row.id;
    // Text that is no JSON where the sidecar belongs: a rewrite of it would show at the end of the
    // first half.
    std::ofstream(engine::state_path(row.dest)) << "not a sidecar";
    PropertyChanges changes;
    changes.description = "the manual";
    changes.login = Login{"ann", "secret"};
    changes.referer = "https://example.org/page";
    changes.address = "file:///tmp/x";
    changes.show_torrent_files = true;
    put(id, changes);
    const model::Item& edited = *app->find_item(id);
    EXPECT_EQ(edited.description, "the manual");
    EXPECT_EQ(edited.own_login, (model::RowLogin{"ann", "secret"}));
    EXPECT_EQ(edited.referer, "https://example.org/page");
    // The referer is held in two places, the row and its origin, and the change has to reach both.
    EXPECT_EQ(edited.origin->referer, "https://example.org/page");
    // Every address the program keeps names a host: one without parses to
    // nothing and changes nothing. The login is kept in the address, so the
    // save stores its password as it does an added address's.
    const engine::Url plain = engine::test::url_of(server->url("/file.bin"));
    EXPECT_EQ(edited.url.text(), plain.with_login("ann", "secret").text());
    // No "Address changed" line either: the address that was not taken leaves no trace in the log.
    EXPECT_TRUE(edited.log.empty());
    EXPECT_EQ(app->torrent_files_asked, std::vector<std::uint64_t>{id});
    std::ifstream in(engine::state_path(edited.dest));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a sidecar") << "left alone";

    // The same set with three fields emptied. An absent login and an empty referer take the row's
    // away, whereas an absent address leaves the row's address in place.
    changes.login.reset();
    changes.referer.clear();
    changes.address.reset();
    put(id, changes);
    EXPECT_FALSE(app->find_item(id)->own_login);
    EXPECT_FALSE(app->find_item(id)->url.password()) << "no login, no password in the address";
    EXPECT_FALSE(app->find_item(id)->referer);
    put(id + 100, changes);  // a removed row's set is dropped
}

TEST_F(PropertyOutcomes, NewFolderMovesAFinishedFileToAFreeName) {
    model::Item& row = add_row(*app, "/file.bin", "done.bin");
    const std::uint64_t id = row.id;
    row.status = model::Status::Complete;
    // No download runs here; the file is written by hand so that there is something to move.
    std::ofstream(row.dest) << "finished";
    const auto other = folder.path() / "other";
    std::filesystem::create_directory(other);
    // Takes the wanted name in the target folder, so the move has to find another.
    std::ofstream(other / "done.bin") << "someone else's";

    PropertyChanges same = kept(row);
    same.folder = folder.path();
    put(id, same);
    EXPECT_TRUE(app->moves.moves.empty()) << "its own folder: nothing moves";

    PropertyChanges changes = kept(*app->find_item(id));
    changes.folder = other;
    put(id, changes);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The move need not be done when put returns, so the App is stepped until the row's path has
    // changed, for thirty seconds at most.
    while (app->find_item(id)->dest.parent_path() != other && std::chrono::steady_clock::now() < give_up) {
        app->run_command();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const model::Item& moved = *app->find_item(id);
    EXPECT_EQ(moved.dest.parent_path(), other);
    // Only that the name differs is checked; which free name is picked is left open.
    EXPECT_NE(moved.dest.filename(), "done.bin") << "the existing file is never replaced";
    std::ifstream theirs(other / "done.bin");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(theirs), {}), "someone else's");
    EXPECT_TRUE(std::filesystem::exists(moved.dest));
}

TEST_F(PropertyOutcomes, ExpectedChecksumIsSetAndLoggedOnce) {
    const std::uint64_t id = add_row(*app, "/file.bin").id;
    // The parse gives an optional. The text is a well-formed MD5 of 32 hex digits, so it is read
    // without a check.
    const auto hash = *engine::Hash::parse("md5:0123456789abcdef0123456789abcdef");
    app->checksum_results->put(id, hash);
    // No row has this id; applying it must neither fail nor touch the real row.
    app->checksum_results->put(id + 100, hash);
    apply_checksum_results(*app);
    // A second call straight after the first must find nothing left to do, or the log count below
    // would be 2.
    apply_checksum_results(*app);
    EXPECT_EQ(app->find_item(id)->checksum, hash);
    const auto& log = app->find_item(id)->log;
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const model::LogEntry& e) { return e.text == "Expected checksum set (MD5)"; }),
              1);
}

}  // namespace
}  // namespace harvel::app
