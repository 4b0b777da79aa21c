// "File Properties" without a window: what may change as the row stands
// (finished, running, part-way, not started, a torrent), the address
// check, the change set OK builds, one window per download, and the type's
// name asked off the window thread.

#include "app/dialogs/properties_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/core/app.h"
#include "app/core/command.h"
#include "app/tests/app_rig.h"

namespace harvel::app {
namespace {

using PropertiesRows = test::AppRig;

// Puts five rows into five different states, then asks the three questions of each. The answers
// come from the row and the state built from it, so no window has to be open.
TEST_F(PropertiesRows, WhatMayChangeFollowsTheRow) {
    auto app = make_app();
    // Rows are added first: a later add moves the list's rows.
    const std::uint64_t finished = add_row(*app, "/file.bin", "done.zip").id;
    const std::uint64_t part_way = add_row(*app, "/file.bin", "part.bin").id;
    const std::uint64_t fresh = add_row(*app, "/file.bin", "new.bin").id;
    const std::uint64_t torrent = add_row(*app, "/file.bin", "t.bin").id;
    // The slow rate keeps this row running until the table has been checked.
    const std::uint64_t running = add_row(*app, "/file.bin?rate=20000", "run.bin").id;
    app->find_item(finished)->status = model::Status::Complete;
    app->find_item(part_way)->status = model::Status::Stopped;
    // Ten bytes are enough to count as begun. This row may still get a new address but not a new
    // folder, while the fresh one with nothing downloaded may get both.
    app->find_item(part_way)->downloaded = 10;
    // An empty torrent record is enough to make the row a torrent: its address is locked, but its
    // folder may still change.
    app->find_item(torrent)->torrent.emplace();
    app->start_download(running, false);
    ASSERT_TRUE(app->is_running(running));

    struct Case {
        std::uint64_t id;
        bool address, move;
        std::string hint;
    };
    const std::string pause = "Pause the download first";
    // This text comes back even for rows that can be moved; only the running row gets the other
    // one. Whoever shows the hint has to ask movable first.
    const std::string only = "Only a finished download, or one not started yet, can be moved";
    const Case cases[] = {
        {finished, false, true, only}, {part_way, true, false, only}, {fresh, true, true, only},
        {torrent, false, true, only},  {running, false, false, pause},
    };
    for (const auto& c : cases) {
        const model::Item& row = *app->find_item(c.id);
        SCOPED_TRACE(row.file_name);
        const PropertiesState state = properties_state_of(row);
        EXPECT_EQ(address_editable(row, state), c.address);
        EXPECT_EQ(movable(row), c.move);
        EXPECT_EQ(move_hint(row), c.hint);
    }
    EXPECT_EQ(type_name_of("notes"), "File");
    // The wording for an unknown extension may differ between desktops, so only its presence is
    // checked.
    EXPECT_FALSE(type_name_of("a.qqq7z").empty());
    app->stop_download(running);
    tick_until_idle(*app, running);
}

TEST_F(PropertiesRows, OkBuildsTheChangeSet) {
    auto app = make_app();
    // The reference stays good through the test because no further row is added; an add may move
    // the rows.
    model::Item& row = add_row(*app, "/file.bin", "new.bin");
    struct Case {
        std::string what;
        std::string address, referer, login;
        bool acceptable;
        std::optional<std::string> new_address;
        std::string kept_referer;
        bool has_login;
    };
    const std::string own = row.url.text();
    // A missing new address means the row keeps its own, as when the text is unchanged. Blanks are
    // treated in two ways: a referer of blanks is trimmed to nothing, while a login of two blanks
    // still counts as a login.
    const Case cases[] = {
        {"unchanged", own, "", "", true, std::nullopt, "", false},
        {"blanks round a new address", "  https://example.org/a.bin  ", "", "", true, "https://example.org/a.bin", "",
         false},
        {"mail is no download address", "mailto:ann@example.org", "", "", false, std::nullopt, "", false},
        {"not an address", "just words", "", "", false, std::nullopt, "", false},
        {"ftp is", "ftp://example.org/a.bin", "", "", true, "ftp://example.org/a.bin", "", false},
        {"blank referer, blank login", own, "   ", "  ", true, std::nullopt, "", true},
        {"referer trimmed", own, " https://example.org/p ", "ann", true, std::nullopt, "https://example.org/p", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built afresh from the row for each case, so the texts of one case do not leak into the
        // next.
        PropertiesState state = properties_state_of(row);
        state.address = c.address;
        state.referer = c.referer;
        state.login = c.login;
        EXPECT_EQ(address_acceptable(row, state), c.acceptable);
        // A refused address ends the case here; what changes_of would make of one is left open.
        if (!c.acceptable) continue;
        const PropertyChanges changes = changes_of(row, state);
        EXPECT_EQ(changes.address, c.new_address);
        EXPECT_EQ(changes.referer, c.kept_referer);
        EXPECT_EQ(changes.login.has_value(), c.has_login);
        EXPECT_EQ(changes.route, RouteChoice::unchanged);
    }
    PropertiesState state = properties_state_of(row);
    // Turning the flag round from the row's own value is what makes a route choice. The loop above
    // left it alone and got unchanged.
    state.direct = !row.direct;
    // Nobody creates this folder: building the change set needs no folder on disk, it only carries
    // the path.
    state.move_folder = folder.path() / "elsewhere";
    const PropertyChanges changes = changes_of(row, state);
    EXPECT_EQ(changes.route, RouteChoice::direct);
    EXPECT_EQ(changes.folder, folder.path() / "elsewhere");

    row.status = model::Status::Complete;
    state = properties_state_of(row);
    state.address = "mailto:x@example.org";
    // The same kind of address was refused in the table above. A finished row lets it pass, and
    // the change set then leaves the address out, so the odd text never reaches the row.
    EXPECT_TRUE(address_acceptable(row, state)) << "a finished row's address is not checked";
    EXPECT_FALSE(changes_of(row, state).address);
}

TEST_F(PropertiesRows, OneWindowPerDownloadAskedAgainComesForward) {
    auto app = make_app({}, system_clock(), true);
    const std::uint64_t a = add_row(*app, "/file.bin", "a.bin").id;
    const std::uint64_t b = add_row(*app, "/file.bin", "b.bin").id;
    const auto properties = command_of(CommandKind::Properties);
    app->execute_command(properties, {.ids = {a}, .current = a});
    app->execute_command(properties, {.ids = {b}, .current = b});
    // The third command finds the window for a already open. It adds none and keeps the order of
    // the list, so a is still at index 0, and only asks for that window to come to the front.
    app->execute_command(properties, {.ids = {a}, .current = a});
    ASSERT_EQ(app->properties_dialogs.size(), 2U);
    EXPECT_EQ(app->properties_dialogs[0].id, a);
    EXPECT_EQ(app->properties_dialogs[1].id, b);
    EXPECT_EQ(app->properties_to_front, std::vector<std::uint64_t>{a});
    EXPECT_FALSE(app->message) << "no \"not available\" notice any more";
}

TEST_F(PropertiesRows, TheTypeIsNamedByItsExtensionUntilTheDesktopsNamesAnswer) {
    auto app = make_app({}, system_clock(), true);
    const std::uint64_t id = add_row(*app, "/file.bin", "a.zip").id;
    app->execute_command(command_of(CommandKind::Properties), {.ids = {id}, .current = id});
    ASSERT_EQ(app->properties_dialogs.size(), 1U);
    // Opening the window reads none of the desktop's files on this thread.
    EXPECT_EQ(app->properties_dialogs[0].type_name, "ZIP File");
    // A lookup that is set means the desktop's answer is still awaited; until then the name made
    // from the extension stands in.
    ASSERT_TRUE(app->properties_dialogs[0].type_lookup);
    // Real time, since the answer comes from a job off this thread. The limit turns a lost answer
    // into a failed check instead of a test that hangs.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (app->properties_dialogs[0].type_lookup && std::chrono::steady_clock::now() < until) {
        // The answer is taken in the App's own step, so waiting without it would never clear the
        // lookup.
        app->run_command();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(app->properties_dialogs[0].type_lookup) << "the job's answer was never taken";
    // The right name depends on the desktop, so it is compared with what type_name_of gives for
    // the same file name here, not with a fixed text.
    EXPECT_EQ(app->properties_dialogs[0].type_name, type_name_of("a.zip"));
}

}  // namespace
}  // namespace harvel::app
