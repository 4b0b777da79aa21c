// An address's password in the windows: "Download complete" and "File
// Properties" show the address without it (the progress window does too),
// and a login typed in File Properties is kept in the row's address, so
// that the next start reads it back as the row's own login.

#include <gtest/gtest.h>

#include "app/core/app.h"
#include "app/dialogs/properties_state.h"
#include "app/dialogs/property_outcomes.h"
#include "app/queues/completion_records.h"
#include "app/tests/app_rig.h"
#include "model/store/loaded_rows.h"

namespace harvel::app {
namespace {

using ShownSecrets = test::AppRig;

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
