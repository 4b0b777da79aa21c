// An address's password in the windows: "Download complete" and "File
// Properties" show the address without it (the progress window does too),
// and a login typed in Add URL or File Properties is kept in the row's
// address, so that the save keeps its password out of the list file and
// the next start reads it back as the row's own login.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/core/app.h"
#include "app/dialogs/properties_state.h"
#include "app/dialogs/property_outcomes.h"
#include "app/queues/completion_records.h"
#include "app/tests/app_rig.h"
#include "model/store/loaded_rows.h"
#include "model/store/store.h"
#include "platform/tests/scoped_environment.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

using ShownSecrets = test::AppRig;

// No keyring answers: the password is sealed under a key of a configuration
// folder of the test's own.
class KeptLogins : public test::AppRig {
protected:
    KeptLogins() {
        environment_.set("HOME", config_.path().string());
        environment_.set("XDG_CONFIG_HOME", (config_.path() / "config").string());
        environment_.set("DBUS_SESSION_BUS_ADDRESS", "");
    }

    // The list as the next start reads it, after this run has ended.
    model::store::LoadedList restarted(App& app) {
        EXPECT_TRUE(app.end_session().has_value());
        const std::string file = harvel::testing::read_file(folder.path() / "downloads.json");
        EXPECT_NE(file.find("anna@"), std::string::npos) << "the address names its user";
        EXPECT_EQ(file.find(password), std::string::npos) << "the list file holds no password";
        return model::store::load_from(folder.path() / "downloads.json");
    }

    const std::string password = "p@ss word/7";

private:
    harvel::testing::TempFolder config_;
    platform::test::ScopedEnvironment environment_;
};

TEST_F(KeptLogins, ALoginTypedInAWindowIsTheRowsLoginAfterARestart) {
    struct Case {
        std::string_view window;
        std::function<void(App&)> type;
    };
    const Case cases[] = {
        {"Add URL",
         [this](App& app) {
             app.downloads_folder = folder.path();
             app.open_file_info(engine::test::url_of(server->url("/file.bin")), engine::Login{"anna", password}, {});
             file_info_answered(app);
             apply_file_info_answer(app, FileInfoAnswer::later);
         }},
        {"File Properties",
         [this](App& app) {
             const std::uint64_t id = add_row(app, "/file.bin", "kept.bin").id;
             PropertiesState state = properties_state_of(*app.find_item(id));
             state.login = "anna";
             state.password = password;
             app.property_results->put(id, changes_of(*app.find_item(id), state));
             apply_property_results(app);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        auto app = make_app();
        app->settings.queue_panel_later = false;
        c.type(*app);
        ASSERT_EQ(app->items.size(), 1U);
        const model::store::LoadedList list = restarted(*app);
        ASSERT_EQ(list.rows.size(), 1U);
        EXPECT_EQ(list.rows[0].own_login, (model::RowLogin{"anna", password}));
        EXPECT_TRUE(list.settings.site_logins.empty()) << "a row's login is no login of the site";
        // File Properties shows it again, so that its OK keeps it.
        const PropertiesState shown = properties_state_of(list.rows[0]);
        EXPECT_EQ(shown.login, "anna");
        EXPECT_EQ(shown.password, password);
        EXPECT_FALSE(changes_of(list.rows[0], shown).address);
        std::filesystem::remove(folder.path() / "downloads.json");
    }
}

TEST_F(ShownSecrets, WindowsShowTheAddressWithoutItsPassword) {
    auto app = make_app();
    model::Item& row = add_row(*app, "/file.bin", "done.bin");
    row.url = row.url.with_login("anna", "hunter2");
    row.status = model::Status::Complete;
    const std::string shown = row.url.without_password().text();
    ASSERT_NE(shown, row.url.text());
    EXPECT_EQ(complete_dialog_of(row).url, shown);
    EXPECT_EQ(properties_state_of(row).address, shown);
    // An address left as shown is no change of the address.
    PropertiesState state = properties_state_of(row);
    row.status = model::Status::Queued;
    EXPECT_FALSE(changes_of(row, state).address);
}

TEST_F(ShownSecrets, ALoginTypedInFilePropertiesIsReadBackAtTheNextStart) {
    auto app = make_app();
    const std::uint64_t id = add_row(*app, "/file.bin", "kept.bin").id;
    PropertiesState state = properties_state_of(*app->find_item(id));
    state.login = "anna";
    state.password = "hunter2";
    app->property_results->put(id, changes_of(*app->find_item(id), state));
    apply_property_results(*app);

    // As the list keeps it: the address, without the row's own login.
    model::Item stored = *app->find_item(id);
    stored.own_login.reset();
    std::vector<model::Item> rows{stored};
    model::Settings settings;
    model::store::adjust_loaded_rows(rows, settings);
    ASSERT_TRUE(rows[0].own_login);
    EXPECT_EQ(rows[0].own_login->user, "anna");
    EXPECT_EQ(rows[0].own_login->password, "hunter2");

    // Cleared, it is gone from the address too.
    state = properties_state_of(*app->find_item(id));
    state.login.clear();
    state.password.clear();
    app->property_results->put(id, changes_of(*app->find_item(id), state));
    apply_property_results(*app);
    EXPECT_FALSE(app->find_item(id)->url.password());
}

}  // namespace
}  // namespace harvel::app
